// The rules a single-entry receipt of customer checks (document kind "5" in single-entry mode)
// shares between its form and its list: the ten fixed positions of its lines and their sides,
// the balance of the checks against the lines (positions 1 to 7 are the customer's receivable
// receipts, 8 and above count against them), the inter-entity rule and the couple test of its
// first line. The voucher is the one in the thread's CATRHDR buffer (CAT4).
#pragma once

#include <optional>
#include <string>

#include "platform/bruma/carrier.h"
#include "platform/runtime/decimal.h"

namespace cb::checks {

inline constexpr int kFixedLines = 10;
inline constexpr int kReceivableLines = 7;  // positions 1..7; 8, 9 cash, 10 rounding

// The side of fixed line `position`: the receivable receipts are credits, the others debits.
const char* FixedLineSide(int position);

// The sums of the voucher's lines and checks in home currency 1.
struct ReceiptSums {
    Decimal receivable1;  // lines 1 to 7
    Decimal others1;      // lines 8 and above
    Decimal checks1;      // the voucher's check rows
    // What the checks and the other receipts leave over the receivable lines; 0 balances.
    Decimal Discrepancy() const { return checks1 + others1 - receivable1; }
};
// nullopt when a sum could not be read (shown by `reaction`).
std::optional<ReceiptSums> ReadReceiptSums(bruma::SqlReaction reaction);

// The balance: true when the checks and the other lines make the receivable lines; otherwise
// the discrepancy is shown ("Warning") and false. A sum that cannot be read refuses too.
bool ReceiptBalances(bruma::SqlReaction reaction);

// More than one entity on both sides of the voucher (the cash account's entity counted on the
// debit side when no debit line lies on it). nullopt when a question failed (shown).
std::optional<bool> InterEntityViolated(bruma::SqlReaction reaction);

// The couple test of the first line: with the setup's CoupleInDetail_ 1 and a first line whose
// list the couple query reports, its CoupleTRType and CoupleListID must both be given. True:
// passed; false: refused (message shown) or the question failed (shown).
bool FirstLineCouplePasses(bruma::SqlReaction reaction);

}  // namespace cb::checks
