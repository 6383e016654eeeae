// The workspace's summary reads kept sums instead of every row of the account: CA_BANKSUMS
// adds up the bank movements (CA_BANKBALANCE) per account, state, period, bank date and match
// state, CA_STATEMENTSUMS the statement lines (CA_BANKSTATEMENT) per account, match state and
// bank date; each row with how many rows it counts and their amounts. The database keeps them
// itself with triggers on both engines, whoever writes the rows (the init, a tick, a match, its
// confirmation or reversal, a bank date, a statement line entered, changed or deleted), so a
// figure is a sum over the few kept rows of the account whose keys meet its conditions, equal
// to the sum over the rows themselves.
//
// The arithmetic is exact: the server adds numeric values; SQLite adds and negates through the
// connection's amount functions (sqlite_amounts.h), never in doubles. On the server each
// statement is added up once (statement triggers over the rows it wrote), so a match of a
// thousand rows updates each kept row it moves once, not a thousand times.
#pragma once

#include "platform/db/connection.h"

namespace cb::db {

// Makes the triggers (again) on the caller's connection, inside its transaction. When they
// were not there before (a new database, or one made before the sums were kept) the sums are
// filled from the rows as they stand; a second call changes nothing.
Status KeepReconciliationSums(Connection& db);

// Fills both kept tables again from the rows: what the triggers keep, computed at once.
Status RefillReconciliationSums(Connection& db);

}  // namespace cb::db
