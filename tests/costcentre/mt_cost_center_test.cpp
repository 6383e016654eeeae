// The cost-centre allocation window and its row form driven through the headless display:
// the controls each voucher state and right leaves enabled and whether the window closes on
// an incomplete split; the row form's rooms, its delete with and without the line form's
// permission, and OK on a locked voucher; the database after each.
#include "costcentre/mt_cost_center.h"

#include <gtest/gtest.h>

#include "common/rights.h"
#include "costcentre/cost_centre_fixture.h"
#include "costcentre/mt_cost_center_form.h"
#include "costcentre/mt_pending_view_cost_center.h"

namespace cb::test {
namespace {

using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

// Sets up a split directly in the database, scripts the windows, runs them and compares the
// messages and the stored rows. The window and its row form have separate scripts on one harness:
// pressing Insert or Change moves control to the row form's script, and the window's script goes
// on when that form closes. Most expectations rest on two cost-centre groups, which must both
// reach the line's full amount before an editable voucher's window closes quietly. RunWindow calls
// LeaveLine before opening the window, so state must be prepared and scripts queued before it.
class CostCenterWindowTest : public CostCentreTest {
  public:
    bool RunWindow() {
        LeaveLine();
        return h_.Run([] { MT_CostCenter(); });
    }
};

// The two flags are separate because they differ for a voucher in approval: its controls are
// locked, yet an incomplete split still keeps the window open.
struct StateCase {
    const char* state;
    bool unlocked;      // Use Template, Change, Delete and Show All enabled
    bool close_tested;  // an incomplete split keeps the window open
};

// Adds the parameter to the window fixture, so RunWindow and the split helpers serve each state.
class CostCenterStateTest : public CostCenterWindowTest,
                            public ::testing::WithParamInterface<StateCase> {};

TEST_P(CostCenterStateTest, ControlsAndClosingFollowTheVoucher) {
    const StateCase& c = GetParam();
    State(c.state);
    // Group 1 gets 60 of 100 and group 2 nothing, so the split is incomplete in both groups.
    Split(1, "D1", "60", "60");
    Script script = h_.On("MT_CostCenter").Check([&](const WindowView& w) {
        EXPECT_EQ(w.Title(), "Cost Center Allocation");
        EXPECT_EQ(w.Rows("?List:2").size(), 2u);
        // ASSERT rather than EXPECT, because the next line indexes the first row; it leaves just
        // this lambda, not the test.
        ASSERT_EQ(w.Rows("?List").size(), 1u);
        EXPECT_EQ(w.Rows("?List")[0][0], "D1");
        EXPECT_EQ(w.Value("?LOC:TotalPct"), "60.000");
        // 60 % allocated: Insert stays offered whatever the lock.
        EXPECT_TRUE(w.Enabled("?Insert"));
        for (const char* control : {"?LOC:UseTemplate", "?Change", "?Delete", "?ShowAll"})
            EXPECT_EQ(w.Enabled(control), c.unlocked) << control;
    });
    script.Press("?EXIT");
    // Where closing is tested, the first Exit brings a message to answer. In the other states that
    // Exit already closes the window, so further steps would have no window to act on.
    if (c.close_tested) {
        script.Answer(kButtonOk)
            .Check([this](const WindowView&) {
                // Completes the split behind the open window: 60 + 40 = 100 in group 1 and 100 in
                // group 2. The second Exit must therefore total the stored rows again to let the
                // window close.
                Split(1, "D2", "40", "40");
                Split(2, "P1", "100", "100");
            })
            .Press("?EXIT");
    }
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(
        h_.MessageTexts(),
        c.close_tested
            ? std::vector<std::string>{"Cost Center total amount isn't same with detail amount"}
            : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    States, CostCenterStateTest,
    ::testing::Values(StateCase{"new", true, true}, StateCase{"approved", false, false},
                      StateCase{"in approval", false, true}, StateCase{"posted", false, false},
                      StateCase{"void", false, false}, StateCase{"closed period", false, false}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "in approval"
        // becomes "in_approval".
        std::string name = info.param.state;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(CostCenterWindowTest, RightsHideAndDisableTheirControls) {
    // Access, Insert and ShowAll only: Change and Delete hidden, the template box disabled.
    CostCentreRights(cb::RightBit(1) | cb::RightBit(2) | cb::RightBit(7));
    // Both groups are full, so Exit needs no scripted answer, and Insert is disabled for lack of
    // room even though its right is granted.
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    h_.On("MT_CostCenter")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?Change"));
            EXPECT_TRUE(w.Hidden("?Delete"));
            EXPECT_FALSE(w.Enabled("?LOC:UseTemplate"));
            EXPECT_TRUE(w.Enabled("?ShowAll"));
            // 100 %: no more rows.
            EXPECT_FALSE(w.Enabled("?Insert"));
        })
        .Press("?EXIT");
    EXPECT_TRUE(RunWindow());
}

TEST_F(CostCenterWindowTest, TheRowFormKeepsEachShareWithinTheGroupsRoom) {
    Split(1, "D1", "60", "60");
    h_.On("MT_CostCenter")
        .Press("?Insert")
        .Check([this](const WindowView& w) {
            // Runs after the row form's script has ended: the stored row and the refreshed list
            // must both show the second share.
            EXPECT_EQ(Rows("SELECT count(*) FROM CATRCCDTL"), std::vector<std::string>{"2"});
            EXPECT_EQ(w.Rows("?List").size(), 2u);
        })
        .Press("?EXIT")
        .Answer(kButtonOk)
        .Check([this](const WindowView&) { Split(2, "P1", "100", "100"); })
        .Press("?EXIT");
    // Group 1 has 40 % left. 40.001 would make 100.001 and is refused, putting the earlier 0.000
    // back, while 40 fits exactly. Pressing Pct_ first switches the entry from amount to
    // percentage.
    h_.On("MT_CostCenterForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Added  (New)");
            EXPECT_EQ(w.Value("?CATC:CC_No"), "1");
        })
        // A closed cost centre is not taken.
        .Set("?CATC:CC_ID", "D3")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CATC:CC_ID"), ""); })
        .Set("?CATC:CC_ID", "D2")
        .Press("?CATC:Pct_")
        .Set("?CATC:Pct", "40.001")
        .Answer(kButtonOk)  // "Total Percentage is more than 100%"
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CATC:Pct"), "0.000"); })
        .Set("?CATC:Pct", "40")
        .Check([](const WindowView& w) {
            // 40 % of the line's 100 is 40, and 40 % of its 1,500,000 is 600,000.
            EXPECT_EQ(w.Value("?CATC:Amount"), "40.0000");
            EXPECT_EQ(w.Value("?CATC:Amount1"), "600,000.0000");
        })
        .Press("?OK");
    EXPECT_TRUE(RunWindow());
    // The row form's refusal comes before the window's message, which is due to group 2 still
    // being empty at the first Exit.
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{"Total Percentage is more than 100%",
                                        "Cost Center total amount isn't same with detail amount"}));
    // The fixture's Split leaves the last three amounts at zero; the row saved through the form
    // has them worked out.
    EXPECT_EQ(SplitRows(),
              (std::vector<std::string>{"1|D1|1|60|60|0|0|0", "1|D2|1|40|40|600000|600000|40",
                                        "2|P1|1|100|100|0|0|0"}));
}

