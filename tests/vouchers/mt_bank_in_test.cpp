// The bank receipt list driven as a user drives it, over the demo company's bank receipts (one
// approved by both groups, one new, one in approval, one posted, one posted and reconciled,
// one void): what it lists and shows, the buttons each state leaves usable, the rights in the
// bank list's own order, the surety bond buttons, approval in the group order of the bank
// receipts' set, posting, unposting, voiding and printing.
#include "vouchers/mt_bank_in.h"

#include <map>

#include "common/header_forms.h"
#include "common/rights.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/window_manager.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"

namespace cb::test {
namespace {

// The low 17 bits set, which is the full set of rights. Tests that need a missing right clear its
// bit with & ~cb::RightBit(slot) and log in again.
constexpr std::uint32_t kAllBankRights = 0x1FFFF;  // slots 1 to 17
// Column indexes count from 0, as BankNumbers and the checks pass them straight to at(), which
// throws if a row has fewer columns.
constexpr std::size_t kNoColumn = 8;
constexpr std::size_t kRemarksColumn = 13;

// Strips spaces only, so tabs stay. A blank or empty string returns early, because substr with
// npos as its start would throw. For two spaces before "900,000.00", first is 2 and the last
// character is at 11, so 11 - 2 + 1 = 10 characters are kept.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Shared ground for the bank list tests. Tests name a demo receipt by its state: Sys turns the
// state into the key for database checks, and Row turns that key into the list position for
// ChooseRow. Header, One and Exec then read or change the tables directly, so what the window
// shows and what is stored are checked separately.
class MTBankIn : public VoucherListTest {
  protected:
    MTBankIn() : VoucherListTest("BankReceipt", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        // Each test starts with all the rights. The tests about rights log in again with fewer
        // before they open the list.
        LogIn(kAllBankRights);
    }
    // The demo bank receipt of that state, by its remark.
    int Sys(const std::string& state) {
        // A state that is not in this map makes at() throw. The lookup goes by the remark text, so
        // a test that changes a receipt's remark must take its key and row first.
        static const std::map<std::string, std::string> kRemarks = {
            {"approved", "Payment of INV-0002 (approved)"},
            {"new", "Takings of the week (new)"},
            {"in approval", "Payment of INV-0001 (in approval)"},
            {"posted", "Interest of the month (posted)"},
            {"reconciled", "Branch transfer (reconciled)"},
            {"void", "Payment of INV-0003 (void)"}};
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE DocType = '3' AND HdrRemarks = '" +
                             kRemarks.at(state) + "'"));
    }
    // Its row in the list (1-based), found by its number among the rows the list shows.
    static int RowOf(const WindowView& w, const std::string& no) {
        const auto numbers = BankNumbers(w);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] == no) return static_cast<int>(i + 1);
        }
        return 0;
    }
    // Keeps the order of the shown rows, so comparing the result with an ordered query proves the
    // sort order as well as the content.
    static std::vector<std::string> BankNumbers(const WindowView& w) {
        std::vector<std::string> out;
        for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(kNoColumn));
        return out;
    }
    // The list's row of that state: the demo rows come in key order.
    int Row(const std::string& state) {
        // Counts the receipts of non-system types whose key is not above this one; the third
        // smallest key gives 3. System types are left out because they are listed on the second
        // tab. The result is 1-based for ChooseRow, so checks that index the rows subtract 1. It
        // holds only while the first tab is in key order.
        const int sys = Sys(state);
        return std::stoi(
            One("SELECT count(*) FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType WHERE "
                "t.System_ = 0 AND h.DocType = '3' AND h.CATRSys <= " +
                std::to_string(sys)));
    }
    // One approver's own mark on the receipt. It differs from Approved in CATRHDR, which stays 0
    // until the approvals are complete, so the approval tests read both.
    std::string Approval(int sys, const std::string& login) {
        return One("SELECT Approved FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
                   std::to_string(sys) + " AND ApproverID = '" + login + "'");
    }
    // Links the login CLERK to the batch DEMO, so that there is a batch to choose when posting.
    // The NOT EXISTS test makes a repeated call harmless, as no second row is added.
    void AddBatch() {
        Exec(
            "INSERT INTO GLBATCHUSERS (BatchID, LoginID) SELECT 'DEMO', 'CLERK' WHERE NOT EXISTS"
            " (SELECT 1 FROM GLBATCHUSERS WHERE BatchID = 'DEMO' AND LoginID = 'CLERK')");
    }
};

