// The receive-checks list and its header form driven as a user would, on the demo company: a
// voucher entered from the list, its line in a stand-in of the line form that follows its
// contract, a check through Checks, MT_Check and MT_CheckForm, the line and CACHECKS after
// each step; the approval refused for a discrepancy of 0.01 between the checks and the lines,
// then approved, posted and unposted; a void; the delete guards and the delete's log row.
#include "checks/mt_receive_check1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "vouchers/mt_detail1.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using Texts = std::vector<std::string>;

// Scripts the receive-checks list, its header form and the windows they open, then compares what
// the windows show with what SQL finds in the demo database. A test queues steps per window with
// On, and nothing happens until Run opens the procedure under test; the Check callbacks fire
// between the presses, so they can also change rows in the middle of a session. The fixture
// supplies the login, the GLO settings and a replacement line form. Vouchers are found by their
// header remark, and list rows by counting headers.
constexpr std::uint32_t kAllListRights = 0x7FFF;
// Twelve right slots, slot n being bit n - 1, so the highest one tested below, slot 12, is 0x800.
constexpr std::uint32_t kAllFormRights = 0xFFF;
// Zero-based cell of a list row that holds the voucher number; it is read with at(), which throws
// if the row is shorter.
constexpr std::size_t kNoColumn = 7;

// Fixture for the tests on MT_ReceiveCheck1 and its form. The forms are reached through global
// registrations and the GLO and CAT4 globals, so SetUp fills these and TearDown empties the
// registrations again.
class ReceiveChecks : public VoucherListTest {
  protected:
    ReceiveChecks() : VoucherListTest("ReceiveChecks", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "fReceiveChecks", "CLERK", kAllFormRights).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAChecksDtl", "CLERK", 0xF).ok());
        // The login is repeated after the grants, as it is wherever these tests change a right
        // with SetRights, so that the session works with the new masks.
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterReceiveCheckForm();
        // The routine gets a function and not a name: CURRENTLOGIN is read at each call, so the
        // user written to the delete log is the one logged in at that moment.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // A period is the two-digit year times 100 plus the month: June 2026 gives 26 * 100 + 6 =
        // 2606.
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        // Immediate approval is off, so a new voucher stays unapproved after OK and the list's
        // Approve button has something to do.
        GLO.CAIMMEDIATEAPPROVE = 0;
        GLO.CANOTCOPY = 0;
        // The line form: a new line of customer advances (a list without allocation), its amount
        // left to the checks.
        cb::RegisterLineForm("MT_Detail1", [this](int flag) {
            EXPECT_EQ(flag, 0);
            // Request value 1 is the one that gets a row; another request is answered as cancelled
            // and leaves CATRDTL alone.
            if (GlobalRequest != 1) {
                GlobalResponse = RequestCancelled;
                return;
            }
            // The voucher comes from the header record in CAT4, so the form must have its header
            // there before it calls for a line. The line number is fixed at 1, hence one insert
            // per voucher.
            const std::string sys = std::to_string(CAT4.CATRSys);
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                "AmountCA, Amount1, Amount2, CurrencyID, CustomerID, XRRateAcc, XRRateCA, "
                "EntityID, Remarks) VALUES ('JKT', " +
                sys +
                ", 1, 'AR-ADV', 1203, 'D', 0, 0, 0, 0, 'IDR', 'C001', 1, 1, 'E01', "
                "'Check of PT Maju Jaya')");
            // Completed tells the form that the line exists. Its four amounts are still 0 here,
            // which lets the first test show that the check fills them.
            GlobalResponse = RequestCompleted;
        });
    }
    // The line callback captures this, and one test registers a header form that captures its own
    // locals. Both are replaced by empty functions so that the global registry does not keep
    // pointers to objects that are gone.
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail1", {});
        cb::RegisterHeaderForm("MT_ReceiveCheck1Form", {});
        VoucherListTest::TearDown();
    }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    // Takes the highest CATRSys of the site as the newest voucher, so it has to be called before
    // another voucher is made there.
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }
    // One-based list row of a voucher: the number of receive-checks headers up to and including
    // its CATRSys, leaving out those whose number still begins with a colon. This holds while the
    // list is in CATRSys order. The remark must belong to one header; an unknown remark gives a
    // null comparison and so row 0.
    int RowOf(const std::string& remarks) {
        return std::stoi(
            One("SELECT count(*) FROM CATRHDR WHERE DocType = '5' AND substr(TrNo, 1, 1) <> ':' "
                "AND CATRSys "
                "<= (SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" +
                remarks + "')"));
    }
};

