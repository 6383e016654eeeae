// Post, unpost, void, number and remark on the cash receipt list, with what the database then
// holds and what the refreshed row shows.
#include "common/rights.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

// Plays scripted sessions on the cash receipt list, then compares the stored voucher with what the
// window showed. Steps queued through h_.On run once h_.Run opens the list, so anything that must
// be seen mid-session sits in a Check, while the lines after Run see the final state. Where an
// action opens a second window, the list's handle is kept and its remaining steps are queued after
// that window's. The action tests adjust the fixture's six vouchers with SQL; the print tests add
// report files, and those that print search the text of the PDF.
class VoucherActions : public VoucherListTest {
  protected:
    // One batch belongs to the login and one to somebody else, so a batch list that ignored
    // GLBATCHUSERS would show a row too many.
    void AddBatches() {
        Exec(
            "INSERT INTO GLBATCH (BatchID, Description) VALUES ('B1', 'Daily batch'), ('B2', "
            "'Other batch')");
        Exec("INSERT INTO GLBATCHUSERS (BatchID, LoginID) VALUES ('B1', 'CLERK'), ('B2', 'BOSS')");
    }
};

TEST_F(VoucherActions, PostWritesTheJournalUnderTheVouchersNumberAndUnpostTakesItBack) {
    AddBatches();
    // Read before the run because posting files the journal under this number; the GLTRHDR queries
    // below look it up by it.
    const std::string no = Header(3, "TrNo");
    auto list = h_.On("MT_CashIn");
    // ChooseRow counts from 1 and the vectors of the view from 0: row 3 here is rows.at(2) in the
    // check below.
    list.ChooseRow("?LIST", 3).Press("?POSTED");
    h_.On("MT_Posting")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Determine G/L Batch ID");
            // Only the login's batches (the demo's and B1; B2 is BOSS's).
            ASSERT_EQ(w.Rows("?BATCHIDSTR").size(), 2u);
            // The order matters as well as the content: ChooseRow 1 below picks "Daily batch", and
            // the journal is then expected in B1.
            EXPECT_EQ(w.Rows("?BATCHIDSTR")[0][0], "Daily batch");
            EXPECT_EQ(w.Rows("?BATCHIDSTR")[1][0], "Demo journal batch");
        })
        .Press("?OK")  // no batch chosen: the window stays, the batch list marked, no box
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?BATCHIDSTR"));
            EXPECT_TRUE(w.Control("?BATCHIDSTR").marked);
        })
        .ChooseRow("?BATCHIDSTR", 1)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Control("?BATCHIDSTR").marked); })
        .Press("?OK");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(w.Control("?LIST").rows.at(2).cells.at(1).icon, 3);
        })
        .Check([&](const WindowView&) {
            // Checked while the list is still open, since the unpost that follows takes both
            // values back before Run returns.
            EXPECT_EQ(Header(3, "Posted"), "1");
            EXPECT_EQ(One("SELECT BatchID FROM GLTRHDR WHERE JournalNo = '" + no + "'"), "B1");
        })
        .Press("?POSTED")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?POSTED"), "&Post"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    // Neither the empty batch choice nor the post and unpost themselves may raise a message box.
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(Header(3, "Posted"), "0");
    // Unposting removes the journal header altogether; it does not merely clear a flag on it.
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + no + "'"), "0");
}

TEST_F(VoucherActions, PostIsRefusedWithoutAClosingRateInThePreviousPeriod) {
    AddBatches();
    // Undoes the ClosingRateID = 1 that SetUp gives every period, which is what lets the other
    // posting test through.
    Exec("UPDATE QYPERIOD SET ClosingRateID = 0, StartingPeriod_ = 0");
    // No step for MT_Posting is queued: the refusal comes before a batch is asked for.
    h_.On("MT_CashIn").ChooseRow("?LIST", 3).Press("?POSTED").Answer(cb::kButtonOk).Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"There is no closing rate in previous period."});
    EXPECT_EQ(Header(3, "Posted"), "0");
}