TEST_F(MTBankIn, ListsTheBankReceiptsWithTheirIconsAndRemarks) {
    // The expected numbers come from the database and not from literals, in key order. The whole
    // vector is compared with the list, so a missing, extra or misplaced row fails.
    std::vector<std::string> expected;
    {
        cb::db::Rows rows;
        ASSERT_TRUE(
            db_.db()
                .Query("SELECT h.TrNo FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType "
                       "WHERE t.System_ = 0 AND h.DocType = '3' ORDER BY h.CATRSys",
                       {}, rows)
                .ok());
        for (const auto& r : rows.rows) expected.push_back(std::get<std::string>(r[0]));
    }
    // Without this count, a query that found nothing would match an empty list and the test would
    // prove nothing.
    ASSERT_EQ(expected.size(), 7u);  // the demo bond's bank receipt among them
    // The same query for the system types, which must appear on the second tab and not on the
    // first.
    std::vector<std::string> system;
    {
        cb::db::Rows rows;
        ASSERT_TRUE(
            db_.db()
                .Query("SELECT h.TrNo FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType "
                       "WHERE t.System_ = 1 AND h.DocType = '3' ORDER BY h.CATRSys",
                       {}, rows)
                .ok());
        for (const auto& r : rows.rows) system.push_back(std::get<std::string>(r[0]));
    }
    ASSERT_EQ(system.size(), 2u);
    const int reconciled = Row("reconciled");
    const int void_row = Row("void");
    // On and the calls chained to it only queue steps; they are carried out when Run opens the
    // window. Locals captured by reference here must therefore live until Run returns.
    h_.On("MT_BankIn")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Bank Receipt");
            EXPECT_EQ(BankNumbers(w), expected);
            const auto& rows = w.Control("?LIST").rows;
            // R, V, P, Pr, A
            const std::vector<int> reconciled_icons{3, 0, 3, 0, 3};
            // The void receipt has an icon value in the second cell alone, even where the
            // reconciled one has 3. A void row must not show marks of another state beside its
            // own.
            const std::vector<int> void_icons{0, 2, 0, 0, 0};
            // The index is streamed into both messages so that a failure tells which of the five
            // icon cells is wrong.
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(rows.at(reconciled - 1).cells.at(i).icon, reconciled_icons[i]) << i;
                EXPECT_EQ(rows.at(void_row - 1).cells.at(i).icon, void_icons[i]) << i;
            }
            EXPECT_EQ(w.Rows("?LIST").at(reconciled - 1).at(kRemarksColumn),
                      "Branch transfer (reconciled)");
            // The amount is compared without its surrounding spaces, so padding in the column does
            // not matter.
            EXPECT_EQ(cb::test::Trim(w.Rows("?LIST").at(reconciled - 1).at(12)), "900,000.00");
            EXPECT_EQ(w.Text("?BUTTON15"), "Hdr Re&marks");
        })
        // The second tab: the demo's system-generated bank receipts alone.
        .ChooseTab("?SHEET1", 2)
        .Check([&](const WindowView& w) { EXPECT_EQ(BankNumbers(w), system); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
}

TEST_F(MTBankIn, ButtonsFollowTheSelectedReceiptsState) {
    struct Case {
        const char* state;
        bool approve, post, void_, change_no, remarks, print;
        const char* post_caption;
    };
    // Only the new receipt can be voided or renumbered; once a group has approved, both are off. A
    // posted receipt keeps the post button but with the caption changed to Unpost, and reconciling
    // alters none of these buttons. A void receipt loses all six.
    const Case cases[] = {
        {"approved", false, true, false, false, true, true, "&Post"},
        {"new", true, false, true, true, true, true, "&Post"},
        {"in approval", true, false, false, false, true, true, "&Post"},
        {"posted", false, true, false, false, false, true, "&Unpost"},
        {"reconciled", false, true, false, false, false, true, "&Unpost"},
        {"void", false, false, false, false, false, false, "&Post"},
    };
    auto list = h_.On("MT_BankIn");
    for (const Case& c : cases) {
        // All the states are visited in one run of the window, so a button left over from the row
        // before shows up as a failure. The check holds its own copy of the case, since it is
        // carried out after this loop has ended.
        list.ChooseRow("?LIST", Row(c.state)).Check([c](const WindowView& w) {
            SCOPED_TRACE(c.state);
            EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
            EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            EXPECT_EQ(w.Text("?POSTED"), c.post_caption);
            EXPECT_EQ(w.Enabled("?VOID"), c.void_);
            EXPECT_EQ(w.Enabled("?CHANGETRNO"), c.change_no);
            EXPECT_EQ(w.Enabled("?BUTTON15"), c.remarks);
            EXPECT_EQ(w.Enabled("?PRINT"), c.print);
            // Preview and Insert do not depend on the state: they stay usable even on the void
            // receipt, where Print is disabled.
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
            EXPECT_TRUE(w.Enabled("?INSERT"));
        });
    }
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
}

// A posted receipt whose header is no longer approved offers no Unpost on the bank list.
TEST_F(MTBankIn, APostedReceiptThatIsNotApprovedOffersNoUnpost) {
    const int sys = Sys("posted");
    // Changed before the window opens, so the list reads the altered header from the start.
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = " + std::to_string(sys));
    // Makes sure the update reached the row; otherwise the check below would be looking at an
    // ordinary posted receipt.
    ASSERT_EQ(Header(sys, "Approved"), "0");
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", Row("posted"))
        .Check([](const WindowView& w) {
            // With the header approved, the same row has this button enabled as Unpost, so the
            // cleared flag alone makes the difference.
            EXPECT_TRUE(w.Disabled("?POSTED"));
            EXPECT_TRUE(w.Disabled("?VOID"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
}

TEST_F(MTBankIn, EachRightGovernsItsControlInTheBankListsOrder) {
    struct Case {
        int slot;
        const char* control;
        bool hidden;  // else disabled
    };
    // Losing the right to insert, change or delete greys the control, while losing one of the
    // other rights listed here removes it from view. Slots 6 and 7 act in combination with other
    // conditions and are covered by the next test.
    const Case cases[] = {
        {2, "?INSERT", false},       {3, "?CHANGE", false},   {4, "?DELETE", false},
        {5, "?POSTED", true},        {9, "?VOID", true},      {11, "?BUTTON15", true},
        {12, "?APPROVE", true},      {13, "?PREVIEW", true},  {14, "?BB", true},
        {15, "?GROUPREPRINT", true}, {17, "?VOIDBOND", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Exactly one right is taken away per pass, so whatever changes in the window can be put
        // down to that slot.
        LogIn(kAllBankRights & ~cb::RightBit(c.slot));
        // A harness of its own for each pass, so no queued steps or recorded messages carry over
        // from the pass before.
        Harness h;
        h.On("MT_BankIn")
            .ChooseRow("?LIST", 2)
            .Check([&](const WindowView& w) {
                if (c.hidden) {
                    EXPECT_TRUE(w.Hidden(c.control));
                } else {
                    EXPECT_TRUE(w.Disabled(c.control));
                }
                // The right of the slot beside it still counts: the order is the bank list's.
                for (const Case& other : cases) {
                    // The other controls are only required not to be hidden. They may well be
                    // disabled for other reasons, such as the state of the chosen row or a bond
                    // window that is not registered.
                    if (other.slot != c.slot) {
                        EXPECT_FALSE(w.Hidden(other.control)) << other.control;
                    }
                }
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_BankIn));
    }
}

TEST_F(MTBankIn, PrintGroupAndChangeNoFollowTheRightsAndTheUser) {
    struct Case {
        const char* what;
        std::uint32_t removed;
        const char* group;
        bool group1, change_no;
    };
    // Losing slot 15 alone leaves ?GROUP1 in view; losing 7 and 15 together hides it. Slot 6 works
    // the other way round from the rest: holding it takes Change No away. Change No therefore
    // needs both the right group and the absence of slot 6, and the fourth case is the only one
    // that meets both. Its group is written "ChangeNo", so that mixed-case spelling has to be
    // accepted.
    const Case cases[] = {
        {"neither print nor reprint", cb::RightBit(7) | cb::RightBit(15), "", false, false},
        {"print only", cb::RightBit(15), "", true, false},
        {"CHANGENO group holding Restrict ChangeNo", 0, "changeno", true, false},
        {"CHANGENO group without Restrict ChangeNo", cb::RightBit(6), "ChangeNo", true, true},
        {"other group without Restrict ChangeNo", cb::RightBit(6), "CLERKS", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogIn(kAllBankRights & ~c.removed);
        // Set after LogIn and before Run, so the group of this case is the one in force when the
        // window opens.
        GLO.CURRENTUSERGROUP = c.group;
        Harness h;
        h.On("MT_BankIn")
            .ChooseRow("?LIST", Row("new"))
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Visible("?GROUP1"), c.group1);
                EXPECT_EQ(w.Visible("?CHANGETRNO"), c.change_no);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_BankIn));
    }
}

TEST_F(MTBankIn, PeriodHoldsTheButtonsThatWriteVouchers) {
    struct Case {
        const char* what;
        const char* sql;
        std::vector<const char*> disabled;
        std::vector<const char*> enabled;
    };
    // Each statement in the table ends in "PeriodID = ", and this number is appended to it, so
    // only the current period is changed.
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    // A starting period stops entering, changing and deleting receipts and the bond buttons, but
    // still allows approval and voiding. A closed period stops those two as well, along with
    // posting, renumbering and remarks. Change stays enabled there, as does Print.
    const Case cases[] = {
        {"starting period",
         "UPDATE QYPERIOD SET StartingPeriod_ = 1 WHERE PeriodID = ",
         {"?INSERT", "?CHANGE", "?DELETE", "?BB", "?VOIDBOND"},
         {"?APPROVE", "?VOID"}},
        {"closed period",
         "UPDATE QYPERIOD SET StartingPeriod_ = 0, CAStatus = 1 WHERE PeriodID = ",
         {"?INSERT", "?DELETE", "?POSTED", "?BB", "?VOIDBOND", "?APPROVE", "?VOID", "?CHANGETRNO",
          "?BUTTON15"},
         {"?CHANGE", "?PRINT"}},
    };
    // Registered bond windows: only the period holds the buttons here.
    cb::RegisterListWindow("MP_BondBankIn", [] {});
    cb::RegisterListWindow("MP_VoidBondBankIn", [] {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts every period back to neither starting nor closed, so that the settings of one case
        // cannot leak into the next.
        Exec("UPDATE QYPERIOD SET StartingPeriod_ = 0, CAStatus = 0");
        Exec(c.sql + period);
        Harness h;
        h.On("MT_BankIn")
            .ChooseRow("?LIST", Row("new"))
            .Check([&](const WindowView& w) {
                for (const char* d : c.disabled) EXPECT_TRUE(w.Disabled(d)) << d;
                for (const char* e : c.enabled) EXPECT_TRUE(w.Enabled(e)) << e;
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_BankIn));
    }
    // Registering an empty function takes the window away again. The bond button test expects to
    // start with neither window registered.
    cb::RegisterListWindow("MP_BondBankIn", {});
    cb::RegisterListWindow("MP_VoidBondBankIn", {});
}

TEST_F(MTBankIn, BondButtonsWaitForTheirWindowsAndThenOpenThem) {
    // The first run has no bond windows registered: the buttons are visible, because the rights
    // are there, but disabled with a tip that gives the reason.
    h_.On("MT_BankIn")
        .Check([](const WindowView& w) {
            for (const char* c : {"?BB", "?VOIDBOND"}) {
                EXPECT_TRUE(w.Visible(c)) << c;
                EXPECT_TRUE(w.Disabled(c)) << c;
                EXPECT_EQ(w.Control(c).tip, "The surety bond window is not available yet.") << c;
            }
            EXPECT_EQ(w.Text("?BB"), "Create<&Bond");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));

    std::vector<std::string> opened;
    // The callback notes GLO.DOCTYPE at the moment it is called, which shows that the kind of the
    // bank receipts, "3", is in force when the bond window opens.
    cb::RegisterListWindow("MP_BondBankIn",
                           [&] { opened.push_back("create " + GLO.DOCTYPE.str()); });
    cb::RegisterListWindow("MP_VoidBondBankIn", [&] { opened.push_back("void"); });
    // A second harness, because the list has to be opened anew to find the windows that were
    // registered after the first run.
    Harness h;
    h.On("MT_BankIn")
        .ChooseRow("?LIST", Row("new"))
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?BB")); })
        .Press("?BB")
        .Press("?VOIDBOND")
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_BankIn));
    // The callbacks hold a reference to the local vector opened, so they must be unregistered
    // before this test returns.
    cb::RegisterListWindow("MP_BondBankIn", {});
    cb::RegisterListWindow("MP_VoidBondBankIn", {});
    EXPECT_EQ(opened, (std::vector<std::string>{"create 3", "void"}));
}

// The bank receipts' set orders by groups: BOSS's group first, then CLERK's.
TEST_F(MTBankIn, ApprovalKeepsTheGroupOrderThenPostAndUnpost) {
    // Needed before the run, as the posting window further down picks the first row of its batch
    // list.
    AddBatch();
    const int fresh = Sys("new");
    const int begun = Sys("in approval");
    // The journal in the ledger carries the receipt's number, so this is the key by which it is
    // looked up after posting and after unposting.
    const std::string no = Header(begun, "TrNo");
    auto list = h_.On("MT_BankIn");
    // CLERK presses Approve on two receipts. On the new one the first group has not approved yet,
    // so the press is refused with a message. On the one in approval that group is done, so CLERK
    // completes the set and the post button becomes usable at once.
    list.ChooseRow("?LIST", Row("new"))
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .ChooseRow("?LIST", Row("in approval"))
        .Press("?APPROVE")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?APPROVE"));
            EXPECT_TRUE(w.Enabled("?POSTED"));
            EXPECT_EQ(w.Text("?POSTED"), "&Post");
        })
        .Press("?POSTED");
    // Pressing Post opens this window in the middle of the list's script. Its steps are queued
    // under its own name, and the list's script goes on once it has closed.
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            // Read while the script is still running, because the unposting that follows sets the
            // flag back and removes the journal.
            EXPECT_EQ(Header(begun, "Posted"), "1");
            EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + no + "'"), "1");
        })
        .Press("?POSTED")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?POSTED"), "&Post"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    // The refusal is the only message of the whole run, so the successful approval, the posting
    // and the unposting each went through without one.
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Access denied !|Another group must approve first."});
    EXPECT_EQ(Approval(fresh, "CLERK"), "0");
    EXPECT_EQ(Header(fresh, "Approved"), "0");
    // Unposting takes back the posting only. Both approvals stand, so the receipt can be posted
    // again without another round.
    EXPECT_EQ(Approval(begun, "CLERK"), "1");
    EXPECT_EQ(Header(begun, "Approved"), "1");
    EXPECT_EQ(Header(begun, "Posted"), "0");
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + no + "'"), "0");
}

