// The line rules as tables of cases: a line's four amounts for combinations of line currency,
// cash-account currency and rates; the side and partner rules; the list, entity and tab rules.
#include "vouchers/line_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb::vouchers {
namespace {

// Amounts are written as text and parsed, so an expected 106.6667 reaches the comparison without
// first passing through a double.
Decimal D(const char* text) {
    return Decimal::Parse(text);
}

// One line of the table: the entered amount, the rates of the line currency and the cash account,
// the standard rate, and the three amounts derived from them. Currency 1 is the pivot: amount1 is
// amount times rate_acc, amount_ca is that product over rate_ca, and amount2 is that product over
// std_rate. For 10 at rates 2, 4 and 5 the product is 20, giving 5 for the cash account and 4 in
// currency 2.
struct AmountCase {
    const char* what;
    const char* amount;
    double rate_acc, rate_ca;
    const char* std_rate;
    const char *amount_ca, *amount1, *amount2;
};

// Results are rounded to four decimals: 100 at 16000 is 1600000, and over 15000 that is 106.6667.
// A rate of 0 zeroes only what depends on it: with a cash-account rate of 0, amount_ca is 0 while
// amount1 stays 200 and amount2 stays 100.
TEST(LineAmounts, DerivedAmountsInEveryCurrency) {
    const std::vector<AmountCase> cases = {
        {"all in currency 1, currency 2 at 2", "100", 1, 1, "2", "100", "100", "50"},
        {"line 2, cash account 4, currency 2 at 5", "10", 2, 4, "5", "5", "20", "4"},
        {"a negative amount keeps its sign", "-10", 2, 4, "5", "-5", "-20", "-4"},
        {"foreign line, cash account in currency 1", "100", 15000, 1, "15000", "1500000", "1500000",
         "100"},
        {"line and cash account in two foreign currencies", "100", 16000, 15000, "15000",
         "106.6667", "1600000", "106.6667"},
        {"four decimals entered stay four decimals", "12.3456", 1, 1, "1", "12.3456", "12.3456",
         "12.3456"},
        {"no rate for the line currency", "100", 0, 1, "2", "0", "0", "0"},
        {"a cash-account rate of 0 gives 0, not a failure", "100", 2, 0, "2", "0", "200", "100"},
        {"a standard rate of 0 gives 0, not a failure", "100", 2, 1, "0", "200", "200", "0"},
    };
    for (const AmountCase& c : cases) {
        const auto got = ComputeLineAmounts(D(c.amount), {c.rate_acc, c.rate_ca, D(c.std_rate)});
        // The result is optional, and a zero rate must still yield a value. The assertion also
        // stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->amount, D(c.amount)) << c.what;
        EXPECT_EQ(got->amount_ca, D(c.amount_ca)) << c.what << ": " << got->amount_ca.ToString();
        EXPECT_EQ(got->amount1, D(c.amount1)) << c.what << ": " << got->amount1.ToString();
        EXPECT_EQ(got->amount2, D(c.amount2)) << c.what << ": " << got->amount2.ToString();
    }
}

TEST(LineAmounts, SingleEntryFormDividesTheRoundedProduct) {
    // p = 0.33335: the receipt form divides it as it is, the single-entry check form divides
    // the four-decimal 0.3334.
    const LineRates rates{0.33335, 0.5, D("1")};
    // The product goes into the division unrounded: 0.33335 / 0.5 = 0.6667.
    EXPECT_EQ(
        ComputeLineAmounts(D("1"), rates, RulesOf(LineForm::Receipt).product_kept_first)->amount_ca,
        D("0.6667"));
    // Here the product is rounded to 0.3334 before the division, and 0.3334 / 0.5 = 0.6668. The
    // same line therefore differs by 0.0001 between the two forms, so the flag from RulesOf has to
    // reach the computation.
    EXPECT_EQ(
        ComputeLineAmounts(D("1"), rates, RulesOf(LineForm::SingleEntryCheck).product_kept_first)
            ->amount_ca,
        D("0.6668"));
}

// The product here is 9e20. Both functions answer with an empty result instead of a wrapped or
// cut-off amount, so a caller has to test the result before reading it.
TEST(LineAmounts, AmountsThatDoNotFitAreRefused) {
    EXPECT_FALSE(ComputeLineAmounts(D("900000000000000"), {1e6, 1, D("1")}));
    EXPECT_FALSE(AllocationCopyAmounts(D("900000000000000"), {1e6, 1, D("1")}));
}

// Approval stops recomputing on both forms tried with it. The begun flag stops the receipt and
// disbursement forms but not the single-entry check form, which is why the rule needs the form as
// well as the two flags.
TEST(LineAmounts, WhichFormsRecomputeAndHowAMissingRateEnds) {
    struct Case {
        LineForm form;
        bool approved, begun, recompute;
    };
    for (const Case& c : std::vector<Case>{{LineForm::Receipt, false, false, true},
                                           {LineForm::Receipt, true, false, false},
                                           {LineForm::Receipt, false, true, false},
                                           {LineForm::Disbursement, false, true, false},
                                           {LineForm::SingleEntryCheck, false, true, true},
                                           {LineForm::SingleEntryCheck, true, false, false}}) {
        EXPECT_EQ(MayRecompute(c.form, c.approved, c.begun), c.recompute)
            << static_cast<int>(c.form) << " " << c.approved << c.begun;
    }
    // A rate that was found wins over the third argument, 2.0. The calls below pass no found rate,
    // and there the form decides the outcome.
    EXPECT_EQ(RateAfterCurrencyChoice(LineForm::Receipt, 3.5, 2.0), 3.5);
    EXPECT_EQ(RateAfterCurrencyChoice(LineForm::Receipt, std::nullopt, 2.0), 0.0);
    EXPECT_EQ(RateAfterCurrencyChoice(LineForm::Disbursement, std::nullopt, 2.0), 0.0);
    // This form falls back on the third argument, where the receipt and disbursement forms above
    // drop to 0, a rate at which every derived amount becomes 0.
    EXPECT_EQ(RateAfterCurrencyChoice(LineForm::SingleEntryCheck, std::nullopt, 2.0), 2.0);
    // The settlement form answers with no rate at all, which a caller must keep apart from a rate
    // of 0.
    EXPECT_EQ(RateAfterCurrencyChoice(LineForm::Settlement, std::nullopt, 2.0), std::nullopt);
}

// The allocated total goes through the same arithmetic as an entered amount: 80 * 2 = 160 in
// currency 1, then 160 / 4 = 40 for the cash account and 160 / 5 = 32 in currency 2.
TEST(LineAmounts, AllocationCopyFollowsTheAllocatedTotal) {
    const auto got = AllocationCopyAmounts(D("80"), {2, 4, D("5")});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->amount, D("80"));
    EXPECT_EQ(got->amount1, D("160"));
    EXPECT_EQ(got->amount2, D("32"));
    EXPECT_EQ(got->amount_ca, D("40"));
    // A total of 0 gives a set of zero amounts, not the empty result used for an overflow.
    const auto none = AllocationCopyAmounts(D("0"), {2, 4, D("5")});
    EXPECT_EQ(none->amount1, D("0"));
    EXPECT_EQ(none->amount_ca, D("0"));
}

