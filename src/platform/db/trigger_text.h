// Pieces of trigger text the kept tables share: the test that a row's listed columns changed,
// and a server trigger with the PL/pgSQL function it runs.
#pragma once

#include <string>

namespace cb::db {

// "old.A <distinct> new.A OR old.B <distinct> new.B ..." over a list written "A, B, ...";
// `distinct` is "IS NOT" on SQLite and "IS DISTINCT FROM" on the server.
std::string ChangedColumns(const char* columns, const char* distinct);

// The server's function `name` running `body` then "RETURN <result>", and its row trigger
// `name` fired `when` (e.g. "AFTER INSERT OR DELETE") on `table`.
std::string ServerRowTrigger(const std::string& name, const std::string& when,
                             const std::string& table, const std::string& body,
                             const char* result = "NULL");

// The server's function `name` running `body` then "RETURN NULL", and its statement triggers
// `name`_added (AFTER INSERT, the inserted rows as `added`), `name`_changed (AFTER UPDATE, the
// rows before as `removed`, after as `added`) and `name`_removed (AFTER DELETE, `removed`) on
// `table`: one call per statement, whatever the number of rows it wrote. `body` tells the
// three apart by TG_OP and reads only the row sets its event has.
std::string ServerStatementTriggers(const std::string& name, const std::string& table,
                                    const std::string& body);

}  // namespace cb::db