TEST_F(ReceiveChecks, AVoucherWithOneCheckIsEnteredApprovedPostedAndUnposted) {
    // Captured by reference: a check during the session fills it from the list row, and later
    // checks and the assertions after Run use it.
    std::string number;
    // The script handle is kept so that the list's steps can be continued further down, after
    // those of the form it opens.
    auto list = h_.On("MT_ReceiveCheck1");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Receive Checks");
            // The demo's three receive-checks vouchers and the one whose checks wait for the
            // wizards.
            EXPECT_EQ(w.Rows("?LIST").size(), 4u);
            EXPECT_TRUE(w.Disabled("?WIZARD"));
        })
        .Press("?INSERT");
    // Checks is disabled while the voucher has no line and enabled once the inserted line is
    // chosen. It is pressed before the remark is typed and before OK, so the check is attached
    // while the new voucher is still open in the form.
    h_.On("MT_ReceiveCheck1Form")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?CHECKS")); })
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?CHECKS")); })
        .Press("?CHECKS")
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:HDRREMARKS", "Check of PT Maju Jaya for INV-0002")
        .Press("?OK");
    // Insert opens MT_CheckForm, scripted next; Exit is pressed when that form has returned.
    h_.On("MT_Check").Press("?INSERT").Press("?EXIT");
    // One check of 1,000,000 in rupiah. The line was made with amount 0, so the line's final
    // amounts have to come from this entry.
    h_.On("MT_CheckForm")
        .Set("?NEWGIRO", "BG-700001")
        .ChooseRow("?BANKACCSTR", 1)
        .Set("?LOC:BANKIDFROMCABANKS", "BNI")
        .Set("?CAC4:AMOUNT", "1000000")
        .Press("?OK");
    // Resumes the list after the form has closed with OK. A failed ASSERT in here leaves this
    // callback but not the test, so the remaining steps still run.
    list.Check([&](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_EQ(rows.size(), 5u);
            // The new voucher is the last row.
            ASSERT_EQ(RowOf("Check of PT Maju Jaya for INV-0002"), 5);
            // The number is taken from the window, which lets the test compare it later with the
            // header in the database.
            number = rows.back().at(kNoColumn);
            // A check 0.01 above the line: the approval is refused with the discrepancy.
            Exec("UPDATE CACHECKDTL SET Amount1 = 1000000.01 WHERE ChkNo = 'BG-700001'");
        })
        .ChooseRow("?LIST", 5)
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            // The refusal must leave the header unapproved and Approve still enabled. The check is
            // then set back to 1,000,000, so the second press meets equal sums.
            EXPECT_EQ(One("SELECT Approved FROM CATRHDR WHERE TrNo = '" + number + "'"), "0");
            EXPECT_TRUE(w.Enabled("?APPROVE"));
            Exec("UPDATE CACHECKDTL SET Amount1 = 1000000 WHERE ChkNo = 'BG-700001'");
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?POSTED")); })
        .Press("?POSTED");
    // Opened by Post on the list; the first batch is chosen and the posting confirmed.
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    // The same button now carries the Unpost caption, so pressing ?POSTED again reverses the
    // posting.
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(One("SELECT Posted FROM CATRHDR WHERE TrNo = '" + number + "'"), "1");
        })
        .Press("?POSTED")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1));
    // Exactly one message in the whole session: 1000000.01 of checks against 1000000 of lines
    // leaves 0.01. The second approval, the posting and the unposting must pass without one.
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Check amount is not same with voucher total.|Discrepancy in home currency 1 "
                    "is IDR 0.01"});
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "TrNo"), number);
    EXPECT_EQ(number.substr(0, 2), "RC");
    // Unposting takes back the posting alone; the approval stays.
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "Posted"), "0");
    // All three amounts rose from 0 to the check's amount, which is the proof that the check entry
    // updated the line.
    EXPECT_EQ(Query("SELECT Amount, AmountCA, Amount1 FROM CATRDTL WHERE CATRSys = " +
                    std::to_string(sys)),
              Texts{"1000000|1000000|1000000"});
    // The check's own row carries the line's customer, and its remark is the plain name PT Maju
    // Jaya, not the longer header remark typed in the form.
    EXPECT_EQ(Query("SELECT ChkNo, IO, Amount, CustomerID, Remarks FROM CACHECKS WHERE ChkNo = "
                    "'BG-700001'"),
              Texts{"BG-700001|1|1000000|C001|PT Maju Jaya"});
}