TEST_F(CostCenterWindowTest, AmountRowsOfANegativeLineAreComparedBySize) {
    // Turns the line negative in all four amounts, so a share with the line's own sign is negative
    // too.
    Exec(
        "UPDATE CATRDTL SET Amount = -100, AmountCA = -1500000, Amount1 = -1500000, Amount2 = "
        "-100 WHERE CA_DetSys = 7");
    Split(1, "D1", "60", "-60");
    Split(2, "P1", "100", "-100");
    // The split adds up once the row is in: the window closes at once.
    h_.On("MT_CostCenter").Press("?Insert").Press("?EXIT");
    // With -60 taken, -41 would reach 101 in size against 100 and is refused; a plain signed
    // comparison would find -101 below the limit. The message speaks of percentage even though an
    // amount was entered.
    h_.On("MT_CostCenterForm")
        .Set("?CATC:CC_ID", "D2")
        .Set("?CATC:Amount", "-41")
        .Answer(kButtonOk)
        .Set("?CATC:Amount", "40")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CATC:Pct"), "-40.000"); })
        .Set("?CATC:Amount", "-40")
        .Check([](const WindowView& w) {
            // The percentage is the share over the line: -40 / -100 gives 40, while the 40 entered
            // before gave -40.
            EXPECT_EQ(w.Value("?CATC:Pct"), "40.000");
            EXPECT_EQ(w.Value("?CATC:Amount1"), "-600,000.0000");
        })
        .Press("?OK");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Total Percentage is more than 100%"});
    // The third field is 0 because the row was entered by amount; rows entered by percentage hold
    // 1.
    EXPECT_EQ(SplitRows()[1], "1|D2|0|40|-40|-600000|-600000|-40");
}

