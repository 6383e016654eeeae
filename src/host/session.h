// One person's session with the module, from the splash window to the menu's Exit: the
// login (the access-control library's window), the working context, then the menu. The host
// runs one session per process, on the thread that started the module.
#pragma once

#include <chrono>
#include <functional>
#include <span>

#include "host/menu.h"

namespace cb::host {

struct SessionOptions {
    MenuProcedure splash = SplashEntry().run;  // CA_Logo once it is built; nullptr: none
    std::chrono::milliseconds splash_time{2500};
    std::span<const MenuEntry> menu = MenuEntries();
    const MenuEntry* about = &AboutEntry();
    // Called once the login was accepted, before any window of the user's data opens (the
    // browser display lets those through from then on).
    std::function<void()> on_logged_in;
};

enum class SessionEnd {
    LoginCancelled,    // nobody logged in
    ContextCancelled,  // logged in, but no working context was chosen
    MenuExited,        // the menu's Exit or close box
};

// The globals are cleared first; at the end the user is logged out.
SessionEnd RunSession(const SessionOptions& options = {});

}  // namespace cb::host