TEST_F(MTBankIn, AFailingCheckStatementRefusesTheApproval) {
    const int begun = Sys("in approval");
    // The cost-centre checks cannot be asked once their table has another name.
    Exec("ALTER TABLE CATRCCDTL RENAME TO CATRCCDTLGONE");
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", Row("in approval"))
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    // The size is asserted first, since the lines below index the first message. Its text names
    // the missing table, which shows that the failed statement itself was reported and not an
    // ordinary refusal.
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.title, "");
    EXPECT_NE(h_.MessageTexts()[0].find("CATRCCDTL"), std::string::npos) << h_.MessageTexts()[0];
    // A check that could not be carried out must count as not passed: neither the approver's mark
    // nor the header may change.
    EXPECT_EQ(Approval(begun, "CLERK"), "0");
    EXPECT_EQ(Header(begun, "Approved"), "0");
}

TEST_F(MTBankIn, UnpostIsRefusedOnceTheLedgerPostedTheJournal) {
    const std::string no = Header(Sys("reconciled"), "TrNo");
    // Marks the journal as posted in the ledger, while the receipt itself stays as it was. The
    // button is therefore still enabled as Unpost, and the refusal comes only when it is pressed.
    Exec("UPDATE GLTRHDR SET Posted = 1 WHERE JournalNo = '" + no + "'");
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", Row("reconciled"))
        .Press("?POSTED")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    EXPECT_EQ(
        h_.MessageTexts(),
        std::vector<std::string>{
            "Error : Cannot unpost because computer generated journal in G/L has been posted."});
    EXPECT_EQ(h_.Messages().at(0).request.title, "Unposting Bank Receipt");
    EXPECT_EQ(Header(Sys("reconciled"), "Posted"), "1");
}

