// The cash and bank book and its detail driven as a user drives them: the book's rows by
// account kind and entity range, refused inserts and deletes, rights, the detail by period
// (no movement, no book row), its figures and the voucher's remarks, and both prints.
#include "reports/books.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "books_fixture.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/keycodes.h"
#include "platform/schema/demo_books.h"

namespace {

using cb::test::RowTexts;
using cb::test::WindowView;

// Posts nine vouchers over January and February and checks what the book, its detail and their
// prints make of them. Each test first scripts the windows with h_.On and then calls h_.Run, which
// plays the steps; checks on messages and printed output come after Run. Expected figures all
// derive from the vouchers in SetUp, so changing an amount, period or entity there changes the
// expectations of several tests. The detail is reached either by a double click in the book or
// directly, with CAC3.COAID naming the account.
class Books : public cb::test::BookFixture {
  protected:
    void SetUp() override {
        BookFixture::SetUp();
        // January's 100 on account 1103 becomes the beginning of February, the current period.
        Voucher(1, "BR-1", "BR", 313, "2026-01-10", "C", "100");
        // The entity is spelled out here just to reach the last argument, which marks the voucher
        // as reconciled.
        Voucher(2, "BD-1", "BD", 314, "2026-02-03", "D", "40.25", "E01", 1);
        // An entity inside the user's range but other than the account's own, so 1103.01 gets a
        // second row in the book.
        Voucher(3, "BR-2", "BR", 314, "2026-02-05", "C", "10", "E02");
        Voucher(4, "BR-3", "BR", 314, "2026-02-06", "C", "5", "E03");  // outside the range
        Voucher(5, "CR-1", "CR", 314, "2026-02-07", "C", "7.5");
        Voucher(6, "CK-1", "CK", 314, "2026-02-07", "C", "9");  // kinds 3, 4 and 5
        Voucher(7, "AD-1", "AD", 314, "2026-02-07", "C", "3");
        Voucher(8, "BL-1", "BL", 314, "2026-02-07", "C", "4");
        Voucher(9, "BR4-1", "BR4", 313, "2026-01-05", "C", "20");  // nothing in February
    }
};

// Takes a copy and sorts it, so a comparison does not depend on the order in which the window
// lists its rows.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(Books, TheBookListsCashAndBankAccountsOfTheEntityRange) {
    h_.On("MR_CashBankAccount")
        .Check([](const WindowView& w) {
            // For 1103.01 of E01 the row is 100 from January, less 40.25 in February, which leaves
            // 59.75. E02's 10 stands in its own row, E03's 5 is absent, and 1104.01 keeps its row
            // because its January 20 carries over, though it has no movement in February.
            EXPECT_EQ(w.Title(), "Cash & Bank Book for Period = 314");
            // Code, entity, currency, beginning, debit, credit, ending.
            EXPECT_EQ(Sorted(RowTexts(w, "?LIST", {0, 2, 3, 4, 5, 6, 7})),
                      (std::vector<std::string>{"1101.01|E01|IDR|0.00|7.50|0.00|7.50",
                                                "1103.01|E01|IDR|100.00|0.00|40.25|59.75",
                                                "1103.01|E02|IDR|0.00|10.00|0.00|10.00",
                                                "1104.01|E01|USD|20.00|0.00|0.00|20.00"}));
            EXPECT_FALSE(w.Hidden("?PRINT"));
        })
        // Insert and delete are refused and show nothing.
        .Key("?LIST", cb::kInsertKey)
        .Key("?LIST", cb::kDeleteKey)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 4u); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CashBankAccount));
    EXPECT_TRUE(h_.Messages().empty());
}