TEST(CostCentreShares, PercentagesTakeEachAmountOnItsOwn) {
    const LineAmountSet line{D("100.01"), D("50.005"), D("200.02"), D("40.004")};
    struct Case {
        const char *pct, *amount, *amount_ca, *amount1, *amount2;
    };
    for (const Case& c : std::vector<Case>{{"33.333", "33.3363", "16.6682", "66.6727", "13.3345"},
                                           {"33.334", "33.3373", "16.6687", "66.6747", "13.3349"},
                                           {"100", "100.01", "50.005", "200.02", "40.004"},
                                           {"0", "0", "0", "0", "0"}}) {
        const auto got = PercentShare(D(c.pct), line);
        ASSERT_TRUE(got) << c.pct;
        EXPECT_EQ(got->pct, D(c.pct));
        EXPECT_EQ(got->amounts.amount, D(c.amount))
            << c.pct << ": " << got->amounts.amount.ToString();
        EXPECT_EQ(got->amounts.amount_ca, D(c.amount_ca))
            << c.pct << ": " << got->amounts.amount_ca.ToString();
        EXPECT_EQ(got->amounts.amount1, D(c.amount1))
            << c.pct << ": " << got->amounts.amount1.ToString();
        EXPECT_EQ(got->amounts.amount2, D(c.amount2))
            << c.pct << ": " << got->amounts.amount2.ToString();
    }
}