// The account check that cannot be asked ends the post, not the program.
TEST_F(MTBankIn, AFailedAccountCheckShowsTheDriversMessageAndPostsNothing) {
    // A batch is made available, so the lack of one cannot be what stops this post.
    AddBatch();
    const int sys = Sys("approved");
    // From here on a statement that names COAID in this table fails. Opening the list and choosing
    // the row must still work, which the check before the press confirms.
    Exec("ALTER TABLE CATRDTL RENAME COLUMN COAID TO COAIDGone");
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", Row("approved"))
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?POSTED")); })
        .Press("?POSTED")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?POSTED"), "&Post"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    // The failure has to stay inside the posting: the message is shown, the list remains open with
    // its caption unchanged, and the program goes on.
    EXPECT_FALSE(h_.ProgramEnded().has_value());
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.title, "File Error");
    EXPECT_NE(h_.MessageTexts()[0].find("COAID"), std::string::npos) << h_.MessageTexts()[0];
    EXPECT_EQ(Header(sys, "Posted"), "0");
}

// The bank list's text runs straight into the driver's message; then the refusal.
TEST_F(MTBankIn, AFailedClosingRateQuestionIsShownAndRefusesThePost) {
    const int sys = Sys("approved");
    // The key and the row are taken before the query is broken, so these lookups do not depend on
    // what it leaves behind.
    const int row = Row("approved");
    BreakClosingRateQuery();
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", row)
        .Press("?POSTED")
        .Answer(cb::kButtonOk)
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    // A copy with a name of its own, because text below is a reference into it and must stay valid
    // to the end of the test.
    const std::vector<ShownMessage> shown = h_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    const std::string& text = shown[0].request.text;
    EXPECT_EQ(text.rfind("Closing Rate =", 0), 0u) << text;
    // The prefix "Closing Rate =" is 14 characters long, so index 14 is the first character after
    // it. The length check makes sure that something follows, and the next line that it is not a
    // space.
    ASSERT_GT(text.size(), 14u);
    EXPECT_NE(text[14], ' ') << text;
    EXPECT_EQ(shown[0].request.title, "");
    EXPECT_EQ(shown[0].request.icon, cb::Icon::None);
    // The rate that could not be read is then treated as missing, so the post ends with this
    // refusal and the receipt stays unposted.
    EXPECT_EQ(shown[1].request.text, "There is no closing rate in previous period.");
    EXPECT_EQ(Header(sys, "Posted"), "0");
}

