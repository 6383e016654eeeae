// The room, completeness and lock rules of a line's cost-centre split, as tables of cases:
// three percentage rows on 100.01 that miss the line by a ten-thousandth, rooms of negative
// lines compared by size, two required groups with one empty, an account without groups, and
// the voucher states that lock the split, the window and its close.
#include "vouchers/cost_centre_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "vouchers/line_rules.h"

namespace cb::vouchers {
namespace {

// Feeds amounts, percentages and voucher states straight to the cost-centre rules and compares the
// answers, without a fixture. Decimals are written as text and parsed here, so a value such as
// 249.9999 is exact and never passes through floating point. Apart from the percentage test, each
// test walks a table whose first field labels the case in a failure.
Decimal D(const char* text) {
    return Decimal::Parse(text);
}

TEST(CostCentreRules, ThreePercentRowsOfTheSameLineLeaveItIncomplete) {
    const LineAmountSet line{D("100.01"), D("100.01"), D("1500150"), D("100.01")};
    Decimal sum;
    std::vector<std::string> amounts;
    for (const char* pct : {"33.333", "33.333", "33.334"}) {
        const auto share = PercentShare(D(pct), line);
        ASSERT_TRUE(share);
        amounts.push_back(share->amounts.amount.ToString());
        sum += share->amounts.amount;
    }
    // Each share is cut to four decimals: 33.333 % of 100.01 is 33.3363333 and gives 33.3363,
    // 33.334 % is 33.3373334 and gives 33.3373. Together 33.3363 + 33.3363 + 33.3373 = 100.0099.
    EXPECT_EQ(amounts, (std::vector<std::string>{"33.3363", "33.3363", "33.3373"}));
    EXPECT_EQ(sum.ToString(), "100.0099");
    // The percentages add up to a full 100 while the amounts stay 0.0001 below 100.01, and the
    // amounts decide.
    const std::vector<std::optional<GroupTotals>> one{GroupTotals{D("100"), sum}};
    EXPECT_FALSE(SplitComplete(line.amount, one));
    // One row changed by amount mends it.
    const std::vector<std::optional<GroupTotals>> mended{GroupTotals{D("100"), D("100.01")}};
    EXPECT_TRUE(SplitComplete(line.amount, mended));
}

TEST(CostCentreRules, CompletenessOverTheRequiredGroups) {
    const GroupTotals full{D("100"), D("250")};
    struct Case {
        const char* what;
        // An empty entry is a required group that has no rows yet, which counts as incomplete.
        std::vector<std::optional<GroupTotals>> groups;
        bool complete;
        // Index of the group counted from 0; empty when the split is complete.
        std::optional<std::size_t> first_incomplete;
    };
    // The line is 250 in every case. There is no tolerance: 249.9999 is still short. A group at 90
    // % whose amounts reach 250 is complete.
    const std::vector<Case> cases = {
        {"an account without groups", {}, true, std::nullopt},
        {"one group split in full", {full}, true, std::nullopt},
        {"two groups, the second without rows", {full, std::nullopt}, false, 1},
        {"two groups, the first short", {GroupTotals{D("100"), D("249.9999")}, full}, false, 0},
        {"percentages do not count, amounts do",
         {GroupTotals{D("90"), D("250")}},
         true,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SplitComplete(D("250"), c.groups), c.complete);
        EXPECT_EQ(FirstIncompleteGroup(D("250"), c.groups), c.first_incomplete);
    }
}

TEST(CostCentreRules, RoomsAndWhatFitsThemBySize) {
    struct Case {
        const char* what;
        const char* line;
        std::optional<GroupTotals> totals;
        // What the row being changed already contributes to the totals. It is given back before
        // the room is measured: 100 - 60 + 30 = 70.
        std::optional<RowShare> changed;
        const char* pct_room;
        const char* amount_room;
        std::vector<std::pair<const char*, bool>> amounts;  // amount, fits
    };
    // The room is the line less the totals and keeps the line's sign: -100 - (-60) = -40. An
    // amount fits when its size is no larger than the room's, so -40 and +40 both fit and -41 does
    // not. A group without rows has the whole line as room.
    const std::vector<Case> cases = {
        {"60 % allocated: 40 fits, 40.001 not",
         "100",
         GroupTotals{D("60"), D("60")},
         std::nullopt,
         "40",
         "40",
         {{"40", true}, {"40.001", false}}},
        {"a group without rows",
         "100",
         std::nullopt,
         std::nullopt,
         "100",
         "100",
         {{"100", true}, {"100.0001", false}}},
        {"the changed row of 30 % counts back",
         "100",
         GroupTotals{D("60"), D("60")},
         RowShare{D("30"), D("30")},
         "70",
         "70",
         {{"70", true}}},
        {"a negative line: -40 and +40 fit, -41 not",
         "-100",
         GroupTotals{D("60"), D("-60")},
         std::nullopt,
         "40",
         "-40",
         {{"-40", true}, {"40", true}, {"-41", false}}},
        {"a negative room of -50 takes -40 and +40",
         "-100",
         GroupTotals{D("50"), D("-50")},
         std::nullopt,
         "50",
         "-50",
         {{"-40", true}, {"40", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GroupRoom room = RoomOfGroup(D(c.line), c.totals, c.changed);
        // Compared as text, so the expected values must be written as ToString prints them: "40",
        // not "40.0000".
        EXPECT_EQ(room.pct.ToString(), c.pct_room);
        EXPECT_EQ(room.amount.ToString(), c.amount_room);
        for (const auto& [amount, fits] : c.amounts) {
            EXPECT_EQ(FitsRoom(D(amount), room.amount), fits) << amount;
        }
    }
    // FitsRoom serves percentages as well as amounts; here 60 % is taken, so 40 is the largest
    // that fits.
    EXPECT_TRUE(FitsRoom(D("40"), RoomOfGroup(D("100"), GroupTotals{D("60"), D("60")}).pct));
    EXPECT_FALSE(FitsRoom(D("40.001"), RoomOfGroup(D("100"), GroupTotals{D("60"), D("60")}).pct));
}

TEST(CostCentreRules, LocksByVoucherState) {
    struct Case {
        const char* what;
        SplitVoucherState state;
        bool split_locked, window_locked, close_tested;
    };
    // Two rows differ from the rest. A voucher in approval is locked, yet its close still asks for
    // a complete split; a closed period locks the window but not the split itself. Fields a case
    // does not name keep their defaults.
    const std::vector<Case> cases = {
        {"new", {}, false, false, true},
        {"approved", {.approved = true}, true, true, false},
        {"in approval", {.approval_begun = true}, true, true, true},
        {"posted", {.posted = true}, true, true, false},
        {"void", {.void_ = true}, true, true, false},
        {"closed period", {.period_status = 1}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SplitLocked(c.state), c.split_locked);
        EXPECT_EQ(SplitWindowLocked(c.state), c.window_locked);
        EXPECT_EQ(CloseNeedsCompleteSplit(c.state), c.close_tested);
    }
    // Inserting is offered below 100 and ends at exactly 100.
    EXPECT_TRUE(InsertOffered(D("99.999")));
    EXPECT_FALSE(InsertOffered(D("100")));
}

}  // namespace
}  // namespace cb::vouchers
