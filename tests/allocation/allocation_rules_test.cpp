// The allocation rules as tables of cases: the pick lists' filter, the checks of a chosen
// schedule, the proposals and limits of the forms and of the line forms' tab, the copy of a
// line's allocations into its amounts.
#include "vouchers/allocation_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb::vouchers {
namespace {

// Amounts are written as text because a double cannot hold values such as 0.0001 exactly.
Decimal D(const char* text) {
    return Decimal::Parse(text);
}

TEST(AllocationRules, DateLimitIsOneRuleForListsFormsAndTabs) {
    struct Case {
        // A key of 0 switches the limit off whatever the choice says. With a nonzero key, choice 1
        // limits the invoice date and choice 2 the due date.
        std::int64_t key, choice;
        // Makes the choice irrelevant: a nonzero key then means the due date, even with choice 0
        // or 1.
        bool due_only;
        DateLimit want;
    };
    for (const Case& c : std::vector<Case>{{0, 1, false, DateLimit::None},
                                           {0, 2, true, DateLimit::None},
                                           {1, 1, false, DateLimit::InvoiceDate},
                                           {1, 2, false, DateLimit::DueDate},
                                           // A choice other than 1 or 2 limits nothing.
                                           {1, 0, false, DateLimit::None},
                                           {1, 3, false, DateLimit::None},
                                           {1, 0, true, DateLimit::DueDate},
                                           {2, 1, true, DateLimit::DueDate}}) {
        EXPECT_EQ(DateLimitOf(c.key, c.choice, c.due_only), c.want) << c.key << "/" << c.choice;
    }
    const Date voucher = Date::FromYmd(2026, 6, 15);
    const Date before = Date::FromYmd(2026, 6, 10), after = Date::FromYmd(2026, 6, 20);
    // The last two arguments are the invoice date and the due date. The invoice of 10 June is
    // within the voucher's 15 June, and the due date of 20 June is not looked at.
    EXPECT_TRUE(WithinDateLimit(DateLimit::InvoiceDate, voucher, before, after));
    // Same dates, but now the due date counts, and 20 June is after 15 June.
    EXPECT_FALSE(WithinDateLimit(DateLimit::DueDate, voucher, before, after));
    // The limit is inclusive: a due date equal to the voucher date passes.
    EXPECT_TRUE(WithinDateLimit(DateLimit::DueDate, voucher, after, voucher));
    EXPECT_FALSE(WithinDateLimit(DateLimit::InvoiceDate, voucher, after, before));
    EXPECT_TRUE(WithinDateLimit(DateLimit::None, voucher, after, after));
    // The kinds that read the keys.
    for (const char* kind : {"1", "2", "3", "4", "5", "8"}) EXPECT_TRUE(KindReadsDateKeys(kind));
    // An empty kind reads no keys either.
    for (const char* kind : {"6", "7", "9", ""}) EXPECT_FALSE(KindReadsDateKeys(kind));
}

TEST(AllocationRules, PickListFilterByPartnerCurrencyEntitySignFormatAndDate) {
    // Sign, format, date limit and list kind keep their defaults here, so the checks on base also
    // fix those defaults: customer's list, two decimals, no sign condition and no date condition.
    PickFilter f;
    f.partner = "C'1";
    f.currency = "IDR";
    f.entity = "E01";
    const std::string base = PickListFilter(f);
    // The quote inside the partner code must come out doubled, or it would end the SQL literal
    // early.
    EXPECT_NE(base.find("VIN3.\"CustID\" = 'C''1'"), std::string::npos) << base;
    EXPECT_NE(base.find("VIN3.\"CurrencyID\" = 'IDR'"), std::string::npos);
    EXPECT_NE(base.find("VIN3.\"EntityID\" = 'E01'"), std::string::npos);
    EXPECT_NE(base.find("round(VIN3.\"Discrepancy\", 2) <> 0"), std::string::npos);
    EXPECT_NE(base.find("ARCollectionDtl"), std::string::npos);
    // Searches for the start of a sign condition; the column name alone would not tell whether the
    // amount is being filtered.
    EXPECT_EQ(base.find("Amount\" <"), std::string::npos);
    EXPECT_EQ(base.find("TRDate"), std::string::npos);
    struct Case {
        // Sign uses the codes of LineAmountSign: 1 keeps negative schedules, 2 positive ones, 0
        // both. Format 2 compares the rounded open amount and 4 the exact one, while 3 gives a
        // condition that is false for every row.
        int sign, format;
        DateLimit date;
        bool customer;
        const char* has;
        // Text that must be absent. It shows that the opposite condition was not added as well,
        // which a search for the wanted text alone would miss.
        const char* lacks;
    };
    for (const Case& c : std::vector<Case>{
             {1, 2, DateLimit::None, true, "VIN3.\"Amount\" < 0", "Amount\" > 0"},
             {2, 2, DateLimit::None, true, "VIN3.\"Amount\" > 0", "Amount\" < 0"},
             {0, 4, DateLimit::None, true, "VIN3.\"Discrepancy\" <> 0", "round("},
             {0, 3, DateLimit::None, true, "1 = 2", "Discrepancy"},
             {0, 2, DateLimit::InvoiceDate, true, "VIN3.\"TRDate\" <= '2026-06-15'", "DueDate"},
             {0, 2, DateLimit::DueDate, true, "VIN3.\"DueDate\" <= '2026-06-15'", "TRDate"},
             {0, 2, DateLimit::None, false, "VIN3.\"SuppID\" = ", "ARCollectionDtl"},
         }) {
        // Starts again from the unchanged base filter, so each row differs from it just in the
        // fields set below.
        PickFilter g = f;
        g.sign = c.sign;
        g.amount_format = c.format;
        g.date_limit = c.date;
        g.customer_list = c.customer;
        g.voucher_date = Date::FromYmd(2026, 6, 15);
        const std::string where = PickListFilter(g);
        EXPECT_NE(where.find(c.has), std::string::npos) << where;
        EXPECT_EQ(where.find(c.lacks), std::string::npos) << where;
    }
    // A missing CA_AmtFormat is "2" for the filter too; a stored value is read as a number.
    EXPECT_EQ(FilterAmountFormat(std::nullopt), 2);
    EXPECT_EQ(FilterAmountFormat(std::string("4")), 4);
    EXPECT_EQ(FilterAmountFormat(std::string(" 2")), 2);
    // Unreadable text gives 0, not the 2 of a missing value. So a bad setting does not quietly
    // fall back to two decimals.
    EXPECT_EQ(FilterAmountFormat(std::string("x")), 0);
    // The codes are not the usual -1, 0 and 1: negative is 1, zero is 0 and positive is 2. Nothing
    // is rounded first, so -0.0001 still counts as negative.
    EXPECT_EQ(LineAmountSign(D("-0.0001")), 1);
    EXPECT_EQ(LineAmountSign(Decimal()), 0);
    EXPECT_EQ(LineAmountSign(D("5")), 2);
}

TEST(AllocationRules, ScheduleChecksEntityPeriodDateClosingRatesAndStatus) {
    // A schedule that passes all the checks. Each refusal below starts from a copy of it and
    // spoils one fact, so the refusal can come from that fact alone.
    ScheduleFacts ok;
    ok.schedule_no = 1;
    ok.schedule_entity = ok.line_entity = "E01";
    ok.schedule_period = 320;
    ok.voucher_date = Date::FromYmd(2026, 6, 15);
    ok.invoice_date = Date::FromYmd(2026, 6, 1);
    // Later than the voucher date on purpose. It does no harm until the due date limit is switched
    // on further down.
    ok.due_date = Date::FromYmd(2026, 7, 1);
    EXPECT_FALSE(RefusedSilently(ok));
    ScheduleFacts f = ok;
    f.schedule_no = 0;
    EXPECT_TRUE(RefusedSilently(f));
    f = ok;
    f.schedule_entity = "E02";
    EXPECT_TRUE(RefusedSilently(f));
    f = ok;
    // A period of 0 is refused, even though the entity and the dates are in order.
    f.schedule_period = 0;
    EXPECT_TRUE(RefusedSilently(f));
    f = ok;
    f.date_limit = DateLimit::DueDate;
    EXPECT_TRUE(RefusedSilently(f));
    // Only the limit changes, and the same facts pass: the invoice of 1 June lies before the
    // voucher of 15 June.
    f.date_limit = DateLimit::InvoiceDate;
    EXPECT_FALSE(RefusedSilently(f));

    struct Span {
        std::int32_t line, schedule;
        const char* ccy;
        // Both ends are included. The span runs from the earlier period to the one before the
        // later, whichever side is earlier: 322 against 320 and 320 against 322 both give 320 to
        // 321. Equal periods need no rates, hence nullopt.
        std::optional<PeriodSpan> want;
    };
    for (const Span& c : std::vector<Span>{
             {320, 320, "USD", std::nullopt},
             {322, 320, "USD", PeriodSpan{320, 321}},
             {320, 322, "IDR", PeriodSpan{320, 321}},
             // The line in the first reporting currency still needs the rates.
             {322, 321, "IDR", PeriodSpan{321, 321}},
         }) {
        // The last two arguments are the reporting currencies. Rates are needed as soon as one of
        // them differs from the line's currency.
        const auto got = ClosingRateSpan(c.line, c.schedule, c.ccy, "IDR", "USD");
        // Must be an assert: the block below dereferences the wanted span whenever a span was
        // returned.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.line << "/" << c.schedule;
        if (got) {
            EXPECT_EQ(got->low, c.want->low);
            EXPECT_EQ(got->high, c.want->high);
        }
    }
    // Both reporting currencies equal to the line's: no closing rate needed.
    EXPECT_FALSE(ClosingRateSpan(322, 320, "IDR", "IDR", "IDR"));
    EXPECT_EQ(StatusPeriod(320, 322), 322);
    // Each flag is paired with its own number, the first with the third argument and the second
    // with the fourth. A 1 on the side whose flag is false does not close the line, as the second
    // and fourth checks show.
    EXPECT_TRUE(ClosedForLine(true, false, 1, 0));
    EXPECT_FALSE(ClosedForLine(true, false, 0, 1));
    EXPECT_TRUE(ClosedForLine(false, true, 0, 1));
    EXPECT_FALSE(ClosedForLine(false, false, 1, 1));
}

TEST(AllocationRules, FormProposalsLimitsAndTheAdvanceCap) {
    struct Case {
        const char* kind;
        bool copy;
        // The proposal is the one of the three nearest to zero: 500, 150 and 120 give 120. Copy
        // mode leaves the available amount out, so 100, 150 and 150 give 150.
        const char *available, *amount, *open;
        // No value means there is nothing to propose, which is different from proposing 0.
        std::optional<const char*> want;
    };
    for (const Case& c : std::vector<Case>{
             {"1", false, "100", "150", "150", "100"},
             {"1", false, "200", "150", "150", "150"},
             {"1", true, "100", "150", "150", "150"},   // copy: the whole open amount
             {"5", false, "60", "150", "150", "60"},    // check voucher: never beyond the line
             {"9", false, "500", "150", "120", "120"},  //
             {"2", false, "-50", "-80", "-80", "-50"},  // credit note: the one nearer to zero
             {"2", false, "-100", "-80", "-80", "-80"},
             {"1", false, "100", "0", "0", std::nullopt},
         }) {
        const auto got = FormProposal(c.kind, c.copy, D(c.available), D(c.amount), D(c.open));
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.kind << " " << c.available;
        if (got) {
            EXPECT_EQ(*got, D(*c.want)) << c.kind << " " << c.available;
        }
    }
    EXPECT_EQ(CapByAdvance(D("500"), D("300")), D("300"));
    // The advance is a ceiling, not a target: 200 stays 200 under an advance of 300.
    EXPECT_EQ(CapByAdvance(D("200"), D("300")), D("200"));
    EXPECT_EQ(CapByAdvance(D("200"), std::nullopt), D("200"));
    // Change: open 50 + the allocation's own 100, within what the line leaves (30 + 100).
    EXPECT_EQ(FormChangeLimit("1", false, D("130"), D("500"), D("50"), D("100")), D("130"));
    // Copy mode ignores the 130 of the line, so the limit is what is open plus the allocation's
    // own part: 50 + 100 = 150.
    EXPECT_EQ(FormChangeLimit("1", true, D("130"), D("500"), D("50"), D("100")), D("150"));
    EXPECT_EQ(FormChangeLimit("5", false, D("120"), D("500"), D("50"), D("100")), D("120"));
    // A typed amount: within the limit, above it, of the wrong sign.
    Decimal limit = D("100");
    EXPECT_EQ(FormAmountAccepted(D("80"), limit, D("500"), D("300"), Decimal(), std::nullopt),
              D("80"));
    limit = D("100");
    // An amount of the wrong sign is replaced by the limit, not by zero and not by its positive
    // value.
    EXPECT_EQ(FormAmountAccepted(D("-5"), limit, D("500"), D("300"), Decimal(), std::nullopt),
              D("100"));
    limit = D("300");
    EXPECT_EQ(FormAmountAccepted(D("400"), limit, D("500"), D("300"), Decimal(), std::nullopt),
              D("300"));
    limit = D("-80");
    // On a credit note the limit works towards zero: -100 goes beyond -80 and is brought back to
    // -80.
    EXPECT_EQ(FormAmountAccepted(D("-100"), limit, D("-80"), D("-80"), Decimal(), std::nullopt),
              D("-80"));
    limit = D("100");
    // The typed 100 is within the limit, yet the advance of 60 still cuts it.
    EXPECT_EQ(FormAmountAccepted(D("100"), limit, D("500"), D("300"), Decimal(), D("60")), D("60"));
    // Signs on OK.
    EXPECT_TRUE(AmountSignAllowed("2", D("-5")));
    // Zero is refused for kind 2, which wants a negative amount, as well as for kind 5, which
    // wants a positive one.
    EXPECT_FALSE(AmountSignAllowed("2", Decimal()));
    EXPECT_FALSE(AmountSignAllowed("1", D("-5")));
    EXPECT_FALSE(AmountSignAllowed("5", Decimal()));
    EXPECT_TRUE(AmountSignAllowed("3", D("0.0001")));
}

TEST(AllocationRules, SplitProposalsAndTypedParts) {
    struct Case {
        const char* kind;
        bool copy;
        const char *available, *principal, *interest, *open;
        // Principal is served first and interest gets the rest: of 150 available, 100 goes to
        // principal and 50 to interest, and of 60 nothing is left for interest. Copy mode takes
        // both open parts whole, even with 10 available.
        const char *want_p, *want_i;
    };
    for (const Case& c : std::vector<Case>{
             {"1", false, "150", "100", "80", "180", "100", "50"},
             {"1", false, "200", "100", "80", "180", "100", "80"},
             {"5", false, "60", "100", "80", "180", "60", "0"},
             {"1", true, "10", "100", "80", "180", "100", "80"},
         }) {
        const Split s =
            SplitProposal(c.kind, c.copy, D(c.available), D(c.principal), D(c.interest), D(c.open));
        EXPECT_EQ(s.principal, D(c.want_p)) << c.available;
        EXPECT_EQ(s.interest, D(c.want_i)) << c.available;
        // The total has no column of its own in the table because it must equal the sum of the
        // parts.
        EXPECT_EQ(s.amount, s.principal + s.interest);
    }
    // The fields are principal, interest and amount, in that order, here and in the braces below.
    const Split proposed{D("100"), D("50"), D("150")};
    // Principal typed above what the line leaves: the proposal comes back.
    Split s = PrincipalAccepted("1", false, {D("140"), D("50"), D("150")}, proposed, {}, D("150"),
                                D("100"));
    EXPECT_EQ(s.principal, D("100"));
    // The total is rebuilt from the accepted principal and the interest: 100 + 50.
    EXPECT_EQ(s.amount, D("150"));
    // Within the line, above the open principal (insert: nothing stored yet).
    s = PrincipalAccepted("1", false, {D("120"), D("0"), D("0")}, proposed, {}, D("150"), D("100"));
    // 120 fits in the 150 of the line, so it is the open principal of 100 that brings it down.
    EXPECT_EQ(s.principal, D("100"));
    // On change the allocation's own principal counts as open.
    s = PrincipalAccepted("1", false, {D("120"), D("0"), D("0")}, proposed,
                          {D("30"), D("0"), D("30")}, D("150"), D("100"));
    // The open 100 and the stored 30 allow up to 130, so the typed 120 stands.
    EXPECT_EQ(s.principal, D("120"));
    EXPECT_EQ(s.amount, D("120"));
    // Check vouchers: the principal changes nothing else.
    s = PrincipalAccepted("5", false, {D("120"), D("0"), D("7")}, proposed, {}, D("150"), D("100"));
    // The amount keeps the 7 it came with instead of becoming 120 + 0.
    EXPECT_EQ(s.amount, D("7"));
    s = InterestAccepted(false, {D("100"), D("70"), D("150")}, proposed, {}, D("150"), D("80"));
    // 70 is within the open interest of 80, but 100 + 70 would pass the line's 150, so the
    // proposed 50 returns.
    EXPECT_EQ(s.interest, D("50"));
    EXPECT_EQ(s.amount, D("150"));
    s = InterestAccepted(true, {D("100"), D("90"), D("150")}, proposed, {}, D("150"), D("80"));
    // In copy mode the line no longer limits, but the open interest still does: 90 becomes 80, and
    // not the proposed 50.
    EXPECT_EQ(s.interest, D("80"));
}

TEST(AllocationRules, TabProposalsByKindCopyModeAndCreditNotes) {
    struct Case {
        const char* kind;
        // Compares by distance from zero, which negative amounts need: between -50 unallocated and
        // -80 open the answer is -50, whereas a plain minimum would pick -80.
        bool copy, by_size;
        const char *unallocated, *amount, *open, *want;
    };
    for (const Case& c : std::vector<Case>{
             {"1", false, false, "100", "150", "150", "100"},
             {"1", true, false, "100", "150", "150", "150"},
             {"3", false, false, "200", "150", "150", "150"},
             {"5", false, false, "100", "150", "150", "100"},
             {"8", false, true, "100", "150", "150", "100"},
             {"2", false, true, "-50", "-80", "-80", "-50"},
             {"2", false, true, "-100", "-80", "-80", "-80"},
             {"2", true, true, "-10", "-80", "-80", "-80"},
             {"4", false, true, "100", "150", "150", "100"},
         }) {
        EXPECT_EQ(TabProposal(c.kind, c.copy, c.by_size, D(c.unallocated), D(c.amount), D(c.open)),
                  D(c.want))
            << c.kind << " " << c.unallocated;
    }
    // The allocation's own 100 is given back to both sides first: 20 + 100 = 120 on the line and
    // 50 + 100 = 150 on the schedule. The smaller, 120, wins.
    EXPECT_EQ(TabChosenMaximum(false, D("20"), D("150"), D("50"), D("100")), D("120"));
    // The same sum with negative amounts: -20 - 30 = -50 and -50 - 30 = -80, and the one nearer to
    // zero is taken.
    EXPECT_EQ(TabChosenMaximum(true, D("-20"), D("-80"), D("-50"), D("-30")), D("-50"));
    // Kinds and copy mode.
    EXPECT_TRUE(CopyModeApplies("4", 1));
    // Kind 5 does not copy even with the setting on, so the kind and the setting must both allow
    // it.
    EXPECT_FALSE(CopyModeApplies("5", 1));
    EXPECT_FALSE(CopyModeApplies("1", 0));
}

TEST(AllocationRules, OverAllocationLocksAndTheLineFollowingItsAllocations) {
    EXPECT_FALSE(OverAllocated(D("100"), Decimal()));
    // The second argument is what remains of the line. It is over-allocated once the remainder has
    // the opposite sign, however small; a remainder of zero means exactly used up.
    EXPECT_TRUE(OverAllocated(D("100"), D("-0.0001")));
    EXPECT_FALSE(OverAllocated(D("-80"), D("-10")));
    // For a negative line the test turns round: -10 left is in order, while +5 means too much was
    // allocated.
    EXPECT_TRUE(OverAllocated(D("-80"), D("5")));
    // Each of the four conditions locks on its own, so they are switched on one at a time.
    EXPECT_TRUE(AllocationsLocked(1, 0, 0, false));
    EXPECT_TRUE(AllocationsLocked(0, 1, 0, false));
    EXPECT_TRUE(AllocationsLocked(0, 0, 1, false));
    EXPECT_TRUE(AllocationsLocked(0, 0, 0, true));
    EXPECT_FALSE(AllocationsLocked(0, 0, 0, false));
    const auto follow = FollowAllocations(D("10"), LineRates{15000, 1, D("15000")});
    // Stops here when there is no result, since the next lines dereference it.
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->amount, D("10"));
    // 10 at the first rate of 15000 makes 150000.
    EXPECT_EQ(follow->amount1, D("150000"));
    EXPECT_EQ(follow->amount2, D("10"));
    EXPECT_EQ(follow->amount_ca, D("150000"));
    // A zero rate it divides by leaves the line.
    EXPECT_FALSE(FollowAllocations(D("10"), LineRates{15000, 0, D("15000")}));
    EXPECT_FALSE(FollowAllocations(D("10"), LineRates{15000, 1, Decimal()}));
}

}  // namespace
}  // namespace cb::vouchers
