// The advance settlement list driven as a user drives it, over the voucher list fixture's six
// vouchers made settlements: the buttons each state leaves usable (decided by Approved first),
// the period rules that hold Change No and Void too, the approve icon for any Approved other
// than 0, the approval's voucher tests (no sign test, the allocation among them only), post and
// unpost, and the print of report 2000010.
#include "settlement/mt_cash_settle.h"

#include <cctype>
#include <functional>

#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

// Drives the advance settlement list through scripted windows: a test prepares rows with SQL,
// scripts key presses and checks on h_, and h_.Run then opens the list and plays the script. The
// base fixture fills the database first, and SetUp then turns its vouchers into settlements, so
// each later change works on that state. The parameterised suites read tables of button states,
// held periods and approval outcomes. The remaining tests follow one settlement through posting
// and printing, comparing the window, the messages shown and the stored rows.
class MTCashSettle : public VoucherListTest {
  protected:
    MTCashSettle() : VoucherListTest("CashSettle", true) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        Exec("UPDATE CATRHDR SET DocType = '9'");
    }
    // The assignment is pasted into the SQL as the SET part, so it must be a complete "column =
    // value". GLO.CURRENTPERIOD is read at the call, which is why this belongs after SetUp.
    void SetPeriod(const std::string& assignment) {
        Exec("UPDATE QYPERIOD SET " + assignment +
             " WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
    }
};

TEST_F(MTCashSettle, ListsTheSettlementsWithTheApproveIconForAnyApprovedValue) {
    Exec("UPDATE CATRHDR SET Approved = 2 WHERE CATRSys = 1");
    // Voucher 6 leaves the settlement type, so the list must show 1 to 5 only; this proves the
    // filter on DocType.
    Exec("UPDATE CATRHDR SET DocType = '2' WHERE CATRSys = 6");
    std::vector<std::string> expected;
    // The numbers are compared as an ordered list, so a different sort order fails as well as a
    // missing row.
    for (int sys : {1, 2, 3, 4, 5}) expected.push_back(Header(sys, "TrNo"));
    h_.On("MT_CashSettle")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Advance Settlement");
            EXPECT_EQ(Numbers(w), expected);
            // V, P, Pr, A: Approved 2 shows the approve icon.
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(3).icon, 3);
            EXPECT_EQ(w.Text("?BUTTON15"), "Hdr Re&marks");
        })
        .ChooseTab("?SHEET1", 2)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Rows("?LIST").empty()); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
}

// One selected voucher and the buttons it must leave usable. The row counts from 1 within the
// chosen tab, and the caption is checked even where the Post button is disabled. The cases fill
// the fields by position, so swapping two of the bool fields would still compile and silently
// change what every case expects.
struct StateCase {
    const char* state;
    // Takes the base fixture by reference because the case table is built outside any test; it
    // runs in the test body, after SetUp.
    std::function<void(VoucherListTest&)> setup;
    int row;
    int tab;
    bool approve, post, void_, change_no, remarks, print;
    const char* post_caption;
};

class MTCashSettleStates : public MTCashSettle, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MTCashSettleStates, ButtonsFollowTheSelectedSettlementsState) {
    const StateCase& c = GetParam();
    // The data must be changed before Run opens the list, otherwise the window would show the
    // untouched voucher.
    c.setup(*this);
    auto list = h_.On("MT_CashSettle");
    // The tab comes before the row because the row number counts within that tab's list. The
    // system generated case needs it: once its types are flagged, its vouchers are looked for on
    // the second tab, which is empty otherwise.
    if (c.tab == 2) list.ChooseTab("?SHEET1", 2);
    list.ChooseRow("?LIST", c.row)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
            EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            EXPECT_EQ(w.Text("?POSTED"), c.post_caption);
            EXPECT_EQ(w.Enabled("?VOID"), c.void_);
            EXPECT_EQ(w.Enabled("?CHANGETRNO"), c.change_no);
            EXPECT_EQ(w.Enabled("?BUTTON15"), c.remarks);
            EXPECT_EQ(w.Enabled("?PRINT"), c.print);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
}

