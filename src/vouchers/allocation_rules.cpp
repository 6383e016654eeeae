/*
 * Decides which open schedules a voucher line may pay and how much, from plain values alone, with
 * no database or window involved. The functions follow the life of an allocation: the pick list's
 * filter, the checks of the chosen schedule, a proposal, the trimming of what was typed, and the
 * test after the write. The limits turn on the one-character document kind, on copy mode and on
 * the schedule's sign, since among negative amounts the larger number is the smaller payment. When
 * an existing allocation is changed, its own amount is added back to what is open.
 */
#include "vouchers/allocation_rules.h"

#include <algorithm>

#include "platform/db/quote.h"

namespace cb::vouchers {

namespace {

// Exactly one character must match: an empty kind, or a longer one such as "12", belongs to no
// set.
bool KindIn(std::string_view doc_type, std::string_view kinds) {
    return doc_type.size() == 1 && kinds.find(doc_type[0]) != std::string_view::npos;
}

// The one of the two nearer to zero.
Decimal SmallerBySize(Decimal a, Decimal b) {
    // Of -50 and -80 this gives -50, where std::min would give -80.
    return a.Abs() <= b.Abs() ? a : b;
}

Decimal Sum(const Split& s) {
    return s.principal + s.interest;
}

}  // namespace

bool IsCheckOrSettlementKind(std::string_view doc_type) {
    return KindIn(doc_type, "56789");
}

bool IsDisbursementKind(std::string_view doc_type) {
    return KindIn(doc_type, "24");
}

bool CopyModeApplies(std::string_view doc_type, int copy_allocation) {
    return copy_allocation == 1 && KindIn(doc_type, "1234");
}

int LineAmountSign(Decimal line_amount) {
    if (line_amount < Decimal()) return 1;
    if (line_amount > Decimal()) return 2;
    return 0;
}

bool KindReadsDateKeys(std::string_view doc_type) {
    return KindIn(doc_type, "123458");
}

DateLimit DateLimitOf(std::int64_t invoice_date_key, std::int64_t date_choice, bool due_date_only) {
    // A zero key switches the limit off even for due_date_only, so this test has to stay first.
    if (invoice_date_key == 0) return DateLimit::None;
    if (due_date_only) return DateLimit::DueDate;
    if (date_choice == 1) return DateLimit::InvoiceDate;
    if (date_choice == 2) return DateLimit::DueDate;
    return DateLimit::None;
}

bool WithinDateLimit(DateLimit limit, Date voucher_date, Date invoice_date, Date due_date) {
    switch (limit) {
        case DateLimit::None:
            return true;
        case DateLimit::InvoiceDate:
            // A schedule dated on the voucher's own day passes, as with the <= in PickListFilter.
            // The two must agree, or the list would offer schedules that RefusedSilently then
            // turns away without a message.
            return !(invoice_date > voucher_date);
        case DateLimit::DueDate:
            return !(due_date > voucher_date);
    }
    return true;
}

int FilterAmountFormat(const std::optional<std::string>& stored) {
    if (!stored) return 2;
    // The runtime's conversion: leading blanks skipped, the digits that follow, else 0.
    std::size_t i = stored->find_first_not_of(' ');
    int n = 0;
    // The bound on n stops a long run of digits before it can overflow int: "12345" gives 1234.
    // Empty or blank text, or text that starts with another character, gives 0, and PickListFilter
    // then offers no schedule.
    for (; i != std::string::npos && i < stored->size() && stored->at(i) >= '0' &&
           stored->at(i) <= '9' && n < 1000;
         ++i)
        n = n * 10 + (stored->at(i) - '0');
    return n;
}

std::string PickListFilter(const PickFilter& f) {
    using db::SqlDate;
    using db::SqlText;
    // The result is a bare condition without WHERE. This first test is unconditional, so each
    // later part can begin with AND.
    std::string where = "VIN3.\"PaymentCloseFlag\" = 0";
    where += f.customer_list ? " AND VIN3.\"CustID\" = " : " AND VIN3.\"SuppID\" = ";
    where += SqlText(f.partner);
    where += " AND VIN3.\"CurrencyID\" = " + SqlText(f.currency);
    where += " AND VIN3.\"EntityID\" = " + SqlText(f.entity);
    // Format 2 rounds first, so a schedule with 0.004 left is not offered; format 4 does offer it.
    if (f.amount_format == 2)
        where += " AND round(VIN3.\"Discrepancy\", 2) <> 0";
    else if (f.amount_format == 4)
        where += " AND VIN3.\"Discrepancy\" <> 0";
    else
        where += " AND 1 = 2";  // no amount format: no schedule qualifies
    if (f.customer_list)
        where +=
            " AND NOT EXISTS(SELECT 1 FROM DBA.ARCollectionDtl c WHERE c.InvoiceNo = VIN3.\"TRNo\""
            " AND c.Selected = 2)";
    if (f.date_limit == DateLimit::InvoiceDate)
        where += " AND VIN3.\"TRDate\" <= " + SqlDate(f.voucher_date);
    else if (f.date_limit == DateLimit::DueDate)
        where += " AND VIN3.\"DueDate\" <= " + SqlDate(f.voucher_date);
    // Any other sign adds no condition, so a line of amount 0 is offered schedules of both signs.
    if (f.sign == 1)
        where += " AND VIN3.\"Amount\" < 0";
    else if (f.sign == 2)
        where += " AND VIN3.\"Amount\" > 0";
    return where;
}

bool RefusedSilently(const ScheduleFacts& f) {
    if (f.schedule_no == 0) return true;
    if (f.schedule_entity != f.line_entity || f.schedule_period == 0) return true;
    return !WithinDateLimit(f.date_limit, f.voucher_date, f.invoice_date, f.due_date);
}

std::optional<PeriodSpan> ClosingRateSpan(std::int32_t line_period, std::int32_t schedule_period,
                                          std::string_view line_currency, std::string_view ccy1,
                                          std::string_view ccy2) {
    // The order of the periods does not matter: 10 and 13 give 10 to 12 either way, and the
    // neighbours 10 and 11 give just 10.
    const std::int32_t low = std::min(line_period, schedule_period);
    const std::int32_t high = std::max(line_period, schedule_period);
    if (low == high) return std::nullopt;
    if (line_currency == ccy1 && line_currency == ccy2) return std::nullopt;
    return PeriodSpan{low, high - 1};
}

std::int32_t StatusPeriod(std::int32_t line_period, std::int32_t schedule_period) {
    return std::max(line_period, schedule_period);
}

bool ClosedForLine(bool has_customer, bool has_supplier, int ar_status, int ap_status) {
    return (has_customer && ar_status != 0) || (has_supplier && ap_status != 0);
}

std::optional<Decimal> FormProposal(std::string_view doc_type, bool copy_mode, Decimal available,
                                    Decimal schedule_amount, Decimal open_amount) {
    // Tested before copy mode, which therefore cannot lift the limit of these kinds.
    if (IsCheckOrSettlementKind(doc_type)) return std::min(available, open_amount);
    if (copy_mode) return open_amount;
    // With -50 available against -80 open the proposal is -50, the one nearer to zero.
    if (schedule_amount < Decimal()) return std::max(available, open_amount);
    if (schedule_amount > Decimal()) return std::min(available, open_amount);
    return std::nullopt;
}

Decimal CapByAdvance(Decimal amount, std::optional<Decimal> outstanding) {
    if (outstanding && amount > *outstanding) return *outstanding;
    return amount;
}

Decimal FormChangeLimit(std::string_view doc_type, bool copy_mode, Decimal available,
                        Decimal schedule_amount, Decimal open_amount, Decimal opening) {
    // Open 20 plus an opening allocation of 30 allows 50; if the line leaves only 40, a positive
    // schedule stops at 40. For a negative schedule the same figures with a minus sign give -40.
    Decimal limit = open_amount + opening;
    if (IsCheckOrSettlementKind(doc_type)) return std::min(limit, available);
    if (copy_mode) return limit;
    if (schedule_amount < Decimal() && available > limit) return available;
    if (schedule_amount > Decimal() && limit > available) return available;
    return limit;
}

Decimal FormAmountAccepted(Decimal typed, Decimal& limit, std::optional<Decimal> schedule_amount,
                           std::optional<Decimal> open_amount, Decimal opening,
                           std::optional<Decimal> advance_outstanding) {
    Decimal amount = typed;
    if (schedule_amount && open_amount) {
        if (*schedule_amount < Decimal()) {
            // An amount of the wrong sign is answered with the limit as it came in, before the
            // step below can change it.
            if (amount > Decimal()) return limit;
            if (*open_amount >= limit) limit = *open_amount + opening;
            if (amount < limit) amount = limit;
        } else {
            if (amount < Decimal()) return limit;
            // The limit is rebuilt only when it already reaches the open amount. Open 20, opening
            // 30 and limit 50 stay at 50 however often this runs, because the sum is built afresh
            // and not added to the old limit. A limit of 60 against 100 open is left alone, and a
            // typed 80 becomes 60.
            if (limit >= *open_amount) limit = *open_amount + opening;
            if (amount > limit) amount = limit;
        }
    }
    // Comes after the schedule's limit and can lower the amount further: 10 outstanding plus an
    // opening 30 turns 50 into 40.
    if (advance_outstanding && amount > *advance_outstanding + opening)
        amount = *advance_outstanding + opening;
    return amount;
}

bool AmountSignAllowed(std::string_view doc_type, Decimal amount) {
    if (IsDisbursementKind(doc_type)) return amount != Decimal();
    return amount > Decimal();
}

Split SplitProposal(std::string_view doc_type, bool copy_mode, Decimal available,
                    Decimal open_principal, Decimal open_interest, Decimal open_amount) {
    const Split whole{open_principal, open_interest, open_principal + open_interest};
    if (copy_mode && !IsCheckOrSettlementKind(doc_type)) return whole;
    if (available >= open_amount) return whole;
    Split s;
    // With principal 100 and interest 50 open, 120 available gives 100 and 20, and 70 gives 70 and
    // 0. The comparison with zero keeps a negative available amount from producing negative parts.
    s.principal = std::max(Decimal(), std::min(available, open_principal));
    s.interest = std::max(Decimal(), std::min(available - s.principal, open_interest));
    s.amount = Sum(s);
    return s;
}

Split PrincipalAccepted(std::string_view doc_type, bool copy_mode, Split typed, Split proposed,
                        Split stored, Decimal available, Decimal open_principal) {
    if (IsCheckOrSettlementKind(doc_type)) return typed;
    Split s = typed;
    bool capped_by_line = false;
    if (!copy_mode) {
        // Parts that together exceed the line both go back to the proposal: with 100 available and
        // 80 + 20 proposed, a typed 90 + 30 becomes 80 + 20.
        if (Sum(s) > available) {
            s.principal = proposed.principal;
            s.interest = proposed.interest;
        }
        if (s.principal > available) {
            s.principal = proposed.principal;
            capped_by_line = true;
        }
    }
    // With 40 open and 10 stored the principal may reach 50. The cap is skipped when the step
    // above has just put the proposal back.
    if (!capped_by_line && s.principal > open_principal + stored.principal)
        s.principal = open_principal + stored.principal;
    s.amount = Sum(s);
    return s;
}

// Works as PrincipalAccepted does, with the schedule's cap on the interest alone. It takes no
// document kind, so its limits apply whatever the kind.
Split InterestAccepted(bool copy_mode, Split typed, Split proposed, Split stored, Decimal available,
                       Decimal open_interest) {
    Split s = typed;
    bool capped_by_line = false;
    if (!copy_mode) {
        if (Sum(s) > available) {
            s.principal = proposed.principal;
            s.interest = proposed.interest;
        }
        if (s.interest > available) {
            s.interest = proposed.interest;
            capped_by_line = true;
        }
    }
    if (!capped_by_line && s.interest > open_interest + stored.interest)
        s.interest = open_interest + stored.interest;
    s.amount = Sum(s);
    return s;
}

Decimal TabProposal(std::string_view doc_type, bool copy_mode, bool by_size, Decimal unallocated,
                    Decimal schedule_amount, Decimal open_amount) {
    if (IsCheckOrSettlementKind(doc_type)) return std::min(unallocated, open_amount);
    if (copy_mode) return open_amount;
    if (by_size && schedule_amount < Decimal()) return SmallerBySize(unallocated, open_amount);
    return std::min(unallocated, open_amount);
}

Decimal TabChosenMaximum(bool by_size, Decimal unallocated, Decimal schedule_amount,
                         Decimal open_amount, Decimal row_amount) {
    const Decimal base = by_size && schedule_amount < Decimal()
                             ? SmallerBySize(unallocated, open_amount)
                             : std::min(unallocated, open_amount);
    // Unallocated 20, open 30 and an own amount of 50 give a maximum of 70.
    return base + row_amount;
}

TabAmount TabAmountAccepted(bool copy_mode, bool changing, bool by_size, Decimal typed,
                            Decimal maximum, Decimal schedule_amount,
                            std::optional<Decimal> open_now, Decimal stored) {
    // Without by_size a negative schedule is compared like any other, and no amount counts as
    // having the wrong sign.
    const bool negative = by_size && schedule_amount < Decimal();
    // Beyond `limit` in the schedule's direction.
    const auto beyond = [negative](Decimal amount, Decimal limit) {
        return negative ? amount < limit : amount > limit;
    };
    const auto wrong_sign = [&](Decimal amount) {
        if (!by_size) return false;
        return negative ? amount > Decimal() : amount < Decimal();
    };
    if (copy_mode && changing) {
        // Both limits must be passed before the amount is refused. With 50 stored and 20 open, 60
        // is accepted because up to 70 can be paid, while 80 goes back to 50.
        if (open_now && beyond(typed, stored) && beyond(typed, *open_now + stored))
            return {stored, true};
        return {typed, false};
    }
    if (copy_mode) {
        if (wrong_sign(typed)) return {open_now.value_or(maximum), false};
        if (beyond(typed, maximum)) return {maximum, true};
        return {typed, false};
    }
    if (wrong_sign(typed)) return {maximum, false};
    if (!beyond(typed, maximum)) return {typed, false};
    // Above the maximum: the maximum, and no more than the schedule has open now.
    Decimal amount = maximum;
    // With a maximum of 100 but only 70 open now and nothing stored, a typed 120 becomes 70.
    if (open_now && beyond(amount, *open_now + stored)) amount = *open_now + stored;
    return {amount, false};
}

bool OverAllocated(Decimal schedule_amount, Decimal open_after_write) {
    // A credit note of -100 whose open amount has become 20 is overpaid. An open amount of exactly
    // 0 is fully paid and passes for either sign.
    if (schedule_amount < Decimal()) return open_after_write > Decimal();
    return open_after_write < Decimal();
}

bool AllocationsLocked(int approved, int posted, int void_, bool approval_begun) {
    return approved == 1 || posted == 1 || void_ == 1 || approval_begun;
}

std::optional<LineAmountSet> FollowAllocations(Decimal allocated, const LineRates& rates) {
    // Zero rates are turned away before the call, since the line's amounts are found by dividing
    // by them.
    if (rates.rate_ca == 0 || rates.std_rate == Decimal()) return std::nullopt;
    return AllocationCopyAmounts(allocated, rates);
}

}  // namespace cb::vouchers
