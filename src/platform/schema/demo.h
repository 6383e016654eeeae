// The demo company: master data enough for every master-data window and pick list to show
// rows. Deterministic: only the dates follow today's date (the periods, rates and register
// dates of the current year).
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

struct DemoOptions {
    // The logins given both entities and every transaction type; the first one is named as
    // the creator of the rows that record one.
    std::vector<std::string> logins = {"ADMIN", "CLERK"};
    // Logins of the head office only: entity E01 and its transaction types. They see what the
    // suite's user limits hide (the partners kept in E02 only, the supplier groups beyond
    // General), while the logins above see everything.
    std::vector<std::string> head_office_logins = {};
};

// Writes the demo company into a database whose schema exists (CreateSchema). A database
// that already holds the suite's setup row is left as it is. All rows or none.
Status CreateDemoData(Connection& db, const DemoOptions& options = {});

}  // namespace cb::db