// The six flags run approve, post, void, change number, remarks, print. The approved settlement in
// row 3, for instance, has false, true, false, false, true, true: it can be posted, remarked and
// printed, but not approved again, voided or renumbered. The closed period case takes the same row
// and loses post and remarks as well, leaving only print.
const StateCase kStateCases[] = {
    {"new", [](VoucherListTest&) {}, 1, 1, true, false, true, true, true, true, "&Post"},
    {"in approval", [](VoucherListTest&) {}, 2, 1, true, false, false, false, true, true, "&Post"},
    {"approved", [](VoucherListTest&) {}, 3, 1, false, true, false, false, true, true, "&Post"},
    {"posted", [](VoucherListTest&) {}, 4, 1, false, true, false, false, false, true, "&Unpost"},
    {"void", [](VoucherListTest&) {}, 5, 1, false, false, false, false, false, false, "&Post"},
    // Posted but not approved: Posted is not asked, the voucher is an open one (the other
    // lists would offer Unpost).
    {"posted without approval",
     [](VoucherListTest& t) { t.Exec("UPDATE CATRHDR SET Posted = 1 WHERE CATRSys = 1"); }, 1, 1,
     false, false, true, true, true, true, "&Post"},
    {"system generated", [](VoucherListTest& t) { t.Exec("UPDATE CATRTYPE SET System_ = 1"); }, 3,
     2, false, false, false, false, false, true, "&Post"},
    {"closed period",
     [](VoucherListTest& t) {
         // Written out instead of calling SetPeriod, which is protected in a derived class and out
         // of reach through the base reference. The period number is read when the case runs, not
         // when the table is built.
         t.Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " +
                std::to_string(GLO.CURRENTPERIOD));
     },
     3, 1, false, false, false, false, false, true, "&Post"},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// Blanks are dropped, so "in approval" becomes "inapproval", and two states must still differ
// after that.
INSTANTIATE_TEST_SUITE_P(Cases, MTCashSettleStates, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             std::string name;
                             for (const char* p = info.param.state; *p; ++p) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The parameter pairs a SET assignment for the current period with its kind: 0 for a starting
// period, 1 for a closed one.
class MTCashSettlePeriod : public MTCashSettle,
                           public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// A starting period holds Insert, Change and Delete, a closed one Insert, Delete and Post; the
// settlement list holds Change No and Void in both.
TEST_P(MTCashSettlePeriod, AStartingOrClosedPeriodHoldsChangeNoAndVoidToo) {
    const auto [assignment, kind] = GetParam();
    SetPeriod(assignment);
    std::vector<const char*> held = {"?INSERT", "?DELETE", "?CHANGETRNO", "?VOID"};
    // Only this entry depends on the kind: "CAStatus = 2" with kind 1 adds Post to the four common
    // controls, while the starting period adds Change. No row is chosen, so the checks read the
    // state the window opens with.
    held.push_back(kind == 0 ? "?CHANGE" : "?POSTED");
    h_.On("MT_CashSettle")
        .Check([&](const WindowView& w) {
            for (const char* control : held) EXPECT_TRUE(w.Disabled(control)) << control;
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
}

// Both CAStatus values, 1 and 2, must hold the same buttons.
INSTANTIATE_TEST_SUITE_P(Periods, MTCashSettlePeriod,
                         ::testing::Values(std::pair{"StartingPeriod_ = 1", 0},
                                           std::pair{"CAStatus = 1", 1},
                                           std::pair{"CAStatus = 2", 1}));

// The sys value serves both as the voucher key and as the row to choose, which works while the
// list shows the vouchers in key order. An empty messages list means that approval must pass
// without any message.
struct ApproveCase {
    const char* what;
    int sys;
    std::function<void(VoucherListTest&)> setup;
    std::vector<std::string> messages;
    const char* own_row_approved;
};

class MTCashSettleApprove : public MTCashSettle,
                            public ::testing::WithParamInterface<ApproveCase> {};

TEST_P(MTCashSettleApprove, ApprovesTheLoginsStepOrRefusesWithItsMessage) {
    const ApproveCase& c = GetParam();
    c.setup(*this);
    auto list = h_.On("MT_CashSettle");
    list.ChooseRow("?LIST", c.sys).Press("?APPROVE");
    // One OK is scripted for each expected message, since each message box waits for its answer
    // before the script can go on to Exit.
    for (std::size_t i = 0; i < c.messages.size(); ++i) list.Answer(cb::kButtonOk);
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    // Reads the login's own approver row and not the header, because a case may set the header's
    // Approved itself beforehand.
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
                  std::to_string(c.sys) + " AND ApproverID = 'CLERK'"),
              c.own_row_approved);
}

const ApproveCase kApproveCases[] = {
    {"negative total passes",
     1,
     [](VoucherListTest& t) { t.Exec("UPDATE CATRHDR SET Amount = -1 WHERE CATRSys = 1"); },
     {},
     "1"},
    {"malformed number",
     1,
     [](VoucherListTest& t) { t.Exec("UPDATE CATRHDR SET TrNo = ':0001' WHERE CATRSys = 1"); },
     {"Cannot approve document with malformed transaction number (:nnn...)."},
     "0"},
    {"not fully allocated",
     1,
     [](VoucherListTest& t) {
         // Flagging this contra account list is what brings the allocation test into play for
         // voucher 1. The last case sets the same flag and still passes, because its header is
         // already approved.
         t.Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1 WHERE ListID = 'REVENUE'");
     },
     {"Access Denied !|Amount is not fully allocated."},
     "0"},
    // The header approved already (as the database may mark it): the voucher tests, the
    // allocation among them, are not made.
    {"allocation not asked of an approved header",
     1,
     [](VoucherListTest& t) {
         t.Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1 WHERE ListID = 'REVENUE'");
         t.Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 1");
     },
     {},
     "1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MTCashSettleApprove, ::testing::ValuesIn(kApproveCases),
                         [](const ::testing::TestParamInfo<ApproveCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The batch and its user row are needed so that the posting window has a batch to offer CLERK.
TEST_F(MTCashSettle, PostAndUnpostAnApprovedSettlement) {
    Exec("INSERT INTO GLBATCH (BatchID, Description) VALUES ('B1', 'Daily batch')");
    Exec("INSERT INTO GLBATCHUSERS (BatchID, LoginID) VALUES ('B1', 'CLERK')");
    const std::string no = Header(3, "TrNo");
    auto list = h_.On("MT_CashSettle");
    list.ChooseRow("?LIST", 3).Press("?POSTED");
    // Scripted separately under its own window name; it is played when Post opens that window,
    // before the list's next check.
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    // Runs between the two presses of the same button: the journal exists under the settlement's
    // number and the caption has turned, so the next press unposts.
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(Header(3, "Posted"), "1");
            EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + no + "'"), "1");
        })
        .Press("?POSTED")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(Header(3, "Posted"), "0");
    // The count goes from 1 back to 0, so unposting removes the journal header and does not merely
    // reset the flag.
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + no + "'"), "0");
}

