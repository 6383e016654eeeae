// The book's kept totals: CABOOKTOTAL holds, per cash account, entity and period, the number
// of vouchers that move the account and what their lines bring in (Debit), take out (Credit)
// and add up to (Net, Debit - Credit), by the same vouchers and side rule as VCA_BOOKDETAIL.
// The database keeps the rows itself, with triggers on both engines, as every write reaches
// the vouchers: lines inserted, changed or deleted; a header's type, period, entity, number or
// void changed; a header deleted; a type's cash account changed. VCA_BOOKHEADER reads them,
// so the book and its beginnings cost a few rows per account instead of every earlier line.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// Makes the triggers (again) on the caller's connection, inside its transaction. When they
// were not there before (a new database, or one made before the totals were kept) the rows
// are filled from the vouchers as they stand, so the totals hold from the first write on.
Status KeepBookTotals(Connection& db);

// Fills CABOOKTOTAL again from the vouchers: what the triggers keep, computed at once.
Status RefillBookTotals(Connection& db);

// The book's movement key (CABOOKMOVE: each voucher of a type with a cash account by account,
// period and date) kept the same way: triggers on the headers and types, made (again) on the
// caller's connection inside its transaction, the rows filled from the headers when the
// triggers were not there before.
Status KeepBookMovements(Connection& db);
Status RefillBookMovements(Connection& db);

}  // namespace cb::db
