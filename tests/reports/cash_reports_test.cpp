// The cash flow and the cash reports driven as a user drives them: the report chosen by the
// grouping, the beginnings of every account in the currency chosen, a period that is not
// found, the cash report windows' calls (dates, codes, no from date), the code check, the
// menu's buttons by right and a failing preparation.
#include "reports/cash_reports.h"

#include <gtest/gtest.h>

#include "books_fixture.h"
#include "platform/report/report_test_support.h"
#include "platform/schema/demo_books.h"

namespace {

using cb::test::WindowView;

// Checks the cash flow, the daily and date-range cash reports and their menu against five vouchers
// on bank and check accounts. Each window is scripted with h_.On and played by h_.Run; what it
// printed is then read back as text through PrintedText, in order of printing. The cash reports
// also leave rows in CA_DAILYCASH under the login, which some tests query directly. SetUp must
// post the vouchers before it doubles Amount1 into Amount2, and must log in again after it grants
// the report rights.
class CashReports : public cb::test::BookFixture {
  protected:
    void SetUp() override {
        BookFixture::SetUp();
        // The base fixture has already logged in without these rights, hence the second login
        // below.
        Rights("MR_CashFlow", 0x1);
        Rights("MR_CashReport", 0xFFFFFFFF);
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // Voucher writes 0 into Amount2, so the vouchers have to be in place before the update
        // below gives them a second-currency amount.
        Voucher(1, "BR-1", "BR", 313, "2026-01-10", "C", "100");
        Voucher(2, "BD-1", "BD", 314, "2026-02-03", "D", "40.25");
        Voucher(3, "BR-2", "BR", 314, "2026-02-05", "C", "10", "E02");
        Voucher(4, "CK-1", "CK", 313, "2026-01-07", "C", "9");  // a check account counts too
        Voucher(5, "BR4-1", "BR4", 314, "2026-02-04", "C", "20");
        // The second reporting currency: twice the first.
        Exec("UPDATE CATRDTL SET Amount2 = Amount1 * 2");
        // The shipped definitions and index are used as they are, so the tests exercise the real
        // report layouts.
        for (const char* id : {"2010022", "2010023", "2010024", "2010025", "2010026", "2010027"})
            folder_.CopyShipped(std::string(id) + ".json");
        folder_.CopyShipped("report_index.json");
        cb::db::demo::Writer writer(db_.db());
        cb::db::AddBookPrintParameters(writer);
        ASSERT_TRUE(writer.status().ok()) << writer.status().message;
    }
    // The index counts prints since the test began, not since the last Run. With too few prints it
    // records a failure and returns an empty text, so the caller's searches fail instead of
    // reading past the end.
    std::string PrintedText(std::size_t i, const char* name) {
        const auto printed = h_.Printed();
        EXPECT_GT(printed.size(), i);
        if (printed.size() <= i) return "";
        return cb::testing::PdfBytesText(printed[i].bytes, folder_.out() / name);
    }

    cb::testing::ReportFolder folder_;
};

TEST_F(CashReports, TheCashFlowTakesEveryAccountsBeginningInTheCurrencyChosen) {
    // Both currencies are computed from the same vouchers. In is 10 from BR-2 plus 20 from BR4-1,
    // whatever the account's own currency or the entity. The second currency doubles each figure:
    // beginning 218, in 60, out 80.50, so the ending is 218 + 60 - 80.50 = 197.50.
    struct Case {
        const char* currency;  // radio of the print type
        const char* grouping;  // radio of the grouping
        const char* title;
        std::vector<const char*> texts;
    } cases[] = {
        // Beginning 109 (100 and the check account's 9), in 30 out 40.25, ending 98.75.
        {"?PRINTTYPE1",
         "?GROUPBY1",
         "Cash Flow Summary (IN and OUT apart)",
         {"Beginning balance", "IDR", "109.00", "IN", "OUT", "40.25", "98.75"}},
        {"?PRINTTYPE2",
         "?GROUPBY1",
         "Cash Flow Summary (IN and OUT apart)",
         {"USD", "218.00", "80.50", "197.50"}},
        {"?PRINTTYPE1", "?GROUPBY2", "Cash Flow Summary", {"IN/OUT", "30.00", "40.25", "98.75"}},
    };
    // The harness keeps the prints of all three runs, so each case reads the next index.
    std::size_t n = 0;
    for (const Case& c : cases) {
        // The radios are checked before they are pressed. The second case chooses the other
        // currency, and the third still finds "1" on opening, so a choice is not carried from one
        // run to the next.
        h_.On("MR_CashFlow")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Title(), "Report Cash Flow Summary ");
                EXPECT_EQ(w.Value("?LOC:PrintType_"), "1");
                EXPECT_EQ(w.Value("?LOC:GroupBy_"), "1");
            })
            .Press(c.currency)
            .Press(c.grouping)
            .Press("?PRINT");  // prints and closes
        ASSERT_TRUE(h_.Run(MR_CashFlow));
        const std::string text = PrintedText(n++, c.currency);
        // "Cash Flow Summary" also begins the longer title, so in the third case it is left to the
        // other texts to tell the layouts apart.
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        for (const char* t : c.texts)
            EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    }
    EXPECT_TRUE(h_.MessageTexts().empty());
}

TEST_F(CashReports, TheCashFlowOfAPeriodNotFoundPrintsNothing) {
    // The periods on file are 313 to 315, so this one has no row.
    GLO.CURRENTPERIOD = 999;
    h_.On("MR_CashFlow").Press("?PRINT").Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MR_CashFlow));
    EXPECT_TRUE(h_.Printed().empty());
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{
                  "The current period is not found; the cash flow is not printed."}));
}

