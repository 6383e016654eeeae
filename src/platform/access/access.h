// The access-control library: who is logged in, at which level, and which rights each user
// holds under each rights name. The module calls only the ds_* functions (names as the suite
// spells them); the host logs a user in through cb::access::Login or LoginWindow. Everything
// fails closed: no user, no location or a storage failure means no rights and level 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

// The application number the suite hands to most access calls. This project registers one
// application, so the number names it and selects nothing in the library's storage.
inline std::int32_t AppNumQueue = 0;

// One entry of the queue ds_UsersEx fills.
struct DsUserEntry {
    std::string first_name;   // up to 40 characters
    std::string last_name;    // up to 40 characters
    std::string login;        // up to 128 characters (this library's logins have at most 12)
    std::int32_t number = 0;  // the user's level; -1 for a disabled user
};

// The user's RightsMask under `rights_name` (right k = bit k-1); 0 without a current user.
std::uint32_t ds_Allowed(std::int32_t app, std::string_view rights_name);
// Opens the rights editor for `rights_name`, showing the right names of `rights_list` (32
// slots separated by "|"). Only a user at the supervisor level (3) may open it; anyone else
// gets a box saying so and nothing changes.
void ds_SetAccess(std::int32_t app, std::string_view rights_name, std::string_view rights_list);
// Shows the library's own box for a message key ("AccessRestricted").
void ds_SecwinMessage(std::string_view key);
// The current user's level, read from storage on every call; 0 without a current user.
int ds_CurrentLevel(std::int32_t app);
// The current user's first and last name joined by a blank; "" without a current user.
std::string ds_CurrentName(std::int32_t app);
// Replaces the queue's contents with every user, in login order.
void ds_UsersEx(std::int32_t app, std::vector<DsUserEntry>& queue);
// Names the library's data location. This build keeps its tables at "DBA.SEC" (the tables
// SECUSERS and SECRIGHTS); any other location leaves the library without data, so it refuses
// every login and grants nothing. The two further texts are accepted and not used.
void ds_SetPath(std::string_view location, std::string_view second = {},
                std::string_view third = {});
// The font of the library's own windows; kept and reported by cb::access::DefaultFont().
void ds_SetDefaultFont(std::string_view name, int size, int weight, int style = 0, int charset = 0);
// Ends the library's use of its tables: until the next ds_SetPath it has no location.
void ds_CloseTables();

namespace cb::access {

inline constexpr int kSupervisorLevel = 3;
inline constexpr int kDisabledLevel = -1;
inline constexpr const char* kDataLocation = "DBA.SEC";

struct FontSetting {
    std::string name = "MS Sans Serif";
    int size = 8;
    int weight = 400;
};
FontSetting DefaultFont();

enum class LoginResult {
    Accepted,  // the user is now the current user
    Refused,   // unknown login, wrong password or disabled user: the same answer for each
    Failed,    // the library's storage could not be read; nobody is current
};

// Checks `password` against the stored hash of `login` and makes that user current (and
// GLO:CURRENTLOGIN the login as stored). Any refusal leaves no user current and
// GLO:CURRENTLOGIN empty.
LoginResult Login(std::string_view login, std::string_view password);
// The login window (resources/windows/ds_login.json): asks until a login is accepted (true)
// or the user cancels (false).
bool LoginWindow();
// Nobody is current any more (and GLO:CURRENTLOGIN is empty).
void Logout();
// The current user's login; "" when nobody is logged in.
std::string CurrentLogin();

// Administration, for the rights editor, demo data and tests. Each returns the driver's
// status; no call writes a password anywhere but as its hash.
struct NewUser {
    std::string login;  // 1 to 12 characters, no blanks at either end
    std::string first_name;
    std::string last_name;
    int level = 0;                   // -1 to 3
    std::uint32_t default_mask = 0;  // rights under names without a row of their own
};
db::Status AddUser(db::Connection& db, const NewUser& user, std::string_view password);
db::Status SetPassword(db::Connection& db, std::string_view login, std::string_view password);
db::Status SetLevel(db::Connection& db, std::string_view login, int level);
// The user's mask under one rights name (overrides the default mask for that name).
db::Status SetRights(db::Connection& db, std::string_view rights_name, std::string_view login,
                     std::uint32_t mask);
// The mask a user holds under a rights name: the name's row, else the default mask; nullopt
// for an unknown user or a storage failure (the message in `status`).
std::optional<std::uint32_t> UserRights(db::Connection& db, std::string_view rights_name,
                                        std::string_view login, db::Status* status = nullptr);

}  // namespace cb::access