// The percentage is rounded to three decimals, and amount_ca is then taken from that rounded
// percentage, while amount1 and amount2 come from the rates. For 40 of 120 the percentage is
// 33.333, so amount_ca is 60 * 33.333% = 19.9998, not the 20 the rates would give; amount1 is 40 *
// 2 = 80 and amount2 is 80 / 5 = 16.
TEST(CostCentreShares, AnAmountGetsItsPercentageAndTheRest) {
    const LineAmountSet line{D("120"), D("60"), D("240"), D("48")};
    const LineRates rates{2, 4, D("5")};
    struct Case {
        const char *amount, *pct, *amount_ca, *amount1, *amount2;
    };
    // The last case shows how coarse a tiny share gets: 0.0006 of 120 is 0.0005%, which rounds up
    // to 0.001%, so amount_ca is 0.0006 where the rates would give 0.0003.
    for (const Case& c : std::vector<Case>{{"40", "33.333", "19.9998", "80", "16"},
                                           {"120", "100", "60", "240", "48"},
                                           {"-12", "-10", "-6", "-24", "-4.8"},
                                           {"0.0006", "0.001", "0.0006", "0.0012", "0.0002"}}) {
        const auto got = AmountShare(D(c.amount), line, rates);
        ASSERT_TRUE(got) << c.amount;
        EXPECT_EQ(got->pct, D(c.pct)) << c.amount << ": " << got->pct.ToString();
        // The entered amount is kept as typed. Taken back from the rounded percentage it would be
        // 39.9996 instead of 40.
        EXPECT_EQ(got->amounts.amount, D(c.amount));
        EXPECT_EQ(got->amounts.amount_ca, D(c.amount_ca))
            << c.amount << ": " << got->amounts.amount_ca.ToString();
        EXPECT_EQ(got->amounts.amount1, D(c.amount1)) << c.amount;
        EXPECT_EQ(got->amounts.amount2, D(c.amount2)) << c.amount;
    }
    // A line of amount 0: the percentage is 0, not a failure.
    const auto zero = AmountShare(D("5"), LineAmountSet{}, rates);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->pct, D("0"));
}

// A negative amount counts on the opposite side of its letter, so -50 on C is a debit. An amount
// of 0 has no side whatever the letter, and neither has an amount without a letter.
TEST(LineSides, TheSignOfTheAmountDecidesTheSideCounted) {
    EXPECT_EQ(LineSideOf(true), "C");
    EXPECT_EQ(LineSideOf(false), "D");
    struct Case {
        const char* dc;
        const char* amount;
        Side side;
    };
    for (const Case& c : std::vector<Case>{{"C", "-50", Side::Debit},
                                           {"C", "50", Side::Credit},
                                           {"D", "50", Side::Debit},
                                           {"D", "-0.0001", Side::Credit},
                                           {"D", "0", Side::None},
                                           {"C", "0", Side::None},
                                           {"", "5", Side::None}}) {
        EXPECT_EQ(EffectiveSide(c.dc, D(c.amount)), c.side) << c.dc << " " << c.amount;
    }
}

// At most one partner field goes with a list: supplier for type 1, customer for 2, project for 4.
// Types 0 and 3 take none.
TEST(LinePartners, TheListKindDecidesThePartnerFields) {
    struct Case {
        int conn_type;
        bool customer, supplier, project;
    };
    for (const Case& c : std::vector<Case>{{0, false, false, false},
                                           {1, false, true, false},
                                           {2, true, false, false},
                                           {3, false, false, false},
                                           {4, false, false, true}}) {
        const PartnerFields f = PartnerFieldsOf(c.conn_type);
        EXPECT_EQ(f.customer, c.customer) << c.conn_type;
        EXPECT_EQ(f.supplier, c.supplier) << c.conn_type;
        EXPECT_EQ(f.project, c.project) << c.conn_type;
    }
}

TEST(ReceiptLists, SupplierBondAndSecondProjectListsAreRefused) {
    // project_line has three states: 0 means the voucher has no project line yet, another number
    // names that line, and an empty optional means it is unknown. Unknown refuses a project list,
    // since a second project line could not be ruled out.
    struct Case {
        const char* what;
        int conn_type;
        const char* doc_type;
        std::optional<std::int32_t> project_line;
        std::int32_t this_line;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"free list", 0, "1", 0, 1, false},
        {"customer list", 2, "3", 0, 1, false},
        {"supplier list", 1, "1", 0, 1, true},
        {"surety-bond list", 3, "3", 0, 1, true},
        {"project list, no project line yet", 4, "3", 0, 2, false},
        {"project list on the project line itself", 4, "3", 2, 2, false},
        {"project list when another line is the project line", 4, "3", 1, 2, true},
        {"project list when the project line is unknown", 4, "3", std::nullopt, 2, true},
        {"project list on a cash receipt", 4, "1", 1, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiptListRefused(c.conn_type, c.doc_type, c.project_line, c.this_line),
                  c.refused)
            << c.what;
    }
}