TEST_F(VoucherActions, UnpostIsRefusedOnceTheLedgerPostedTheJournal) {
    // Marks the journals as posted in the ledger, which is separate from the Posted flag of the
    // voucher: voucher 4 has its own at 1 already and must keep it.
    Exec("UPDATE GLTRHDR SET Posted = 1");
    h_.On("MT_CashIn").ChooseRow("?LIST", 4).Press("?POSTED").Answer(cb::kButtonOk).Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(
        h_.MessageTexts(),
        std::vector<std::string>{
            "Error : Cannot unpost because computer generated journal in G/L has been posted."});
    EXPECT_EQ(h_.Messages().at(0).request.title, "Unposting Cash Receipt");
    EXPECT_EQ(Header(4, "Posted"), "1");
}

// Answers the same question twice, first No and then Yes, so the stored 0 after the first answer
// shows that the press alone writes nothing.
TEST_F(VoucherActions, VoidAsksFirstAndStampsTheLogin) {
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 1)
        .Press("?VOID")
        .Answer(cb::kButtonNo)
        .Check([this](const WindowView&) { EXPECT_EQ(Header(1, "Void_"), "0"); })
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?VOID"));
            EXPECT_TRUE(w.Disabled("?PRINT"));
            // The list is not reopened: the icon and the disabled buttons come from the row as
            // refreshed after the void.
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 2);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(Header(1, "Void_"), "1");
    EXPECT_EQ(Header(1, "ChangeLoginID"), "CLERK");
}

// The Check between the press and the answer runs while the question is on screen. The approval
// written there is unknown to the list's row, so the void has to look at the stored voucher again
// after Yes.
TEST_F(VoucherActions, VoidOfAVoucherApprovedMeanwhileIsRefused) {
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 1)
        .Press("?VOID")
        .Check([this](const WindowView&) {
            Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = 1");
        })
        .Answer(cb::kButtonYes)
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    // The question itself is the first message recorded, hence back() for the refusal that follows
    // it.
    EXPECT_EQ(h_.MessageTexts().back(),
              "The voucher was approved or posted meanwhile; it is not voided.");
    EXPECT_EQ(Header(1, "Void_"), "0");
}

TEST_F(VoucherActions, ChangeNoRefusesADuplicateAndRenumbersOtherwise) {
    // Set on both sides of the login, so the group in force when the list opens does not depend on
    // what logging in does to the global.
    GLO.CURRENTUSERGROUP = "ChangeNo";
    // A second login over the one from SetUp: LogIn stores the reduced mask first and then signs
    // CLERK in again with it.
    LogIn(kAllVoucherRights & ~cb::RightBit(6));
    GLO.CURRENTUSERGROUP = "ChangeNo";
    // Voucher 4's number serves as the duplicate, and is compared again at the end to show that
    // its owner kept it.
    const std::string taken = Header(4, "TrNo");
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?CHANGETRNO")); })
        .Press("?CHANGETRNO");
    h_.On("MT_ChangeNo")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Change No"); })
        .Set("?LOC:NEWTRNO", taken)
        .Press("?OKBUTTON")
        .Answer(cb::kButtonOk)
        .Set("?LOC:NEWTRNO", "CR-O'NEW-1")
        .Press("?OKBUTTON");
    list.Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").at(0).at(7), "CR-O'NEW-1"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Duplicate number exists"});
    EXPECT_EQ(Header(1, "TrNo"), "CR-O'NEW-1");
    EXPECT_EQ(Header(4, "TrNo"), taken);
}

TEST_F(VoucherActions, RemarkOfAnApprovedVoucherIsChanged) {
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 3).Press("?REMARKS");
    h_.On("MT_ChangeRemark")
        .Check([](const WindowView& w) {
            // The window opens with the stored remark, not with an empty field.
            EXPECT_EQ(w.Value("?REMARK"), "Payment of INV-0002 (approved)");
        })
        .Set("?REMARK", "Paid by transfer; it's final")
        .Press("?OKBUTTON");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").at(2).at(12), "Paid by transfer; it's final");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(Header(3, "HdrRemarks"), "Paid by transfer; it's final");
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

