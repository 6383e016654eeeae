// The pending approval window over the cash receipt world of the voucher lists: CLERK's
// pending rows are voucher 1 (new, CLERK alone) and voucher 2 (BOSS approved first). The
// filter, the tests before an approval with their messages, the login's row as written, a
// changed approval set, Approve All, and the viewers' buttons.
#include "approval/mt_pending_approval.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "common/header_forms.h"
#include "platform/bruma/settings.h"
#include "platform/runtime/message.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

// Drives the pending approval window with scripted steps and checks what it lists and what it
// writes to CLERK's rows in CATRHDRAPPROVAL. Two suites run from tables of cases: one changes the
// data and checks which vouchers are listed, the other checks which message stops an approval.
// Other tests change the data while the window is open, from a Check step between the choice and
// the press, or cover Approve All, the order of the list and the viewer buttons. Steps queued with
// On take place during Run, so changes made before Run are there when the list loads.
class PendingApprovalTest : public VoucherListTest {
  public:
    PendingApprovalTest() : VoucherListTest("PendingApp") {}

    std::vector<std::string> PendingNumbers(const WindowView& w) {
        std::vector<std::string> out;
        for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(1));
        return out;
    }
    std::string TrNo(int sys) { return Header(sys, "TrNo"); }
    // Reads one column of CLERK's approval row. The approver is part of the condition because a
    // voucher can have a row for each approver, as voucher 2 has for BOSS and CLERK.
    std::string OwnRow(int sys, const std::string& column = "Approved") {
        return One("SELECT " + column +
                   " FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
                   std::to_string(sys) + " AND ApproverID = 'CLERK'");
    }
};

// One change to the data and the keys of the vouchers listed after it, in the order shown. The
// setup gets the fixture as its argument because the table of cases exists before any fixture
// does.
struct FilterCase {
    const char* what;
    std::function<void(PendingApprovalTest&)> setup;
    std::vector<int> shown;
};

class PendingFilter : public PendingApprovalTest,
                      public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PendingFilter, ListsOnlyTheRowsWhoseTurnHasCome) {
    const FilterCase& c = GetParam();
    c.setup(*this);
    // The cases hold keys, and the numbers are looked up here, because the database cannot be read
    // yet when the table of cases is built.
    std::vector<std::string> expected;
    for (int sys : c.shown) expected.push_back(TrNo(sys));
    h_.On("MT_PendingApproval")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(PendingNumbers(w), expected);
            EXPECT_EQ(w.Enabled("?APPROVE"), !expected.empty());
            EXPECT_EQ(w.Enabled("?APPROVEALL"), !expected.empty());
            // With nothing to choose, the detail lists must be empty and their buttons off. When
            // vouchers are listed, these four are not checked here.
            if (expected.empty()) {
                EXPECT_TRUE(w.Rows("?LIST:2").empty());
                EXPECT_TRUE(w.Rows("?LIST:3").empty());
                EXPECT_FALSE(w.Enabled("?COSTCENTER"));
                EXPECT_FALSE(w.Enabled("?PMTALLOCATION"));
            }
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
}

