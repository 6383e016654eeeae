// The database's stored procedures and functions, written in C++ and registered by name.
// The module calls them as the original server's routines: "NoResultCall DBA.X(...)",
// "Call DBA.X(...)", "Select DBA.F(...)", or inside other SQL ("where DBA.F(a.x) = 1").
// Each call runs in one transaction: the routine does all its writes or none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// What a routine is handed. `db` is the caller's connection, already inside the routine's
// transaction (a savepoint when the caller had one open). `result` starts empty; a procedure
// fills it with its result set, a function with one row of one value (Return does that).
struct RoutineCall {
    Connection& db;
    std::span<const SqlValue> args;  // the argument values in order, already evaluated
    Rows& result;

    void Return(SqlValue value);  // result := one row, one column named "value"
    // The argument at i, or NULL when the caller passed fewer.
    const SqlValue& Arg(std::size_t i) const;
};

// A routine's argument (or a value it read back) as a whole number: an integer, a double
// without a fraction, or text spelling one ("42", "-7", blank-padded " 42  ", "42.00"). What
// is not one gives nullopt, for the routine to refuse with its own message: NULL, empty or
// blank text, "12a", 1.5, a number beyond 64 bits. A bad argument is never read as 0.
std::optional<std::int64_t> WholeNumber(const SqlValue& v);
// The value as text: text as it is (trailing blanks kept), a number in digits (a double in
// the shortest text that reads back as it), NULL as "".
std::string ValueText(const SqlValue& v);

// A non-0 Status makes the call fail with that message (as error 90) and undoes every write
// the routine made. A routine may throw: that, too, fails the call and undoes its writes.
using Routine = std::function<Status(RoutineCall&)>;

// Registers a routine under `name`; names ignore case ("QY_INTLOOKUP" = "qy_intlookup"). A
// second registration under the same name replaces the first. Safe from any thread.
// A routine that never writes (it sends only SELECTs, or nothing) may say so: it then runs
// without a transaction of its own, so it takes no writers' lock (SQLite's BEGIN IMMEDIATE,
// the server's schema lock) and waits for no writer, and on SQLite its reads join the held
// reads of a window's opening (held_reads.h). It must not write: nothing would undo a write
// of it when it fails.
enum class RoutineWrites { Maybe, Never };
void RegisterRoutine(std::string_view name, Routine routine,
                     RoutineWrites writes = RoutineWrites::Maybe);
bool HasRoutine(std::string_view name);
// Whether a routine is registered under `name` that may write (registered without Never).
bool RoutineMayWrite(std::string_view name);
// The routine registered under `name`, empty when none is: a test that replaces a routine puts
// the one it found back afterwards.
Routine FindRoutine(std::string_view name);

// The server function of a routine that SQL calls inside its statements ("where DBA.F(a.x)
// = 1"). On SQLite the C++ routine itself is the engine's function; a PostgreSQL server runs
// the statement over its rows itself and can only call a function it holds, so a routine
// used that way registers its server twin too: `definition` is the whole CREATE OR REPLACE
// FUNCTION text, named as the routine in lower case. Every PostgreSQL connection installs it.
// Calls outside statements (Call, NoResultCall, a lone "Select DBA.F(...)") always run the
// C++ routine, on both engines.
void RegisterServerFunction(std::string_view name, std::string definition);
// (name, definition) of every server function registered.
std::vector<std::pair<std::string, std::string>> ServerFunctionDefinitions();

// Calls a routine by name in one transaction (a savepoint inside an open one). An unknown
// name gives error 90 "Procedure '<name>' not found". `result` may be null.
Status CallRoutine(Connection& db, std::string_view name, std::span<const SqlValue> args,
                   Rows* result);

// The entry point for SQL in the original dialect: translates it for the connection's engine,
// runs every statement of a batch in order (stopping at the first failure), dispatches
// procedure calls to the registry and runs everything else on the engine. `result` (may be
// null) receives the rows of the last statement that returns rows: a query, a "Call" or a
// "Select DBA.F(...)"; it is cleared first.
Status RunOriginalSql(Connection& db, std::string_view original_sql, Rows* result);

// For engine connections: the registry's names, and a counter that changes whenever a routine
// is registered, so a connection can make new routines callable inside its SQL.
std::uint64_t RoutineRegistryGeneration();
std::vector<std::string> RoutineNames();
// CallRoutine for a routine the engine calls while one of its statements runs. An engine may
// refuse a savepoint while a writing statement is under way; the routine then relies on the
// transaction around that statement (RunOriginalSql opens one for every statement that calls
// a routine) and fails when there is none.
Status CallRoutineInsideStatement(Connection& db, std::string_view name,
                                  std::span<const SqlValue> args, Rows* result);

}  // namespace cb::db