TEST_F(CostCenterWindowTest, ChangingARowCountsItsOwnShareAsRoom) {
    // The shares add up to 70, which leaves 30 free. The changed row's own 30 counts as free as
    // well, so 60 is the most it can take and 60.001 is refused.
    Split(1, "D1", "30", "30");
    Split(1, "D2", "40", "40");
    Split(2, "P1", "100", "100");
    h_.On("MT_CostCenter").ChooseRow("?List", 1).Press("?Change").Press("?EXIT");
    h_.On("MT_CostCenterForm")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Record Will Be Changed  (1)"); })
        .Set("?CATC:Pct", "60.001")
        .Answer(kButtonOk)
        .Set("?CATC:Pct", "60")
        .Press("?OK");
    EXPECT_TRUE(RunWindow());
    // The derived amounts follow the new share: 60 % of 1,500,000 is 900,000.
    EXPECT_EQ(SplitRows()[0], "1|D1|1|60|60|900000|900000|60");
}

TEST_F(CostCenterWindowTest, DeleteOfALockedVouchersRowNeedsTheLineFormsPermission) {
    State("approved");
    Split(1, "D1", "100", "100");
    // The refused case must run first: it leaves the row in place for the second pass, which
    // deletes it.
    for (const int permission : {0, 1}) {
        SCOPED_TRACE(permission);
        LeaveLine();
        // The row form is opened here without the allocation window, so the test itself fills in
        // the key of the row to delete and the current group.
        CATC.SiteID = "JKT";
        CATC.CATRSys = 1;
        CATC.CA_DetSys = 7;
        CATC.CC_No = 1;
        CATC.CC_ID = "D1";
        vCC.cc_no = 1;
        Glo.CCEditAllowed = static_cast<std::int16_t>(permission);
        GlobalRequest = DeleteRecord;
        // The question comes up outside any window's script. Without the permission a second
        // message, the refusal, follows the Yes and needs its own answer.
        h_.Outside().Answer(kButtonYes);
        if (permission == 0) h_.Outside().Answer(kButtonOk);
        ASSERT_TRUE(h_.Run([] { MT_CostCenterForm(); }));
        // The caller learns the outcome from GlobalResponse: a refused delete counts as cancelled,
        // although the user answered Yes.
        EXPECT_EQ(GlobalResponse, permission == 1 ? RequestCompleted : RequestCancelled);
        EXPECT_EQ(SplitRows().size(), permission == 1 ? 0u : 1u);
        // Used once: the next form of the thread starts without it.
        EXPECT_EQ(Glo.CCEditAllowed, 0);
    }
    // Both passes use the same harness, so the texts of the two runs stand in one list: question
    // and refusal, then the question alone.
    EXPECT_EQ(h_.MessageTexts(), (std::vector<std::string>{
                                     "Are you sure you want to delete the highlighted record?",
                                     " Cannot delete detail from approved transaction.",
                                     "Are you sure you want to delete the highlighted record?"}));
}