// A voucher with a check is not deleted; once its check is gone it is, with its log row.
TEST_F(ReceiveChecks, DeleteGuardsAndTheDeleteLog) {
    const std::string remarks = "Check of PT Maju Jaya (new)";
    const int sys =
        std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    // Read before the session, because the header it comes from is gone when the log row is
    // compared.
    const std::string number = Header(sys, "TrNo");
    // Both deletes run in one session. The first meets the check and is closed with OK; the
    // callback then removes the voucher's check rows, so the second gets as far as the question
    // and is answered Yes.
    h_.On("MT_ReceiveCheck1")
        .ChooseRow("?LIST", RowOf(remarks))
        .Press("?DELETE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) {
            Exec("DELETE FROM CACHECKDTL WHERE CATRSys = " + std::to_string(sys));
        })
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1));
    // Only the first message is compared, since the second delete puts its own question
    // afterwards.
    const Texts shown = h_.MessageTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Cannot delete this record because Check exist.");
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE CATRSys = " + std::to_string(sys)), "0");
    // One row in the log proves that the refused attempt wrote none.
    EXPECT_EQ(Query("SELECT Module, DocType, TrType, TrNo, UserID FROM QYEDITDELETELOG"),
              Texts{"CA|5|RC|" + number + "|CLERK"});
}

// The delete names who began it in ChangeLoginID while the form decides; a delete the form
// refuses (or the user declines) puts the stamp back, and LastLoginID is not touched.
TEST_F(ReceiveChecks, ARefusedDeletePutsTheChangeStampBack) {
    const std::string remarks = "Check of PT Maju Jaya (new)";
    const int sys =
        std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    // Both stamps start at a value that is not the login, so either a stamp left behind or one
    // blanked would show.
    Exec("UPDATE CATRHDR SET ChangeLoginID = 'EARLIER', LastLoginID = 'EARLIER' WHERE CATRSys = " +
         std::to_string(sys));
    std::vector<std::string> seen;
    // Replaces the real form for this test: it records the two stamps as the database holds them
    // at the moment of the call and then declines the delete. It asks nothing, so no answer is
    // scripted.
    cb::RegisterHeaderForm("MT_ReceiveCheck1Form", [&] {
        seen = {Header(sys, "ChangeLoginID"), Header(sys, "LastLoginID")};
        GlobalResponse = RequestCancelled;
    });
    h_.On("MT_ReceiveCheck1").ChooseRow("?LIST", RowOf(remarks)).Press("?DELETE").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1));
    // While the form decides, the change stamp already names CLERK and the last login is
    // unchanged.
    EXPECT_EQ(seen, (std::vector<std::string>{"CLERK", "EARLIER"}));
    // The earlier value must return, not an empty one.
    EXPECT_EQ(Header(sys, "ChangeLoginID"), "EARLIER");
    EXPECT_EQ(Header(sys, "LastLoginID"), "EARLIER");
}