TEST_F(MTBankIn, HdrRemarksChangesTheRemarkAndTheRowShowsIt) {
    const int sys = Sys("approved");
    // Row finds the receipt by its remark, which this test changes, so the position is fixed
    // beforehand.
    const int row = Row("approved");
    auto list = h_.On("MT_BankIn");
    list.ChooseRow("?LIST", row).Press("?BUTTON15");
    // The apostrophe is there on purpose: it would break an SQL statement that put the text
    // between quotes without escaping it.
    h_.On("MT_ChangeRemark").Set("?REMARK", "Transfer of INV-0002; it's booked").Press("?OKBUTTON");
    list.Check([&](const WindowView& w) {
            // Checked in the same run, so the list must have refreshed the row by itself after the
            // remark window closed.
            EXPECT_EQ(w.Rows("?LIST").at(row - 1).at(kRemarksColumn),
                      "Transfer of INV-0002; it's booked");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    EXPECT_EQ(Header(sys, "HdrRemarks"), "Transfer of INV-0002; it's booked");
}

// Change No asks the bank list's own rights: a CHANGENO user without Restrict ChangeNo there.
TEST_F(MTBankIn, ChangeNoRenumbersForTheChangeNoGroupByTheBankRights) {
    const int sys = Sys("new");
    // Slot 6 restricts Change No, so it has to be cleared, and the user must also be in the group
    // set on the next line. One without the other leaves the button hidden.
    LogIn(kAllBankRights & ~cb::RightBit(6));
    GLO.CURRENTUSERGROUP = "ChangeNo";
    auto list = h_.On("MT_BankIn");
    list.ChooseRow("?LIST", Row("new"))
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?CHANGETRNO")); })
        .Press("?CHANGETRNO");
    // The new number holds an apostrophe too, so it must be escaped on its way into the database.
    h_.On("MT_ChangeNo").Set("?LOC:NEWTRNO", "BR-O'NEW-1").Press("?OKBUTTON");
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    // The streamed text is evaluated only when the check fails, that is when there is a message,
    // so front() is not called on an empty list.
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    EXPECT_EQ(Header(sys, "TrNo"), "BR-O'NEW-1");
}

// A void receipt keeps its allocation, but the invoice it paid is open again.
TEST_F(MTBankIn, VoidKeepsTheAllocationButTheInvoiceIsOpenAgain) {
    const int sys = Sys("in approval");
    // A receipt with an approval cannot be voided. Clearing the marks of its approvers is enough
    // to enable Void, while the allocation to the invoice stays in place.
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = " + std::to_string(sys));
    const std::string open_sql =
        "SELECT Discrepancy FROM VINVOICETOPAY WHERE TRNo = 'INV-0001' AND No_ = 1";
    // The starting point: nothing is open on the invoice while the receipt counts. After the void
    // the same query must give 10000000.
    ASSERT_EQ(One(open_sql), "0");
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", Row("in approval"))
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?VOID")); })
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?VOID"));
            EXPECT_TRUE(w.Disabled("?PRINT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    EXPECT_EQ(h_.Messages().at(0).request.title, "Void");
    EXPECT_EQ(Header(sys, "Void_"), "1");
    // The header also records who voided the receipt, here the user logged in for the test.
    EXPECT_EQ(Header(sys, "ChangeLoginID"), "CLERK");
    // The allocation row is still there, so the invoice is open again because the view stops
    // counting void receipts and not because the link was deleted.
    EXPECT_EQ(One("SELECT count(*) FROM RPPMTALLOCATION WHERE CATRSys = " + std::to_string(sys)),
              "1");
    EXPECT_EQ(One(open_sql), "10000000");
    // The demo's void receipt paid INV-0003 in full, and it is all open.
    EXPECT_EQ(One("SELECT Discrepancy FROM VINVOICETOPAY WHERE TRNo = 'INV-0003'"), "2750000");
}

// Insert and Change reach the bank receipt form by its name, with the list's kind in force.
TEST_F(MTBankIn, InsertAndChangeCallTheBankReceiptForm) {
    struct Call {
        int request;
        std::string doc_type;
        int sys;
    };
    std::vector<Call> calls;
    // Stands in for the real form and notes what the list hands over through the globals: the
    // request, the kind and the key of the current record. It answers as cancelled, so the list
    // has no saved change to deal with.
    cb::RegisterHeaderForm("MT_BankInForm", [&] {
        calls.push_back({GlobalRequest, GLO.DOCTYPE.str(), CAT4.CATRSys});
        GlobalResponse = cb::bruma::RequestCancelled;
    });
    const int sys = Sys("posted");
    h_.On("MT_BankIn")
        .Press("?INSERT")
        .ChooseRow("?LIST", Row("posted"))
        .Press("?CHANGE")
        .Press("?EXIT");
    // The result is kept and asserted only after the form is unregistered. A failing ASSERT
    // returns at once and would otherwise leave a callback that refers to the local vector calls.
    const bool clean = h_.Run(MT_BankIn);
    cb::RegisterHeaderForm("MT_BankInForm", {});
    ASSERT_TRUE(clean);
    ASSERT_EQ(calls.size(), 2u);
    // Insert arrives as request 1 and Change as request 2. The key is compared for Change alone,
    // where it must be that of the chosen row.
    EXPECT_EQ(calls[0].request, 1);
    EXPECT_EQ(calls[0].doc_type, "3");
    EXPECT_EQ(calls[1].request, 2);
    EXPECT_EQ(calls[1].sys, sys);
}

// Adds a report folder to the bank list fixture for the tests that print or preview. Being a
// member, the folder is made anew for each test.
class MTBankInPrint : public MTBankIn {
  protected:
    void SetUp() override {
        MTBankIn::SetUp();
        // The shipped report and its index are copied in before any test body runs, so that they
        // are in place when Print or Preview is pressed.
        folder_.CopyShipped("2000003.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

TEST_F(MTBankInPrint, PrintRendersTheReceiptMarksItPrintedAndOffersTheReprint) {
    const int sys = Sys("new");
    const std::string no = Header(sys, "TrNo");
    h_.On("MT_BankIn")
        .ChooseRow("?LIST", Row("new"))
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?PRINT"), "Print"); })
        .Press("?PRINT")
        .Check([&](const WindowView& w) {
            // Caption and icon change while the list stays open, so printing has to refresh the
            // chosen row and its buttons.
            EXPECT_EQ(w.Text("?PRINT"), "Reprint");
            EXPECT_EQ(w.Control("?LIST").rows.at(Row("new") - 1).cells.at(3).icon, 1);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    EXPECT_EQ(Header(sys, "Printed"), "1");
    const auto printed = h_.Printed();
    // Exactly one document is required before it is indexed, which also rules out a second copy.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Bank Receipt");
    // The bytes are turned back into text, so the checks below are made on what the finished
    // document says and not on the data handed to the report.
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "check");
    for (const std::string& expected :
         {no, std::string("Bank Receipt"), std::string("Shop takings transferred"),
          std::string("3,250,000.00")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find(Header(Sys("posted"), "TrNo")),
              std::string::npos);  // only the chosen receipt
}

// A preview changes nothing of the voucher: its row is not read again (a remark changed
// meanwhile shows only once something refreshes the row).
TEST_F(MTBankInPrint, PreviewLeavesTheRowAsListed) {
    // Both lookups go by the remark, which the script changes later, so they are made first.
    const int sys = Sys("new");
    const int row = Row("new");
    std::string listed;
    auto list = h_.On("MT_BankIn");
    list.ChooseRow("?LIST", row)
        .Check([&](const WindowView& w) {
            // The remark is taken from the list before the table is changed behind its back. If
            // the preview read the row again, "Changed meanwhile" would appear in its place.
            listed = w.Rows("?LIST").at(row - 1).at(kRemarksColumn);
            Exec(
                "UPDATE CATRHDR SET HdrRemarks = 'Changed meanwhile' WHERE SiteID = 'JKT' AND "
                "CATRSys = " +
                std::to_string(sys));
        })
        .Press("?PREVIEW");
    h_.On("ReportPreview").Press("?CLOSE");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").at(row - 1).at(kRemarksColumn), listed);
            // Also pins the captured text to the demo's remark, so that two equal but wrong values
            // cannot pass.
            EXPECT_EQ(listed, "Takings of the week (new)");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    // Unlike Print, a preview sends nothing to the printer and leaves the flag at 0, so the
    // receipt is not taken for a printed one.
    EXPECT_TRUE(h_.Printed().empty());
    EXPECT_EQ(Header(sys, "Printed"), "0");
}

}  // namespace
}  // namespace cb::test
