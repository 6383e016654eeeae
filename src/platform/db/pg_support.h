// What a PostgreSQL database holds for the module besides its tables: the text collation,
// the functions the translated dialect calls (cb_dateformat, cb_round, ...), the comparisons
// of a text column with a number, and the server functions of the registered routines.
// Installed by every connection when missing (see docs/db.md for why they live there).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// The collation, functions and operators, created in the connection's schema (the first of
// its search_path) when that schema does not hold this version of them yet. Serialised with
// other installers by an advisory lock, all of it or none.
Status InstallServerSupport(Connection& db);

// CREATE OR REPLACE of every server function registered with RegisterServerFunction.
Status InstallServerFunctions(Connection& db);

// SQL for both engines made the server's own: quoted identifiers in lower case (the server's
// case for the names the DDL declares; SQLite ignores the case of names), ?N and ? as $N.
// Literals, comments and $$ bodies are copied as they stand. `parameters` receives the
// highest parameter number (may be null); `statements`, when given, each statement of a
// "x; y;" text on its own; `used`, which parameter numbers (from 1) the text names.
std::string NormaliseForServer(std::string_view sql, int* parameters,
                               std::vector<std::string>* statements = nullptr,
                               std::vector<bool>* used = nullptr);

// Sends text to a PostgreSQL connection as it stands (several statements, $$ bodies).
Status RunServerText(Connection& db, const std::string& sql);

}  // namespace cb::db
