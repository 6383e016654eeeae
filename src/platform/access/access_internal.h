// What the library's own parts (rights editor, login window, demo users) share: its
// connection and the readers of its users. Not for the module, which asks through ds_*.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/access/access_tables.h"
#include "platform/db/connection.h"

namespace cb::access {

// Whether the library's location is the one its tables live at.
bool HasLocation();
// The calling thread's connection; nullptr without a location or when it cannot be opened.
db::Connection* LibraryConnection();
// The user's row (found without regard to case); nullopt when none or on a failure.
std::optional<SECUSERS_Record> ReadUser(db::Connection& db, std::string_view login,
                                        db::Status* status);
// Every user in login order; nullopt on a failure.
std::optional<std::vector<SECUSERS_Record>> ReadUsers(db::Connection& db, db::Status* status);
// First and last name joined by a blank.
std::string FullName(const SECUSERS_Record& user);
// The rights editor behind ds_SetAccess.
void RunRightsEditor(std::string_view rights_name, std::string_view rights_list);

}  // namespace cb::access