// The form's rights by slot: each missing right hides, disables or locks its control.
TEST_F(ReceiveChecks, TheFormsRightsBySlot) {
    const int sys = std::stoi(
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of PT Maju Jaya (new)'"));
    // The slot is one-based; the effect is what happens to the control when that right is missing.
    struct Case {
        int slot;
        const char* control;
        enum { Hidden, Disabled, ReadOnly } effect;
    };
    const std::vector<Case> cases = {
        {2, "?INSERT", Case::Hidden},
        {3, "?CHANGE", Case::Hidden},
        {4, "?DELETE", Case::Hidden},
        {8, "?COSTCENTER", Case::Disabled},
        {9, "?CHECKS", Case::Hidden},
        {10, "?PMT_ALLOCATION", Case::Hidden},
        {11, "?LOC:IMMEDIATEAPPROVE", Case::Hidden},
        {12, "?GROUPTRDATE", Case::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        for (const bool granted : {true, false}) {
            // Clears the slot's bit from the full mask. Slot 12 gives 1 << 11 = 0x800, so 0xFFF
            // becomes 0x7FF and the other eleven rights stay.
            const std::uint32_t mask =
                granted ? kAllFormRights : kAllFormRights & ~(1u << (c.slot - 1));
            ASSERT_TRUE(cb::access::SetRights(db_.db(), "fReceiveChecks", "CLERK", mask).ok());
            ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
            // The form is opened without the list, so the test does the list's part: it loads the
            // voucher into CAT4 by its key and sets the request to change.
            CAT4.Clear();
            CAT4.SiteID = "JKT";
            CAT4.CATRSys = sys;
            ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
            GlobalRequest = cb::bruma::ChangeRecord;
            // A new harness for each opening keeps scripts and messages of one case out of the
            // next.
            Harness h;
            h.On("MT_ReceiveCheck1Form")
                .Check([&](const WindowView& w) {
                    // Also covers the controls that are disabled or locked: they must remain
                    // visible with and without the right.
                    EXPECT_EQ(w.Hidden(c.control), !granted && c.effect == Case::Hidden);
                    // The disabled state is asserted for the missing right alone, whereas
                    // read-only below is compared both ways.
                    if (c.effect == Case::Disabled && !granted) {
                        EXPECT_TRUE(w.Disabled(c.control));
                    }
                    if (c.effect == Case::ReadOnly) {
                        EXPECT_EQ(w.ReadOnly(c.control), !granted);
                    }
                })
                .Press("?CANCEL");
            ASSERT_TRUE(h.Run(MT_ReceiveCheck1Form));
        }
    }
}

// The voucher voided from the list: its check's deposit no longer counts elsewhere.
TEST_F(ReceiveChecks, AVoucherIsVoided) {
    const std::string remarks = "Check of PT Maju Jaya (new)";
    const int sys =
        std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    // After Yes the list stays on the voucher, and its Void button must be off at once, without
    // reopening the window.
    h_.On("MT_ReceiveCheck1")
        .ChooseRow("?LIST", RowOf(remarks))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?VOID")); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1));
    EXPECT_EQ(Header(sys, "Void_"), "1");
}

// A voucher with a deposited check opens with its line Insert and Delete disabled.
TEST_F(ReceiveChecks, AVoucherWhoseCheckWentFurtherKeepsItsLines) {
    const int sys = std::stoi(
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of PT Maju Jaya (new)'"));
    // kind goes into the check row's TransID; locked is the expected state of the line's Insert
    // and Delete.
    struct Case {
        int kind;
        bool locked;
    };
    // The two rows differ in TransID alone: with 1 the lines can still be added and removed, with
    // 5 they cannot.
    for (const Case& c : {Case{1, false}, Case{5, true}}) {
        SCOPED_TRACE(c.kind);
        // Removes the row of the previous pass; otherwise the second case would find both kinds on
        // the voucher.
        Exec("DELETE FROM CACHECKDTL WHERE ChkNo = 'X-1'");
        Exec(
            "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount) VALUES "
            "('JKT', " +
            std::to_string(sys) + ", 1, 'X-1', " + std::to_string(c.kind) + ", 0)");
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        GlobalRequest = cb::bruma::ChangeRecord;
        Harness h;
        h.On("MT_ReceiveCheck1Form")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Disabled("?INSERT"), c.locked);
                EXPECT_EQ(w.Disabled("?DELETE"), c.locked);
                // Changing a line and opening the checks stay possible in both cases.
                EXPECT_TRUE(w.Enabled("?CHANGE"));
                EXPECT_TRUE(w.Enabled("?CHECKS"));
            })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run(MT_ReceiveCheck1Form));
    }
}

