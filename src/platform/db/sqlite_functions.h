// What every SQLite connection registers besides the engine's own: the module-text
// collation, the functions the translated dialect calls (cb_today, cb_dateformat, ...) and,
// per registered routine, a function of the routine's name so SQL can call it inside itself.
#pragma once

#include <string>

#include "platform/db/connection.h"

struct sqlite3;

namespace cb::db {

Status RegisterSqliteFunctions(sqlite3* db);

// Makes routine `name` callable inside SQL on `db`, run on `connection` (the Connection that
// owns `db`). The function's value is the first column of the routine's first row, or NULL.
Status DefineRoutineFunction(sqlite3* db, Connection* connection, const std::string& name);

// The collation's order: trailing blanks and letter case ignored. Exposed for tests.
int CompareModuleText(std::string_view a, std::string_view b);

}  // namespace cb::db