TEST_F(CostCenterWindowTest, TheWindowsRowFormNeverInheritsAPermission) {
    State("approved");
    Split(1, "D1", "60", "60");
    Glo.CCEditAllowed = 1;  // left by a line form
    // Insert stays enabled on an approved voucher, so it is the row form's OK that has to refuse.
    // Exit then closes at 60 %, since a split on an approved voucher is not tested for
    // completeness.
    h_.On("MT_CostCenter").Press("?Insert").Press("?EXIT");
    h_.On("MT_CostCenterForm")
        .Set("?CATC:CC_ID", "D2")
        .Set("?CATC:Amount", "40")
        .Press("?OK")
        .Answer(kButtonOk)  // "Cannot change detail from approved transaction."
        .Press("?Cancel");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Cannot change detail from approved transaction."});
    // The 40 would have fitted beside the 60, so the missing second row is due to the voucher's
    // state and not to lack of room.
    EXPECT_EQ(SplitRows().size(), 1u);
}

TEST_F(CostCenterWindowTest, ThePendingViewerShowsTheSplitAndEnablesNothing) {
    Split(1, "D1", "60", "60");
    h_.On("MT_PendingViewCostCenter")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?List").size(), 1u);
            EXPECT_EQ(w.Value("?LOC:TotalPct"), "60.000");
            for (const char* c : {"?Insert", "?Change", "?Delete"}) EXPECT_FALSE(w.Enabled(c)) << c;
            EXPECT_FALSE(w.Visible("?LOC:UseTemplate"));
        })
        .ChooseRow("?List:2", 2)
        .Check([](const WindowView& w) {
            // Group 2 is empty and has its whole share free, yet Insert stays disabled, as do the
            // other buttons after a change of group.
            EXPECT_EQ(w.Rows("?List").size(), 0u);
            for (const char* c : {"?Insert", "?Change", "?Delete"}) EXPECT_FALSE(w.Enabled(c)) << c;
        })
        .Press("?EXIT");  // an incomplete split does not keep a viewer open
    // RunWindow opens the allocation window, so the viewer is run directly and needs the same
    // LeaveLine call first.
    LeaveLine();
    EXPECT_TRUE(h_.Run([] { MT_PendingViewCostCenter(); }));
    EXPECT_TRUE(h_.MessageTexts().empty());
}

// Strips blanks at both ends, as the pictures may pad a number. Text of blanks alone gives an
// empty string; without that test substr would throw on npos. For "  60.00 " the first kept
// position is 2 and the last 6, so five characters remain.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The viewer shows the line's amounts, the rows' amounts and the group's total with the suite's
// amount picture: two decimals, or four when "CA_AmtFormat" is "4".
TEST_F(CostCenterWindowTest, ThePendingViewersAmountsFollowTheAmountFormat) {
    Split(1, "D1", "60", "60");
    struct Case {
        const char* format;
        const char *line, *row;
    };
    for (const Case& c : {Case{"2", "100.00", "60.00"}, Case{"4", "100.0000", "60.0000"}}) {
        SCOPED_TRACE(c.format);
        // Deleting before inserting leaves one value for the key, so the second pass replaces the
        // first one's format. The viewer must pick it up at its next opening in the same process.
        Exec("DELETE FROM QYCONFIG WHERE ConfigKey = 'CA_AmtFormat'");
        Exec(std::string("INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES "
                         "('CA_AmtFormat', 'G', 'G', '") +
             c.format + "')");
        // A new harness for each format keeps the scripts of the two passes apart.
        Harness h;
        h.On("MT_PendingViewCostCenter")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(Trimmed(w.Value("?CAT2:Amount")), c.line);
                EXPECT_EQ(Trimmed(w.Value("?LOC:TotalAmount")), c.row);
                ASSERT_EQ(w.Rows("?List").size(), 1u);
                // The fourth column holds the row's amount. The group has a single row, so its
                // total and that row show the same text.
                EXPECT_EQ(Trimmed(w.Rows("?List").at(0).at(3)), c.row);
            })
            .Press("?EXIT");
        LeaveLine();
        EXPECT_TRUE(h.Run([] { MT_PendingViewCostCenter(); }));
    }
}

}  // namespace
}  // namespace cb::test