// Another rate period typed on a voucher with lines: the lines and the totals are computed
// again at its rates, with the period, and the form shows what the database wrote.
TEST_F(ReceiveChecks, ANewRatePeriodRecomputesTheLinesWithIt) {
    const int sys = std::stoi(
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of PT Maju Jaya (new)'"));
    const cb::Date today = cb::Date::Today();
    // Adds 50 to the month part, so June 2026 is 2656 beside the ordinary period 2606.
    const int tax_period = (today.Year() % 100) * 100 + 50 + today.Month();
    // at(0) throws if the voucher has no line, so a missing demo row ends the test here.
    const std::string line_before =
        Query("SELECT Amount2 FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)).at(0);
    CAT4.Clear();
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = sys;
    ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
    GlobalRequest = cb::bruma::ChangeRecord;
    Harness h;
    h.On("MT_ReceiveCheck1Form")
        .Set("?CAT4:XRPERIOD", std::to_string(tax_period))
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:XRPERIOD"), "2,6" + std::to_string(tax_period).substr(2));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run(MT_ReceiveCheck1Form));
    // The form was left with Cancel, yet the new period stands: it is written when the field is
    // accepted, not by OK.
    EXPECT_EQ(Header(sys, "XRPeriod"), std::to_string(tax_period));
    // The expected rate follows the month: June gives 16100 + 25 * 6 = 16250.
    const cb::Decimal rate = cb::Decimal::FromInt(16100 + 25 * today.Month());
    EXPECT_EQ(Query("SELECT XRStdRate FROM CATRHDR WHERE CATRSys = " + std::to_string(sys)),
              Texts{rate.ToString()});
    const std::string line_after =
        Query("SELECT Amount2 FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)).at(0);
    EXPECT_NE(line_after, line_before);
    // Header total and line amount can be compared directly because this voucher has a single
    // line.
    EXPECT_EQ(Query("SELECT Amount2 FROM CATRHDR WHERE CATRSys = " + std::to_string(sys)),
              Query("SELECT Amount2 FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)));
}

// The buttons by the selected voucher's state.
TEST_F(ReceiveChecks, TheButtonsFollowTheVouchersState) {
    const std::string void_remarks = "Check of PT Maju Jaya (new)";
    struct Case {
        const char* remarks;
        bool approve, post, void_;
        const char* post_caption;
    };
    const Case cases[] = {{"Check of PT Maju Jaya (new)", true, false, true, "&Post"},
                          {"Check of CV Sinar (approved)", false, true, false, "&Post"},
                          {"Check of PT Maju Jaya (posted)", false, true, false, "&Unpost"}};
    // All the vouchers are visited in one opening of the list, so the buttons have to follow the
    // selection and not just the opening.
    auto list = h_.On("MT_ReceiveCheck1");
    for (const Case& c : cases) {
        // The callback runs inside Run, after this loop has ended. It therefore takes its case by
        // value and sets its own trace.
        list.ChooseRow("?LIST", RowOf(c.remarks)).Check([c](const WindowView& w) {
            SCOPED_TRACE(c.remarks);
            EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
            EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            EXPECT_EQ(w.Text("?POSTED"), c.post_caption);
            EXPECT_EQ(w.Enabled("?VOID"), c.void_);
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
        });
    }
    // A void voucher: only Preview is left.
    list.ChooseRow("?LIST", RowOf(void_remarks))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            // Print goes off with the other actions, while Preview remains.
            EXPECT_FALSE(w.Enabled("?APPROVE"));
            EXPECT_FALSE(w.Enabled("?POSTED"));
            EXPECT_FALSE(w.Enabled("?VOID"));
            EXPECT_FALSE(w.Enabled("?PRINT"));
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1));
}

// The form's lines are entered in the disbursement line form MT_Detail1, called with 0.
TEST_F(ReceiveChecks, TheLinesOpenInMTDetail1) {
    // Takes the place of the callback from SetUp. The real line form checks rights under its own
    // name, so these are granted and the login repeated before it opens.
    cb::RegisterDisbursementLineForm();
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "UpdateCATRDtl", "CLERK", 0xFF).ok());
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    // Insert opens the line form, which is cancelled; the new voucher is then cancelled too and
    // the question answered Yes.
    h_.On("MT_ReceiveCheck1Form")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    h_.On("MT_Wizard3_ListCAL").Press("?EXIT");  // its contra-list pick, opened at once
    h_.On("MT_Detail1").Press("?CANCEL");
    GlobalRequest = cb::bruma::InsertRecord;
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1Form));
    // Each opened window is named by its procedure and title.
    const auto opened = h_.OpenedWindows();
    // The blank after the name is part of the prefix, so a longer procedure name such as
    // MT_Detail10 would not match.
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [](const std::string& name) {
        return name.rfind("MT_Detail1 ", 0) == 0;
    }));
}

// Adds a report folder to the fixture; the print test needs the report definition and its index
// there.
class ReceiveChecksPrint : public ReceiveChecks {
  protected:
    void SetUp() override {
        ReceiveChecks::SetUp();
        folder_.CopyShipped("2000005.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

// The voucher's report: its header, its line and the line's check with its number.
TEST_F(ReceiveChecksPrint, TheReportShowsTheVoucherItsLinesAndTheirChecks) {
    const std::string remarks = "Check of PT Maju Jaya (new)";
    const int sys =
        std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    h_.On("MT_ReceiveCheck1").ChooseRow("?LIST", RowOf(remarks)).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck1));
    // The streamed text is evaluated only if the expectation fails, and then there is a message
    // for front() to return.
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const auto printed = h_.Printed();
    // Must stop the test on another count, because the first document is indexed below.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Received Checks");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "check");
    // The number is read from the database; the check, its bank and the formatted amount are the
    // demo's fixed values.
    for (const std::string& expected :
         {Header(sys, "TrNo"), std::string("BG-100001"), std::string("MANDIRI"),
          std::string("Check for April"), std::string("4,500,000.00")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("BG-100002"), std::string::npos);  // only the chosen voucher
}

}  // namespace
}  // namespace cb::test