// GoogleTest accepts only letters, digits and underscores in the name of a case, so "another
// period" becomes another_period. The cast is needed because isalnum is undefined for a negative
// char.
std::string CaseName(const char* what) {
    std::string name;
    for (char ch : std::string(what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// Each case changes one thing against "as made", where both vouchers are listed. The site case
// moves a bound of the login and not the vouchers: with SITEID1 at K, site JKT falls outside,
// since J sorts before K.
const FilterCase kFilterCases[] = {
    {"as made", [](PendingApprovalTest&) {}, {1, 2}},
    {"void",
     [](PendingApprovalTest& t) { t.Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 1"); },
     {2}},
    {"approved",
     [](PendingApprovalTest& t) {
         t.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = 1");
     },
     {2}},
    {"another period",
     [](PendingApprovalTest& t) {
         // Only voucher 2 moves to the period before, so voucher 1 must stay listed.
         t.Exec("UPDATE CATRHDR SET PeriodID = PeriodID - 1 WHERE CATRSys = 2");
     },
     {1}},
    {"outside the sites", [](PendingApprovalTest&) { GLO.SITEID1 = "K"; }, {}},
    {"outside the entities", [](PendingApprovalTest&) { GLO.ENTITY2 = "A"; }, {}},
    // Voucher 2 by groups: CLERK's group follows BOSS's, whose row is open again.
    {"another approver's turn",
     [](PendingApprovalTest& t) {
         // BOSS's approval is what lets voucher 2 through in "as made". Taking it back and placing
         // BOSS in the earlier group makes CLERK wait.
         t.Exec(
             "UPDATE CATRHDRAPPROVAL SET Approved = 0, GroupNo = 1 WHERE CATRSys = 2 AND "
             "ApproverID = 'BOSS'");
         t.Exec(
             "UPDATE CATRHDRAPPROVAL SET GroupNo = 2 WHERE CATRSys = 2 AND ApproverID = "
             "'CLERK'");
     },
     {1}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PendingFilter, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(PendingApprovalTest, ShowsTheChosenVoucherAndCountsItsWindow) {
    // The counters outlive a single window, so they are set to zero first. Otherwise a count left
    // by an earlier test would spoil the 1 expected while the window is open.
    cb::bruma::ResetWindowBookkeeping();
    Exec("UPDATE CATRHDR SET HdrRemarks = 'stored now' WHERE CATRSys = 1");
    h_.On("MT_PendingApproval")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView& w) {
            EXPECT_NE(w.Title().find("Cash Pending Approval for User : CLERK / Carl Clerk"),
                      std::string::npos)
                << w.Title();
            EXPECT_EQ(w.Value("?LOC:DOCNAME"), "Cash Receipt");
            EXPECT_TRUE(w.Hidden("?CHECKS"));
            EXPECT_EQ(w.Value("?CAT4:HDRREMARKS"), "stored now");
            EXPECT_FALSE(w.Rows("?LIST:2").empty());
            EXPECT_FALSE(w.Rows("?LIST:3").empty());
            EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window, 1);
            EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_pend_approval, 1);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window, 0);
    EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_pend_approval, 0);
}

// The messages are listed in the order they appear, and each is answered with OK. The last field
// is the Approved value of CLERK's row on voucher 1 after the run, as the text a query returns.
struct ChainCase {
    const char* what;
    std::function<void(PendingApprovalTest&)> setup;
    std::vector<std::string> messages;
    const char* own_row;
};

class PendingChain : public PendingApprovalTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PendingChain, ApprovesTheLoginsRowOrRefusesWithItsStep) {
    const ChainCase& c = GetParam();
    c.setup(*this);
    auto w = h_.On("MT_PendingApproval");
    w.ChooseRow("?LIST", 1).Press("?APPROVE");
    // One answer is queued for each expected message. The passing case queues none, and its list
    // of messages must then be empty.
    for (std::size_t i = 0; i < c.messages.size(); ++i) w.Answer(cb::kButtonOk);
    w.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    EXPECT_EQ(OwnRow(1), c.own_row);
    // Turned into a string first, because comparing two char pointers would compare addresses and
    // not text.
    if (std::string(c.own_row) == "1") {
        EXPECT_EQ(OwnRow(1, "ApprovedDate"), cb::Date::Today().ToIso());
        EXPECT_EQ(Header(1, "Approved"), "1");  // derived by the database: CLERK alone
        EXPECT_EQ(OwnRow(2), "0");              // the other pending voucher untouched
    }
}

// Each refusal breaks one rule of voucher 1, so the message tells which step stopped it, and the
// approval row must stay at 0. A number that starts with a colon, such as :77, counts as
// temporary.
const ChainCase kChainCases[] = {
    {"passes", [](PendingApprovalTest&) {}, {}, "1"},
    {"temporary number",
     [](PendingApprovalTest& t) { t.Exec("UPDATE CATRHDR SET TrNo = ':77' WHERE CATRSys = 1"); },
     {"Cannot approve document with malformed transaction number (:nnn...)."},
     "0"},
    {"no lines",
     [](PendingApprovalTest& t) { t.Exec("DELETE FROM CATRDTL WHERE CATRSys = 1"); },
     {"Access Denied !|Transaction detail is empty."},
     "0"},
    {"a line without account",
     [](PendingApprovalTest& t) { t.Exec("UPDATE CATRDTL SET COAID = 0 WHERE CATRSys = 1"); },
     {"Access denied !|One or more detail(s) has no COA ID."},
     "0"},
    {"negative amount",
     [](PendingApprovalTest& t) { t.Exec("UPDATE CATRHDR SET Amount = -5 WHERE CATRSys = 1"); },
     {"Cannot approve document with negative amount."},
     "0"},
    {"placeholder cost centre",
     [](PendingApprovalTest& t) {
         t.Exec(
             "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, "
             "Amount, AmountCA, Amount1, Amount2) SELECT SiteID, CATRSys, CA_DetSys, 9, '0', 0, "
             "0, 0, 0, 0, 0 FROM CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 1");
     },
     {"Cannot approve transaction with default \"0\" cost center number."},
     "0"},
    {"advance without employee",
     [](PendingApprovalTest& t) {
         // The three columns are set together: the empty EmployeeID is refused here on a document
         // of type 2 with Advance_ set.
         t.Exec(
             "UPDATE CATRHDR SET DocType = '2', Advance_ = 1, EmployeeID = '' WHERE CATRSys = "
             "1");
     },
     {"Cannot approve document with empty EmployeeID."},
     "0"},
};

INSTANTIATE_TEST_SUITE_P(Steps, PendingChain, ::testing::ValuesIn(kChainCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(PendingApprovalTest, AChangedApprovalSetAsksToApproveAgain) {
    // The deletion has to run inside the script. Done before Run, it would already be in place
    // when the voucher is chosen, and a change after the choice would go untested.
    h_.On("MT_PendingApproval")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView&) {
            // Another workstation takes the voucher's type out of its set after the choice.
            Exec("DELETE FROM QYAPPROVALSETDTL");
        })
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Approval list changed, Please approve again!"});
    EXPECT_EQ(OwnRow(1), "0");
}

// Here the approval row still exists and is still open, but it has changed hands. The press must
// not approve BOSS's step in CLERK's name, and it gives the same message as a changed set.
TEST_F(PendingApprovalTest, ARowNoLongerTheLoginsIsNotApproved) {
    h_.On("MT_PendingApproval")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView&) {
            // Rebuilt meanwhile: CLERK's step now belongs to BOSS.
            Exec(
                "UPDATE CATRHDRAPPROVAL SET ApproverID = 'BOSS' WHERE CATRSys = 1 AND "
                "ApproverID = 'CLERK'");
        })
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Approval list changed, Please approve again!"});
    // OwnRow would find nothing now that the approver is BOSS, so the row is read by voucher
    // alone. Voucher 1 has just this one.
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE CATRSys = 1"), "0");
}