// With flag 0, types 1 and 3 accept an entity inside the login's range, both ends included: E4
// holds, E5 does not. Flag 1 narrows this to the header's own entity. Flag 2 on type 1 refuses
// even that one, and type 2 refuses E3 although it lies in the range.
TEST(ReceiptLists, TheEntityRuleOfEachKind) {
    struct Case {
        const char* doc_type;
        int flag;
        const char* entity;
        bool holds;
    };
    // Header entity E2, the login's range E2..E4.
    const std::vector<Case> cases = {
        {"1", 0, "E2", true},  {"1", 0, "E4", true},  {"1", 0, "E5", false}, {"1", 0, "E1", false},
        {"1", 1, "E2", true},  {"1", 1, "E3", false}, {"1", 2, "E2", false}, {"3", 0, "E3", true},
        {"3", 1, "E3", false}, {"2", 0, "E3", false},
    };
    for (const Case& c : cases) {
        // E2 is passed twice on purpose of the setup: first as the header's entity, then as the
        // lower end of the range.
        EXPECT_EQ(ReceiptEntityRuleHolds(c.doc_type, c.flag, c.entity, "E2", "E2", "E4"), c.holds)
            << c.doc_type << " " << c.flag << " " << c.entity;
    }
}

// The tab needs the partner that matches the connection type, a currency and a nonzero last
// argument. A customer does not stand in for the supplier on type 1, and type 0 shows no tab even
// with both partners filled.
TEST(LineTabs, TheAllocationTabAndTheWindowHeight) {
    EXPECT_TRUE(AllocationTabShown(2, "C1", "", "IDR", 1));
    EXPECT_FALSE(AllocationTabShown(2, "", "", "IDR", 1));
    EXPECT_FALSE(AllocationTabShown(2, "C1", "", "", 1));
    EXPECT_FALSE(AllocationTabShown(2, "C1", "", "IDR", 0));
    EXPECT_TRUE(AllocationTabShown(1, "", "S1", "IDR", 1));
    EXPECT_FALSE(AllocationTabShown(1, "C1", "", "IDR", 1));
    EXPECT_FALSE(AllocationTabShown(0, "C1", "S1", "IDR", 1));
    EXPECT_EQ(LineWindowHeight(false, false), 196);
    EXPECT_EQ(LineWindowHeight(true, false), 352);
    // Either flag alone gives the tall window.
    EXPECT_EQ(LineWindowHeight(false, true), 352);
}

// The contra lists a disbursement or check line takes, by the voucher's kind, the list's
// connection type and wizard flag, and the voucher's project line.
TEST(LineLists, DisbursementListsByKindConnectionWizardAndProjectLine) {
    // project_line reads as in the receipt cases: 0 for none yet, empty for unreadable. An
    // unreadable one refuses only the project list, so the free list of kind 4 is still taken.
    struct Case {
        const char* kind;
        int conn, wizard;
        std::optional<std::int32_t> project_line;
        bool refused;
    };
    // The wizard flag is judged per kind: kind 7 takes a supplier list with it, while kind 8 takes
    // that list only without it. Kinds 1, 9 and the empty kind refuse even a free list.
    const std::vector<Case> cases = {
        {"2", 0, 0, 0, false},
        {"2", 1, 0, 0, false},
        {"2", 2, 0, 0, true},
        {"2", 3, 0, 0, true},
        {"2", 4, 0, 0, false},
        {"2", 0, 1, 0, false},
        {"7", 1, 1, 0, false},
        {"7", 2, 0, 0, true},
        {"4", 1, 0, 0, false},
        {"4", 2, 0, 0, true},
        {"4", 4, 0, 0, false},            // no project line yet
        {"4", 4, 0, 6, false},            // this line is the project line
        {"4", 4, 0, 2, true},             // another line is
        {"4", 4, 0, std::nullopt, true},  // the project line could not be read
        {"4", 0, 0, std::nullopt, false},
        {"5", 2, 0, 0, false},
        {"5", 1, 0, 0, true},
        {"5", 0, 1, 0, true},
        {"6", 0, 1, 0, false},
        {"6", 1, 0, 0, true},
        {"8", 1, 0, 0, false},
        {"8", 4, 0, 0, false},
        {"8", 1, 1, 0, true},
        {"8", 2, 0, 0, true},
        {"1", 0, 0, 0, true},
        {"9", 0, 0, 0, true},
        {"", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The line being edited is number 6, so a project line of 6 is the line itself and 2 is
        // another one.
        EXPECT_EQ(DisbursementListRefused(c.conn, c.wizard, c.kind, c.project_line, 6), c.refused)
            << "kind " << c.kind << " conn " << c.conn << " wizard " << c.wizard;
    }
}

}  // namespace
}  // namespace cb::vouchers
