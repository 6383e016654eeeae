// The check model the check windows share: the kinds of check transaction, the question
// whether a voucher's checks went further, how many checks a line or voucher may carry, the
// single-entry mode of customer check receipts and the rule by which a line's amounts follow
// its checks. Plain functions, so the windows and their tests use one definition.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bruma/carrier.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

namespace cb::checks {

// CheckTransactionKind: TransID of CACHECKDTL, key of CACHKTRTYPE.
enum CheckTransactionKind : std::int16_t {
    kReceive = 1,
    kIssue = 2,
    kCancelReceived = 3,
    kCancelIssued = 4,
    kDeposit = 5,
    kClearIssued = 6,
    kReReceiveRejected = 7,
    kNeverWritten = 100,
};

// The check vouchers: document kinds "5" (receive), "6" (deposit), "7" (clear or cancel
// issued) and "8" (issue).
bool IsCheckVoucher(std::string_view doc_type);

// The kind a new row of a voucher of `doc_type` gets (Clear ticked or not for "7"); 0 for a
// kind that makes no rows.
std::int16_t KindForNewRow(std::string_view doc_type, bool clear);

// A row of kind `kind` takes the voucher's checks further than receiving or issuing.
bool GoesFurther(std::int16_t kind);

// The question the database answers for the voucher (site quoted, number as a number).
std::string ProcessedFurtherSql(std::string_view site, std::int32_t voucher);
// Whether a check row of the voucher went further; false without asking for a voucher that is
// not a check voucher; nullopt when the question failed (its message shown by `reaction`):
// the callers then lock as if it had.
std::optional<bool> ProcessedFurther(std::string_view site, std::int32_t voucher,
                                     std::string_view doc_type, bruma::SqlReaction reaction);

// CheckCountRule: how many checks a receive-checks ("5", CA:OneCheck) or issue-checks ("8",
// CA:APOneCheck) voucher may carry.
enum class CheckLimit { OnePerLine, OnePerVoucher, None };
CheckLimit CountRule(std::string_view doc_type, std::string_view setting);
// The rule in force for the kind, its key read with the default "1".
CheckLimit CountRuleInForce(std::string_view doc_type);

// ReceiveCheckMode: customer checks are received in single-entry mode (suite setup Column_5
// "2" and the user's default GLO:RECEIVECHECK 1) for a voucher of kind "5".
bool ReceiveCheckMode(std::string_view doc_type);

// The sums of a line's check rows (VSUMCACHECKDTL), or none when the line has no rows.
struct CheckSums {
    Decimal amount, amount1, amount2;
};
struct LineAmounts {
    Decimal amount, amount_ca, amount1, amount2;
};
// The line's amounts from its checks: the sums, AmountCA the Amount sum times the line's
// XRRateAcc; all 0 without checks. nullopt when the product does not fit.
std::optional<LineAmounts> AmountsFromChecks(const std::optional<CheckSums>& sums, double rate_acc);

// A check's amounts in the reporting currencies: Amount1 = amount x rate (the check
// currency's rate to currency 1, four decimals kept), Amount2 = Amount1 / the voucher's
// standard rate; a zero standard rate gives 0. nullopt when a result does not fit.
struct CheckAmounts {
    Decimal amount1, amount2;
};
std::optional<CheckAmounts> ConvertCheck(Decimal amount, double rate, Decimal standard_rate);

// The effective-date tolerance of a receipt allocated to invoices: with
// CA:ConsiderEffectiveDate 1, a check may be effective at most CA:ConsiderEffectiveDateLimit
// days (a whole number; anything else counts 0) after the earliest due date of the invoice
// schedules the voucher's allocations pay. true: within it, or the rule does not apply (not
// switched on, no allocation, no due date); false: exceeded ("Tolerance of receive check
// effective date exceeded" shown) or a question failed (its message shown).
bool WithinEffectiveDateTolerance(std::string_view site, std::int32_t voucher, Date effective);
std::int64_t ToleranceLimitDays(std::string_view setting);

// The approval tests of a receive-checks voucher (the one in CAT4), after the common ones: the
// checks' entity is the header's, the checks' total in currency 1 is the lines', and, with
// one check per voucher (CA:OneCheck 2, read with the default 2), the check's effective date
// within the tolerance. A message shown and false refuses; a failing question refuses.
bool ReceiveCheckApprovalTests();

}  // namespace cb::checks