TEST_F(PendingApprovalTest, APeriodClosedAfterOpeningTakesNoApproval) {
    h_.On("MT_PendingApproval")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView&) {
            // The period was open when the window loaded, so the presses below show that its
            // status is read again at that moment and not remembered.
            Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " +
                 std::to_string(GLO.CURRENTPERIOD));
        })
        .Press("?APPROVE")
        .Press("?APPROVEALL")
        .Press("?EXIT");
    // No answer is queued, because both buttons are expected to do nothing and show no message.
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(OwnRow(1), "0");
    EXPECT_EQ(OwnRow(2), "0");
}

TEST_F(PendingApprovalTest, ApproveAllTakesWhatPassesAndKeepsTheRefused) {
    // The Approve button would answer this voucher with the empty detail message. Approve All
    // passes over it in silence, still approves voucher 1 and leaves voucher 2 in the list.
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 2");  // refused: no lines
    h_.On("MT_PendingApproval")
        .Press("?APPROVEALL")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(PendingNumbers(w), std::vector<std::string>{TrNo(2)});
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(OwnRow(1), "1");
    EXPECT_EQ(OwnRow(2), "0");
}

TEST_F(PendingApprovalTest, ApproveAllFollowsTheSearch) {
    // Sorted by number, a number's start finds only its voucher; a percent sign leads the
    // pattern as typed.
    struct Case {
        std::string typed;
        std::vector<int> approved;
    };
    const std::string two = TrNo(2);
    // The second search swaps the first character for a percent sign, so a number ABC2 would be
    // typed as %BC2. NOSUCH matches no voucher, and Approve All must then approve nothing and not
    // fall back to the full list.
    const Case cases[] = {{two, {2}}, {"%" + two.substr(1), {2}}, {"NOSUCH", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An earlier case may have approved voucher 2, so both of CLERK's rows are opened again.
        // Without this, a later case would start with fewer pending vouchers.
        Exec(
            "UPDATE CATRHDRAPPROVAL SET Approved = 0, ApprovedDate = NULL WHERE CATRSys IN (1, 2)"
            " AND ApproverID = 'CLERK'");
        Harness h;
        // The click on the second header comes before the typing, because the list opens by date
        // and the search has to run on the number.
        h.On("MT_PendingApproval")
            .ClickHeader("?LIST", 2)
            .Set("?LOCATOR", c.typed)
            .Press("?APPROVEALL")
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_PendingApproval));
        for (int sys : {1, 2}) {
            const bool expected =
                std::find(c.approved.begin(), c.approved.end(), sys) != c.approved.end();
            EXPECT_EQ(OwnRow(sys), expected ? "1" : "0") << sys;
        }
    }
}

