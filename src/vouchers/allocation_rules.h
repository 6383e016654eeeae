// The rules of payment allocation that need no window: which open schedules a voucher line may
// pay (the pick lists' filter, the checks of a chosen schedule), how much it may pay (the
// proposals and limits of the allocation forms and of the line forms' allocation tab), with
// which sign, and what the line's amounts become when they follow its allocations. The
// allocation windows and the line forms ask these, so each rule is written once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "vouchers/line_rules.h"

namespace cb::vouchers {

// --- Document kinds --------------------------------------------------------------------------
// Check and settlement vouchers ("5" to "9"): the line amount never follows its allocations and
// an allocation never exceeds what the line leaves unallocated.
bool IsCheckOrSettlementKind(std::string_view doc_type);
// Cash and bank disbursements ("2", "4"): the only kinds whose allocations may be negative.
bool IsDisbursementKind(std::string_view doc_type);
// Allocation-copy mode is in force for a voucher of this kind: GLO:CACOPYALLOCATION 1 on the
// cash and bank receipts and disbursements ("1" to "4").
bool CopyModeApplies(std::string_view doc_type, int copy_allocation);

// --- The pick lists --------------------------------------------------------------------------
// The sign code a chooser hands to the lists: 0 zero (any schedule), 1 negative, 2 positive.
int LineAmountSign(Decimal line_amount);

// The kinds that read the invoice-date keys (CA_FilterInvoiceDate<kind>); the others have no
// date limit.
bool KindReadsDateKeys(std::string_view doc_type);

// Which date of a schedule may not lie after the voucher's date. One rule for the pick lists,
// the forms and the tab: the limit is off while the invoice-date key is 0; with it on, the
// date choice 1 limits the invoice date and 2 the due date, and any other choice limits
// nothing. The principal-and-interest windows always limit the due date.
enum class DateLimit { None, InvoiceDate, DueDate };
DateLimit DateLimitOf(std::int64_t invoice_date_key, std::int64_t date_choice,
                      bool due_date_only = false);
bool WithinDateLimit(DateLimit limit, Date voucher_date, Date invoice_date, Date due_date);

// The amount format N of the pick lists' open-amount condition from CA_AmtFormat as stored
// (nullopt: missing, which counts as "2", the format the columns show then).
int FilterAmountFormat(const std::optional<std::string>& stored);

// What a pick list offers. The filter is SQL over the view's alias VIN3; every value enters
// through the quoting helpers.
struct PickFilter {
    bool customer_list = true;  // CustID and the collection condition; else SuppID
    std::string partner;
    std::string currency;
    std::string entity;
    int sign = 0;           // LineAmountSign
    int amount_format = 2;  // FilterAmountFormat
    DateLimit date_limit = DateLimit::None;
    Date voucher_date;
};
std::string PickListFilter(const PickFilter& f);

// --- The checks of a chosen schedule ---------------------------------------------------------
// The schedule is refused without a message: no schedule, another entity than the line's
// account, no period, or outside the date limit.
struct ScheduleFacts {
    std::int64_t schedule_no = 0;
    std::string schedule_entity;
    std::string line_entity;
    std::int32_t schedule_period = 0;
    DateLimit date_limit = DateLimit::None;
    Date voucher_date;
    Date invoice_date;
    Date due_date;
};
bool RefusedSilently(const ScheduleFacts& f);

// The periods whose closing rates the allocation needs: from the earlier of the two periods up
// to, not including, the later one; none when they are the same or when the line's currency is
// both reporting currencies.
struct PeriodSpan {
    std::int32_t low = 0;
    std::int32_t high = 0;  // inclusive: the later period - 1
};
std::optional<PeriodSpan> ClosingRateSpan(std::int32_t line_period, std::int32_t schedule_period,
                                          std::string_view line_currency, std::string_view ccy1,
                                          std::string_view ccy2);
// The later of the two periods: the one whose receivable and payable status decide.
std::int32_t StatusPeriod(std::int32_t line_period, std::int32_t schedule_period);
// The later period is closed for this line: a customer line and a non-zero ARStatus, or a
// supplier line and a non-zero APStatus.
bool ClosedForLine(bool has_customer, bool has_supplier, int ar_status, int ap_status);

// --- Amounts ---------------------------------------------------------------------------------
// The allocation form's proposal once a schedule is accepted. `available` is the line's open
// amount plus the allocation's own amount when it is changed. nullopt: the amount is left as
// it was (a schedule of amount 0).
std::optional<Decimal> FormProposal(std::string_view doc_type, bool copy_mode, Decimal available,
                                    Decimal schedule_amount, Decimal open_amount);
// An advance settlement pays no more than the advance has outstanding.
Decimal CapByAdvance(Decimal amount, std::optional<Decimal> outstanding);

// The allocation form's limit when it opens to change an allocation of `opening`: the
// schedule's open amount plus that allocation, within what the line leaves.
Decimal FormChangeLimit(std::string_view doc_type, bool copy_mode, Decimal available,
                        Decimal schedule_amount, Decimal open_amount, Decimal opening);
// The allocation form's amount after it was typed: the limit (by the schedule's sign) and, on
// an advance settlement, the advance's outstanding amount. `limit` may grow by the opening
// amount as the form's rule says.
Decimal FormAmountAccepted(Decimal typed, Decimal& limit, std::optional<Decimal> schedule_amount,
                           std::optional<Decimal> open_amount, Decimal opening,
                           std::optional<Decimal> advance_outstanding);

// The amount's sign on OK: disbursements refuse only 0, every other kind 0 or less.
bool AmountSignAllowed(std::string_view doc_type, Decimal amount);

// The principal-and-interest form's proposal: the whole open principal and interest when the
// line can pay it (or copy mode pays whole schedules), else principal first.
struct Split {
    Decimal principal;
    Decimal interest;
    Decimal amount;  // principal + interest
};
Split SplitProposal(std::string_view doc_type, bool copy_mode, Decimal available,
                    Decimal open_principal, Decimal open_interest, Decimal open_amount);
// The principal or the interest after it was typed. `proposed` is what the form proposed (or
// what the allocation held when it opened for change), `stored` what the allocation holds in
// the database (zero on insert): the schedule's open part plus that is the most it may take.
Split PrincipalAccepted(std::string_view doc_type, bool copy_mode, Split typed, Split proposed,
                        Split stored, Decimal available, Decimal open_principal);
Split InterestAccepted(bool copy_mode, Split typed, Split proposed, Split stored, Decimal available,
                       Decimal open_interest);

// The tab's proposal (and maximum) for a schedule chosen on a line: receipts take the smaller
// of the open and the unallocated amount (copy mode: the whole open amount; check kinds: always
// the smaller); the disbursement form compares a negative schedule's amounts by size.
Decimal TabProposal(std::string_view doc_type, bool copy_mode, bool by_size, Decimal unallocated,
                    Decimal schedule_amount, Decimal open_amount);
// The tab's maximum for an allocation chosen from its list: the proposal's rule over the open
// and unallocated amounts, plus the allocation's own amount.
Decimal TabChosenMaximum(bool by_size, Decimal unallocated, Decimal schedule_amount,
                         Decimal open_amount, Decimal row_amount);

// The tab's amount to pay after it was typed. `maximum` is the entry's maximum, `open_now` the
// schedule's open amount read again (nullopt: not found), `stored` the chosen allocation's
// amount (changing) or 0. Copy mode keeps a new allocation within the maximum and a changed one
// within the schedule's open amount plus what it held; without copy mode the amount stays
// within the maximum and what the schedule has open now. The disbursement form (`by_size`)
// compares a negative schedule's amounts by size, and a typed amount of the other sign becomes
// the maximum (copy mode: the open amount).
struct TabAmount {
    Decimal amount;
    bool select_again = false;  // the field is selected again
};
TabAmount TabAmountAccepted(bool copy_mode, bool changing, bool by_size, Decimal typed,
                            Decimal maximum, Decimal schedule_amount,
                            std::optional<Decimal> open_now, Decimal stored);

// --- Writes ------------------------------------------------------------------------------------
// The schedule, after the write, is paid beyond its amount: more than was open was allocated
// (by size for a credit note, whose amount and open amount are negative).
bool OverAllocated(Decimal schedule_amount, Decimal open_after_write);
// A voucher in this state keeps its allocations as they are.
bool AllocationsLocked(int approved, int posted, int void_, bool approval_begun);

// The line's four amounts following its allocations; nullopt when a rate it divides by is 0
// (the line is then left alone) or an amount would not fit.
std::optional<LineAmountSet> FollowAllocations(Decimal allocated, const LineRates& rates);

}  // namespace cb::vouchers