TEST_F(MTCashSettle, PostWithoutAClosingRateInThePreviousPeriodIsRefused) {
    // Without a WHERE the change reaches every period, so whichever one counts as the previous has
    // no closing rate.
    Exec("UPDATE QYPERIOD SET ClosingRateID = 0, StartingPeriod_ = 0");
    h_.On("MT_CashSettle")
        .ChooseRow("?LIST", 3)
        .Press("?POSTED")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"There is no closing rate in previous period."});
    EXPECT_EQ(Header(3, "Posted"), "0");
}

class MTCashSettlePrint : public MTCashSettle {
  protected:
    void SetUp() override {
        MTCashSettle::SetUp();
        // The report definition and its index are copied before the test body runs, so that Print
        // finds them in the test's folder.
        folder_.CopyShipped("2000010.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

TEST_F(MTCashSettlePrint, PrintRendersReport2000010OfTheChosenSettlement) {
    Exec("UPDATE CATRHDR SET EmployeeID = 'EMP001', AdvanceNo = 'CD-ADV-1' WHERE CATRSys = 1");
    const std::string no = Header(1, "TrNo");
    h_.On("MT_CashSettle").ChooseRow("?LIST", 1).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashSettle));
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    EXPECT_EQ(Header(1, "Printed"), "1");
    const auto printed = h_.Printed();
    // Stops the test here if nothing was printed, since the next lines index the first document.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Advance Settlement");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "check");
    for (const std::string& expected :
         {no, std::string("EMP001"), std::string("CD-ADV-1"), std::string("Advance Settlement")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // Another settlement's number must be absent, which shows that the print is limited to the
    // chosen one.
    EXPECT_EQ(text.find(Header(4, "TrNo")), std::string::npos);
}

}  // namespace
}  // namespace cb::test