TEST_F(Books, FourDecimalsWhenTheAmountFormatSaysSo) {
    // The setting is stored before the window runs, so the window finds it when it opens.
    Exec(
        "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('CA_AmtFormat', 'G', "
        "'G', '4')");
    h_.On("MR_CashBankAccount")
        .Check([](const WindowView& w) {
            // After sorting, index 0 is 1101.01 and index 1 is 1103.01 of E01, the row with a
            // fraction to show: 40.25 becomes 40.2500.
            EXPECT_EQ(Sorted(RowTexts(w, "?LIST", {0, 2, 6, 7})).at(1),
                      "1103.01|E01|40.2500|59.7500");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CashBankAccount));
}

TEST_F(Books, MissingRightsHideTheirButtons) {
    Rights("MR_CashBankAccount", 0x1);
    Rights("MR_BookDetail", 0x1);
    // A new login opens the session with the reduced masks; the one from SetUp was made while the
    // user held full rights.
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    // The handle is kept because the book's script is interrupted: the double click opens the
    // detail, whose steps play next, and the book's own exit comes after that.
    auto book = h_.On("MR_CashBankAccount");
    book.Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?PRINT")); })
        .DoubleClick("?LIST", 1);
    h_.On("MR_BookDetail")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?VOUCHER")); })
        .Press("?EXIT");
    book.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CashBankAccount));
}

TEST_F(Books, TheDetailFollowsThePeriodChosen) {
    auto book = h_.On("MR_CashBankAccount");
    // Makes sure that the first row is 1101.01 before the double click relies on it. Rows are
    // indexed from 0 here, while DoubleClick counts them from 1.
    book.Check([](const WindowView& w) {
            ASSERT_FALSE(w.Rows("?LIST").empty());
            EXPECT_EQ(w.Rows("?LIST")[0][0], "1101.01");
        })
        .DoubleClick("?LIST", 1);
    h_.On("MR_BookDetail")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:Code"), "1101.01");
            EXPECT_EQ(RowTexts(w, "?LIST", {2}), (std::vector<std::string>{"CR-1"}));
        })
        .Press("?EXIT");
    book.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CashBankAccount));

    // Opened without the book, the detail takes its account from this buffer.
    CAC3.COAID = 1103;
    auto detail = h_.On("MR_BookDetail");
    detail
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Cash & Bank Book Records...");
            EXPECT_EQ(w.Value("?LOC:Description"), "Bank BCA");
            EXPECT_EQ(w.Value("?LOC:Currency"), "IDR");
            // Every entity's movements and beginnings, whatever the user's range.
            EXPECT_EQ(RowTexts(w, "?LIST", {1, 2, 3, 5, 6}),
                      (std::vector<std::string>{"03-02-2026|BD-1|M-BD-1|0.00|40.25",
                                                "05-02-2026|BR-2|M-BR-2|10.00|0.00",
                                                "06-02-2026|BR-3|M-BR-3|5.00|0.00"}));
            // The beginning is BR-1's 100 from January. Debit is 10 of E02 plus 5 of E03, credit
            // is BD-1's 40.25, and the ending is 100 + 15 - 40.25 = 74.75. The book's rows for
            // this account add up to 69.75, as they leave out E03.
            EXPECT_EQ(w.Value("?LOC:Beginning"), "100.00");
            EXPECT_EQ(w.Value("?LOC:Debit"), "15.00");
            EXPECT_EQ(w.Value("?LOC:Credit"), "40.25");
            EXPECT_EQ(w.Value("?LOC:Ending"), "74.75");
            // The first row is highlighted on opening, so the remarks are already those of BD-1
            // before any row is chosen.
            EXPECT_EQ(w.Value("?LOC:Remarks"), "about BD-1");
            EXPECT_FALSE(w.Disabled("?VOUCHER"));
        })
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:Remarks"), "about BR-2"); })
        // Voucher opens the highlighted movement's own voucher.
        .Press("?VOUCHER");
    h_.On("MR_BookVoucher")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TrNo"), "BR-2"); })
        .Press("?EXIT");
    // Rows of the period list follow the period numbers, so row 1 is January (313) and row 3 is
    // March (315). The same window stays open while the period changes.
    detail.ChooseRow("?LOC:Period", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(RowTexts(w, "?LIST", {2}), (std::vector<std::string>{"BR-1"}));
            EXPECT_EQ(w.Value("?LOC:Beginning"), "0.00");
            EXPECT_EQ(w.Value("?LOC:Debit"), "100.00");
            EXPECT_EQ(w.Value("?LOC:Ending"), "100.00");
        })
        // March: no movement; the beginning is February's ending.
        .ChooseRow("?LOC:Period", 3)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_EQ(w.Value("?LOC:Beginning"), "74.75");
            EXPECT_EQ(w.Value("?LOC:Debit"), "0.00");
            EXPECT_EQ(w.Value("?LOC:Credit"), "0.00");
            EXPECT_EQ(w.Value("?LOC:Ending"), "74.75");
            // With no row highlighted there is no voucher to describe or open, so the remarks are
            // emptied and the button is disabled.
            EXPECT_EQ(w.Value("?LOC:Remarks"), "");
            EXPECT_TRUE(w.Disabled("?VOUCHER"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_BookDetail));

    // An account without a book row in the period (nor any movement): all 0.
    CAC3.COAID = 1101;
    // The one voucher on 1101, CR-1, belongs to February, so January has neither movement nor
    // beginning.
    GLO.CURRENTPERIOD = 313;
    h_.On("MR_BookDetail")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_EQ(w.Value("?LOC:Beginning"), "0.00");
            EXPECT_EQ(w.Value("?LOC:Ending"), "0.00");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_BookDetail));
}

