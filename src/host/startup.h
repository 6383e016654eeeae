// Start-up and exit of the host program. Start-up loads the module and starts it (TELBU:INIT
// with the host's error handler), loads the translation when the windows are to speak
// Indonesian, registers the suite's database routines, and opens the database, creating its
// tables and, in a new database, the demo company with its two users. Exit stops the module
// (TELBU:KILL) and unloads it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/settings.h"
#include "platform/access/demo_users.h"

namespace cb::host {

struct StartResult {
    bool ok = false;
    std::string error;  // why the program cannot go on
    // What the person starting it should know and may mend (a database others can read).
    std::vector<std::string> warnings;
    std::filesystem::path database;
    bool created = false;  // a new database, with the demo company and its users
    // The demo users of a new database with their passwords: the only time they exist in the
    // clear. Show them once, then WipeDemoPasswords.
    std::vector<access::DemoLogin> demo_logins;
};

StartResult StartHost(const HostSettings& settings);

// Overwrites the passwords in memory and empties the list.
void WipeDemoPasswords(std::vector<access::DemoLogin>& logins);

// TELBU:KILL, then the module's unload. Safe to call more than once: the module acts once.
void StopHost();

}  // namespace cb::host