class VoucherPrint : public VoucherListTest {
  protected:
    // The base SetUp comes first, as it builds the database and logs in; the report definition and
    // its index are then placed in this test's own folder.
    void SetUp() override {
        VoucherListTest::SetUp();
        folder_.CopyShipped("2000001.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

TEST_F(VoucherPrint, PrintRendersTheVoucherMarksItPrintedAndOffersTheReprint) {
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, EntityID, PeriodID, "
        "Amount, AmountCA,"
        " Amount1, Amount2, Remarks, CurrencyID) SELECT SiteID, CATRSys, 2, ListID, COAID, DC, "
        "EntityID, PeriodID,"
        " 250000, 250000, 250000, 0, 'Second line', CurrencyID FROM CATRDTL WHERE CATRSys = 1");
    const std::string no = Header(1, "TrNo");
    auto list = h_.On("MT_CashIn");
    list.Check([](const WindowView& w) { EXPECT_EQ(w.Text("?PRINT"), "Print"); })
        .ChooseRow("?LIST", 1)
        .Press("?PRINT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?PRINT"), "Reprint");
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(2).icon, 1);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    // The streamed part is evaluated on failure alone, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    EXPECT_EQ(Header(1, "Printed"), "1");
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Cash Receipt");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "check");
    for (const std::string& expected : {no, std::string("Counter sales"),
                                        std::string("Second line"), std::string("1,750,000.00")}) {
        // On failure the whole extracted text is printed, since the PDF itself is hard to inspect
        // from a test log.
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find(Header(4, "TrNo")), std::string::npos);  // only the chosen voucher
}

// The preview is a window of its own with its own script; closing it returns to the list, whose
// exit is queued last.
TEST_F(VoucherPrint, PreviewShowsTheVoucherWithoutPrintingIt) {
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1).Press("?PREVIEW");
    h_.On("ReportPreview")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "CA Cash Receipt"); })
        .Press("?CLOSE");
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_TRUE(h_.Printed().empty());
    // Looking at a voucher must not turn its next print into a reprint.
    EXPECT_EQ(Header(1, "Printed"), "0");
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The printed receipt of a voucher with lines in two currencies: the Amount column is
// totalled a currency (never 1,500,000 IDR + 100 USD as one figure), the cash account's
// column once; each line names its account by its code, not its internal number; the
// headings print whole.
class VoucherPrintTwoCurrencies : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        folder_.CopyShipped("2000001.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

TEST_F(VoucherPrintTwoCurrencies, TheAmountIsTotalledACurrencyAndTheAccountIsItsCode) {
    // The demo receipt's one line: 1,500,000.00 IDR; a second line of 100.00 USD, worth
    // 1,630,000.00 in the cash account's currency.
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, EntityID, PeriodID, "
        "Amount, AmountCA,"
        " Amount1, Amount2, Remarks, CurrencyID) SELECT SiteID, CATRSys, 2, ListID, COAID, DC, "
        "EntityID, PeriodID,"
        " 100, 1630000, 1630000, 100, 'Dollar sales', 'USD' FROM CATRDTL WHERE CATRSys = 1");
    // Looked up through the new line's account, so the test does not depend on which code the demo
    // gives it.
    const std::string code =
        One("SELECT trim(g.Code) FROM GLCOA g JOIN CATRDTL d ON d.COAID = g.COAID"
            " WHERE d.CATRSys = 1 AND d.CA_DetSys = 2");
    const std::string coaid = One("SELECT COAID FROM CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 2");
    ASSERT_NE(code, "<none>");
    // Were code and number equal, the search for one and the search against the other would
    // contradict each other.
    ASSERT_NE(code, coaid);
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    // pdftotext's layout as words in order, one blank between them.
    std::string text;
    // A run of blanks becomes one and leading blanks are dropped: "IDR", three blanks,
    // "1,500,000.00" turns into "IDR 1,500,000.00", which the search below can match whatever the
    // column widths.
    for (char c : cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "check")) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
        if (!blank)
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    // 3,130,000.00 is 1,500,000 + 1,630,000, both in the cash account's currency. The code is
    // searched with a blank on each side so that it cannot match inside a longer number, and the
    // heading in two pieces so that it may break across lines.
    for (const std::string& expected :
         {std::string("Dollar sales"), " " + code + " ", std::string("IDR 1,500,000.00"),
          std::string("USD 100.00"), std::string("3,130,000.00"), std::string("Amount (Cash"),
          std::string("Account)")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // No sum over both currencies, and no internal account number.
    EXPECT_EQ(text.find("1,500,100.00"), std::string::npos) << text;
    EXPECT_EQ(text.find(" " + FormatPicture(Value(std::int64_t{std::stoll(coaid)}), "@n-14") + " "),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace cb::test