TEST_F(Books, TheBookAndTheDetailPrint) {
    cb::testing::ReportFolder folder;
    folder.CopyShipped("2010020.json");
    folder.CopyShipped("2010021.json");
    // The index lists just the two reports this test prints, and their files are copied into the
    // same folder.
    folder.Write("report_index.json", R"({"reports": [{"id": "2010020", "file": "2010020.json"},
        {"id": "2010021", "file": "2010021.json"}]})");
    cb::db::demo::Writer writer(db_.db());
    cb::db::AddBookPrintParameters(writer);
    // The writer keeps its status, so one check after the call covers what was written.
    ASSERT_TRUE(writer.status().ok()) << writer.status().message;
    h_.On("MR_CashBankAccount").Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CashBankAccount));
    CAC3.COAID = 1103;
    h_.On("MR_BookDetail").Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_BookDetail));
    // The streamed text is evaluated just when the check fails, that is when there is a message,
    // so front() is not called on an empty list.
    EXPECT_TRUE(h_.MessageTexts().empty()) << h_.MessageTexts().front();
    const auto printed = h_.Printed();
    // Prints come in the order of the presses, the book first and the detail second; the count is
    // asserted before either is indexed.
    ASSERT_EQ(printed.size(), 2u);
    const std::string book = cb::testing::PdfBytesText(printed[0].bytes, folder.out() / "book");
    for (const char* expected : {"Cash and Bank Book", "Currency: IDR", "1103.01", "59.75",
                                 "Currency: USD", "1104.01", "20.00"})
        EXPECT_NE(book.find(expected), std::string::npos) << expected << "\n" << book;
    EXPECT_EQ(book.find("1190.01"), std::string::npos) << book;  // a check account
    EXPECT_EQ(book.find("E03"), std::string::npos) << book;      // outside the range
    // The balance after each movement is 100 - 40.25 = 59.75, then + 10 = 69.75, then + 5 = 74.75.
    const std::string detail = cb::testing::PdfBytesText(printed[1].bytes, folder.out() / "detail");
    // The running balance from the period's beginning (100) to the ending the window shows.
    for (const char* expected : {"Cash and Bank Book Detail", "Account: 1103.01", "BD-1", "59.75",
                                 "BR-2", "69.75", "BR-3", "74.75"})
        EXPECT_NE(detail.find(expected), std::string::npos) << expected << "\n" << detail;
    EXPECT_EQ(detail.find("BR-1"), std::string::npos) << detail;  // January's
}

}  // namespace