TEST_F(CashReports, TheDailyReportsPrepareTheLoginsRowsAndPrintThem) {
    // Dates are typed day first: "03-02-2026" is 3 February, as the check of GLO.DATE below
    // confirms.
    h_.On("MR_DailyCash")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), " Daily Cash Report"); })
        .Set("?GLO:DATE", "03-02-2026")
        .Press("?OK");
    ASSERT_TRUE(h_.Run(MR_DailyCash));
    // The date chosen stays the process's.
    EXPECT_EQ(GLO.DATE, cb::Date::FromYmd(2026, 2, 3));
    // On 3 February account 1103.01 begins with January's 100 and ends at 59.75 after BD-1.
    // Accounts 1101.01 and 1104.01 have no movement up to that day and are still printed.
    const std::string daily = PrintedText(0, "daily");
    for (const char* t :
         {"Daily Cash Report", "Account: 1101.01", "Account: 1103.01", "BD-1", "Beginning balance",
          "100.00", "Ending balance", "59.75", "Account: 1104.01"})
        EXPECT_NE(daily.find(t), std::string::npos) << t << "\n" << daily;
    EXPECT_EQ(daily.find("1190.01"), std::string::npos) << daily;  // a check account

    // A range without a from date: from the first movement on.
    h_.On("MR_DateRangeCash").Set("?GLO:DATE", "28-02-2026").Press("?OK");
    ASSERT_TRUE(h_.Run(MR_DateRangeCash));
    // The from date is BR-1's; CK-1 is older, 7 January, but sits on a check account and does not
    // count. A single distinct pair also shows that the rows of the daily run before it, made for
    // the same login, are gone.
    EXPECT_EQ(Query("SELECT DISTINCT CAST(FromDate AS TEXT), CAST(ToDate AS TEXT) FROM "
                    "CA_DAILYCASH WHERE LoginID = 'CLERK'"),
              (std::vector<std::string>{"2026-01-10|2026-02-28"}));
    // This is the second print of the test, hence index 1. The 69.75 is 100 - 40.25 + 10, so E02's
    // voucher is included.
    const std::string range = PrintedText(1, "range");
    for (const char* t : {"Date-range Cash Report", "BR-1", "BD-1", "BR-2", "BR4-1", "69.75"})
        EXPECT_NE(range.find(t), std::string::npos) << t << "\n" << range;
    EXPECT_TRUE(h_.MessageTexts().empty());
}

TEST_F(CashReports, TheAccountWindowsTakeOnlyCashAndBankCodes) {
    // Leaving a code field looks the account up and fills its description, so each Set below is
    // followed by a check of the field beside it.
    h_.On("MR_DailyCashSpec")
        .Set("?GLO:DATE", "05-02-2026")
        // A check account's code is emptied without a word, and keeps the focus.
        .Set("?LOC:FromCode", "1190.01")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:FromCode"), "");
            EXPECT_EQ(w.Value("?LOC:FromDesc"), "");
            EXPECT_TRUE(w.Focused("?LOC:FromCode"));
        })
        .Set("?LOC:FromCode", "1103.01")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:FromDesc"), "Bank BCA"); })
        .Set("?LOC:ToCode", "1104.01")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:ToDesc"), "Bank Mandiri"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run(MR_DailyCashSpec));
    EXPECT_TRUE(h_.MessageTexts().empty());
    // The two codes bound a range, both ends included; 1101.01 lies below it and must appear
    // neither in the rows nor in the print.
    EXPECT_EQ(Query("SELECT DISTINCT Code FROM CA_DAILYCASH WHERE LoginID = 'CLERK' ORDER BY Code"),
              (std::vector<std::string>{"1103.01", "1104.01"}));
    const std::string text = PrintedText(0, "spec");
    // BR-2 is dated 5 February, the day chosen.
    EXPECT_NE(text.find("BR-2"), std::string::npos) << text;
    EXPECT_EQ(text.find("1101.01"), std::string::npos) << text;
}

TEST_F(CashReports, AFailingPreparationSaysWhyAndPrintsNothing) {
    // Without its table the preparation cannot store any rows. The database belongs to this test
    // alone, so the others keep theirs.
    Exec("DROP TABLE CA_DAILYCASH");
    h_.On("MR_DailyCash").Set("?GLO:DATE", "03-02-2026").Press("?OK").Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MR_DailyCash));
    EXPECT_TRUE(h_.Printed().empty());
    const auto boxes = h_.Messages();
    // Asserted before the index, since boxes[0] of an empty list would be undefined.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.title, "File Error");
}

TEST_F(CashReports, TheMenuShowsTheReportsTheUserMayRun) {
    Rights("MR_CashReport", 0x1 | 0x4);  // Access and the date-range report
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    // The menu's handle is kept so that its closing step can be scripted after the report window
    // it opens.
    auto menu = h_.On("MR_CashReport");
    menu.Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Cash Report");
            EXPECT_TRUE(w.Hidden("?DAILY"));
            EXPECT_FALSE(w.Hidden("?DATERANGE"));
            EXPECT_TRUE(w.Hidden("?DAILYSPEC"));
            EXPECT_TRUE(w.Hidden("?DATERANGESPEC"));
        })
        .Press("?DATERANGE");
    // Cancelling returns to the menu without a print, which the last check confirms.
    h_.On("MR_DateRangeCash").Press("?CANCEL");
    menu.Press("?CLOSE");
    ASSERT_TRUE(h_.Run(MR_CashReport));
    EXPECT_TRUE(h_.Printed().empty());
}

}  // namespace
