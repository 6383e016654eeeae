// RefreshTotals' arithmetic: the figures of the workspace's summary for one bank account and
// the current period, from sums over the bank movements, the statement lines and the book,
// every one a Decimal combined as Decimals. The report values are the same computation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

namespace cb::reconciliation {

struct Totals {
    Decimal begin;                         // the book's beginning of the period
    Decimal unrecon_db, unrecon_cr;        // unreconciled bank transactions, all periods
    Decimal cp_recon_db, cp_recon_cr;      // reconciled, of the period and inside it
    Decimal cp_unrecon_db, cp_unrecon_cr;  // unreconciled, of the period
    Decimal ending;                        // the book's ending of the period
    Decimal statement_db, statement_cr;    // open and ticked statement lines to the end
    Decimal recon_db, recon_cr;            // reconciled with a bank date inside the period
    Decimal movement_db, movement_cr;      // reconciled plus the open statement lines
    Decimal unallocated;                   // ticked transactions' net less ticked lines'
    Decimal bank_ending;                   // the bank's beginning plus the reconciled ones
    bool match_allowed = false;            // the unallocated balance is exactly 0
};

// The figures; false after the driver's message (a box titled as the figure) when a query
// failed: the figures computed so far stay, the rest are 0 and Match is not allowed. A query
// without rows counts 0.
bool ComputeTotals(std::int32_t account, std::int32_t period, Date start, Date end,
                   Decimal bank_beginning, Totals& totals);

}  // namespace cb::reconciliation
