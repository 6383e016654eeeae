// Translation of the original server's SQL dialect into the dialect of the engine in use.
// It works on tokens (strings, quoted identifiers, numbers, comments and operators are read
// as such), so a value inside a literal can never be rewritten, whatever it contains.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// One statement of an original text, ready for the engine.
struct TranslatedStatement {
    enum class Kind {
        Sql,      // `sql` runs on the engine
        Call,     // a procedure call: "Call X(...)" or "NoResultCall X(...)"
        Nothing,  // "commit": every statement outside a routine is committed on its own
    };
    Kind kind = Kind::Sql;
    std::string sql;
    // Call, and a Sql statement that is one function call and nothing else ("Select
    // DBA.F(1,'a')"): the routine's name as written (owner dropped, quotes removed) and each
    // argument as an expression of the engine's dialect.
    std::string routine;
    std::vector<std::string> args;
    bool wants_result = false;  // Call: "Call" returns the procedure's rows, NoResultCall not
    bool single_function_call = false;  // Sql: the "Select DBA.F(...)" shape
    // Sql: the names (lower case) of every function the statement calls, so the caller can
    // tell which statements run a registered routine inside them.
    std::vector<std::string> functions;
};

struct Translation {
    Status status;  // error 90 with the reason when the text cannot be read
    std::vector<TranslatedStatement> statements;
};

// The names of the columns that hold amounts, in any table (the table declarations give
// them; a name is an amount column in every table that has it). The translator writes the
// arithmetic of these columns as the exact arithmetic of amounts.
void RegisterAmountColumn(std::string_view name);
bool IsAmountColumn(std::string_view name);

// SQL written for the engine itself (not the original dialect) with the arithmetic and the
// order of amounts written as the translator writes them: what the SQLite connection prepares,
// so the program's own statements compute, compare and sort amounts exactly too. False, and
// `out` untouched, when there is nothing to write.
bool TypeAmountsInEngineSql(std::string_view sql, Engine engine, std::string& out);

// A whole text of the original dialect: one statement or a "x; y; commit;" batch.
Translation TranslateOriginalSql(std::string_view sql, Engine engine);

// TranslateOriginalSql, remembered: window code asks the same short texts again and again
// (a print button's caption at every opening), and a translation depends only on the text,
// the engine and the amount columns. A text read before on the same engine gives the
// translation made then, until an amount column is registered; a text that cannot be read is
// translated anew each time (its error stays as it was).
std::shared_ptr<const Translation> RememberedTranslation(std::string_view sql, Engine engine);

// A piece of a statement (a WHERE text, a select list, an ORDER BY) that the caller puts into
// a statement of its own: the same rewrites, but no statement forms.
Status TranslateOriginalFragment(std::string_view fragment, Engine engine, std::string& out);

}  // namespace cb::db