// The list opens by date (the voucher's key among equal dates); a click on the Date header
// reverses it, a second one puts it back.
TEST_F(PendingApprovalTest, TheDateHeaderOrdersByDate) {
    // The early date puts voucher 2 ahead of voucher 1, against the order of their keys, so a list
    // sorted by key alone would fail.
    Exec("UPDATE CATRHDR SET TrDate = '2000-01-01' WHERE CATRSys = 2");
    const std::vector<std::string> by_date{TrNo(2), TrNo(1)};
    const std::vector<std::string> reversed{TrNo(1), TrNo(2)};
    h_.On("MT_PendingApproval")
        .Check([&](const WindowView& w) { EXPECT_EQ(PendingNumbers(w), by_date); })
        .ClickHeader("?LIST", 1)
        .Check([&](const WindowView& w) { EXPECT_EQ(PendingNumbers(w), reversed); })
        .ClickHeader("?LIST", 1)
        .Check([&](const WindowView& w) { EXPECT_EQ(PendingNumbers(w), by_date); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
}

TEST_F(PendingApprovalTest, ViewerButtonsWaitForTheirWindows) {
    // The registered windows are shared with the other tests, so the present procedure is kept and
    // put back after each change.
    const cb::HeaderFormProcedure kept = cb::ListWindow("MT_PendingViewAllocation");
    cb::RegisterListWindow("MT_PendingViewAllocation", {});
    // Set for every account, so the chosen line's account gives no reason to disable the button.
    // Whether the window is registered is then the only difference between the two runs.
    Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1");
    h_.On("MT_PendingApproval")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView& w) {
            EXPECT_FALSE(w.Enabled("?PMTALLOCATION"));
            EXPECT_EQ(w.Control("?PMTALLOCATION").tip, "This window is not available yet.");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_PendingApproval));
    cb::RegisterListWindow("MT_PendingViewAllocation", kept);

    bool opened = false;
    // The procedure refers to a local variable, so it must be replaced before the test returns. A
    // later call would otherwise write to a variable that no longer exists.
    cb::RegisterListWindow("MT_PendingViewAllocation", [&] { opened = true; });
    Harness again;
    again.On("MT_PendingApproval")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView& w) { EXPECT_TRUE(w.Enabled("?PMTALLOCATION")); })
        .Press("?PMTALLOCATION")
        .Press("?EXIT");
    ASSERT_TRUE(again.Run(MT_PendingApproval));
    cb::RegisterListWindow("MT_PendingViewAllocation", kept);
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace cb::test
