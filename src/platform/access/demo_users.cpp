/*
 * Seeds an empty user table with the two demo users in one transaction. It counts the existing
 * users, adds both through AddUser, commits, and only after that hands the plain passwords to the
 * caller.
 */
#include "platform/access/demo_users.h"

#include <sodium.h>

#include "platform/access/access.h"
#include "platform/access/password.h"

namespace cb::access {

db::Status CreateDemoUsers(db::Connection& db, std::vector<DemoLogin>& created) {
    created.clear();
    db::TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    db::Rows rows;
    db::Status s = db.Query("SELECT count(*) FROM \"SECUSERS\"", {}, rows);
    if (!s.ok()) return s;
    // A missing row or a value that is not an integer is treated like a non-zero count: nothing is
    // added.
    const std::int64_t* count =
        rows.rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows.rows[0][0]);
    if (count == nullptr || *count != 0) return db::Status::Ok();

    const NewUser users[] = {
        {kDemoSupervisor, "Demo", "Supervisor", kSupervisorLevel, 0xFFFFFFFFu},
        {kDemoClerk, "Demo", "Clerk", 1, 0x1u | 0x2u | 0x4u},
    };
    std::vector<DemoLogin> made;
    for (const NewUser& u : users) {
        DemoLogin login{u.login, RandomPassword(), u.level};
        s = AddUser(db, u, login.password);
        if (!s.ok()) {
            for (DemoLogin& m : made) sodium_memzero(m.password.data(), m.password.size());
            return s;
        }
        made.push_back(std::move(login));
    }
    s = guard.Commit();
    // Passwords leave only after a successful commit, so none is shown for a user that was not
    // stored.
    if (s.ok()) created = std::move(made);
    return s;
}

}  // namespace cb::access
