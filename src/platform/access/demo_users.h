// The demo company's two users: a supervisor and a clerk with limited rights. Their passwords
// are made at random when the users are created and handed back once, for the caller to
// print; only their hashes are stored, so they can never be shown again.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::access {

struct DemoLogin {
    std::string login;
    std::string password;  // show once, then drop
    int level = 0;
};

inline constexpr const char* kDemoSupervisor = "ADMIN";
inline constexpr const char* kDemoClerk = "CLERK";

// Creates ADMIN (supervisor, every right under every rights name) and CLERK (level 1; under
// every rights name Access and the rights of slots 2 and 3, which in the module's lists and
// vouchers are Insert and Change: no delete, print, post or approval) with fresh random
// passwords. A database that already has users is left alone and the list comes back empty.
// All of it or none.
db::Status CreateDemoUsers(db::Connection& db, std::vector<DemoLogin>& created);

}  // namespace cb::access
