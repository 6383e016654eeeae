/*
 * Checks the step that turns a definition and a set of rows into PDF bytes, together with the
 * helpers that format a cell and encode its text. Definitions and rows are built directly in code,
 * so neither a JSON file nor a database is involved. Most tests render into a string, pull the
 * text back out of the PDF and look for phrases in it; Words evens out the spacing first where a
 * phrase runs across columns or lines. The last two tests call the cell and encoding helpers
 * without rendering anything.
 */
#include "platform/report/report_pdf.h"

#include <gtest/gtest.h>

#include "platform/report/report_test_support.h"

namespace cb::report {
namespace {

using testing::PdfBytesText;

// Collapses runs of blanks so the tests read pdftotext's layout as words in order.
std::string Words(const std::string& text) {
    // A blank is added only after something that isn't one, so leading blanks vanish and "A  \n B"
    // becomes "A B". The form feed counts as a blank because pdftotext puts one between pages.
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\f';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// Builds a column without the parser, so it has to set the right alignment of numbers itself, as
// the parser does when a file says nothing about it.
ReportColumn Col(std::string field, std::string header, ColumnType type = ColumnType::Text,
                 std::string picture = "", int width = 80, bool total = false) {
    ReportColumn c;
    c.field = std::move(field);
    c.header = std::move(header);
    c.type = type;
    c.picture = std::move(picture);
    c.width = width;
    c.right = type == ColumnType::Amount || type == ColumnType::Int;
    c.total = total;
    return c;
}

std::vector<db::SqlValue> Row(std::string kind, std::string code, double amount) {
    return {std::move(kind), std::move(code), amount};
}

// Groups by Kind, which is a field of the rows but not a column. Its value therefore shows only in
// the heading and total lines, under the label "Type".
ReportDefinition Accounts() {
    ReportDefinition d;
    d.title = "Setup Cash Account";
    d.columns = {Col("Code", "Account Code", ColumnType::Text, "@s20", 120),
                 Col("Amount", "Credit Limit", ColumnType::Amount, "@n-25.2", 100, true)};
    d.groups = {{"Kind", "Type"}};
    return d;
}

TEST(ReportPdf, PrintsTitleHeadersRowsGroupsAndTotals) {
    testing::ReportFolder folder;
    ReportData data;
    data.columns = {"Kind", "Code", "Amount"};
    // The rows come in group order. The sums are 1000.5 + 250 = 1250.5 for Banks and -0.25 for
    // Cash, together 1250.25, so the grand total also shows that a negative amount is subtracted.
    data.rows = {Row("Banks", "1-1100", 1000.5), Row("Banks", "1-1200", 250),
                 Row("Cash", "1-1000", -0.25)};
    std::string pdf;
    int pages = 0;
    RenderInfo info{Date::FromYmd(2017, 8, 15), Time::FromHms(9, 5, 0)};
    ASSERT_TRUE(RenderReportPdf(Accounts(), data, info, pdf, &pages).ok());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    std::string text = Words(PdfBytesText(pdf, folder.out()));
    for (const char* expected :
         {"Setup Cash Account", "Printed 15-08-2017 09:05", "Account Code Credit Limit",
          "Type: Banks 1-1100 1,000.50 1-1200 250.00 Total Type Banks 1,250.50",
          "Type: Cash 1-1000 -0.25 Total Type Cash -0.25", "Grand Total 1,250.25", "Page 1"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin: " << text;
    }
}

// The Amount column still asks for a total, but with both switches off there is no line to print
// it on. Searching for the bare word "Total" rules out the group line and the grand total at once.
TEST(ReportPdf, GroupsWithoutTotalsAndNoGrandTotal) {
    testing::ReportFolder folder;
    ReportDefinition d = Accounts();
    d.groups[0].totals = false;
    d.grand_total = false;
    ReportData data;
    data.columns = {"Kind", "Code", "Amount"};
    data.rows = {Row("Banks", "1-1100", 5)};
    std::string pdf;
    ASSERT_TRUE(RenderReportPdf(d, data, {}, pdf).ok());
    std::string text = Words(PdfBytesText(pdf, folder.out()));
    EXPECT_NE(text.find("Type: Banks 1-1100 5.00"), std::string::npos) << text;
    EXPECT_EQ(text.find("Total"), std::string::npos) << text;
}

TEST(ReportPdf, ManyRowsRunOverPagesThatRepeatTheHeaders) {
    testing::ReportFolder folder;
    ReportDefinition d;
    d.title = "Master Bank";
    d.columns = {Col("BankID", "Bank ID"),
                 Col("Description", "Description", ColumnType::Text, "", 300)};
    ReportData data;
    data.columns = {"BankID", "Description"};
    for (int i = 1; i <= 150; ++i)
        data.rows.push_back({"B" + std::to_string(i), std::string("Bank")});
    std::string pdf;
    int pages = 0;
    ASSERT_TRUE(RenderReportPdf(d, data, {}, pdf, &pages).ok());
    // The number depends on how many rows fit on a page, so a change to margins, row height or
    // font size can alter it, along with the count of headings below.
    EXPECT_EQ(pages, 3);
    std::string text = PdfBytesText(pdf, folder.out());
    std::size_t headers = 0;
    // Counts the column heading, one for each page. The title "Master Bank" and the field name
    // "BankID" don't contain "Bank ID" and so don't disturb the count.
    for (std::size_t at = text.find("Bank ID"); at != std::string::npos;
         at = text.find("Bank ID", at + 1))
        ++headers;
    EXPECT_EQ(headers, 3u);
    EXPECT_NE(text.find("B150"), std::string::npos);
    EXPECT_NE(text.find("Page 3"), std::string::npos);
}

// No rows is a normal outcome with a page that says so. A field that the result doesn't have is an
// error, found from the column names even though there are no rows to read it from.
TEST(ReportPdf, EmptyResultSaysSoAndUnknownFieldIsAnError) {
    testing::ReportFolder folder;
    ReportData data;
    data.columns = {"Kind", "Code", "Amount"};
    std::string pdf;
    ASSERT_TRUE(RenderReportPdf(Accounts(), data, {}, pdf).ok());
    std::string text = Words(PdfBytesText(pdf, folder.out()));
    EXPECT_NE(text.find("No rows to print."), std::string::npos) << text;

    data.columns = {"Kind", "Code"};
    db::Status s = RenderReportPdf(Accounts(), data, {}, pdf);
    EXPECT_EQ(s.code, db::kDriverError);
    EXPECT_NE(s.message.find("Amount"), std::string::npos);
    // The string still held the PDF from the first render. A failure must empty it, so that a
    // caller can't take the old document for the new one.
    EXPECT_TRUE(pdf.empty());
}

// The first column is 30 wide, too narrow for 26 capitals. The text must lose its end, not its
// beginning, and must not push out the neighbouring cell.
TEST(ReportPdf, ALongTextIsCutToItsColumn) {
    testing::ReportFolder folder;
    ReportDefinition d;
    d.title = "t";
    d.columns = {Col("a", "A", ColumnType::Text, "", 30), Col("b", "B")};
    ReportData data;
    data.columns = {"a", "b"};
    data.rows = {{std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string("next")}};
    std::string pdf;
    ASSERT_TRUE(RenderReportPdf(d, data, {}, pdf).ok());
    std::string text = Words(PdfBytesText(pdf, folder.out()));
    EXPECT_EQ(text.find("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << text;
    EXPECT_NE(text.find("ABC"), std::string::npos) << text;
    EXPECT_NE(text.find("next"), std::string::npos) << text;
}

// Takes a database value through ReadCell and CellText. A date with a time loses the time, a null
// gives an empty text, and a date without a picture keeps the year-first form. Amounts are rounded
// to the places in the picture: -1234.565 with two gives -1,234.57, and the integer 12 with four
// gives 12.0000.
TEST(ReportPdf, CellsReadTheirTypeAndShowTheirPicture) {
    struct Case {
        ReportColumn column;
        db::SqlValue value;
        std::string text;
    } cases[] = {
        {Col("x", "", ColumnType::Date, "@d6-"), std::string("2017-08-15"), "15-08-2017"},
        {Col("x", "", ColumnType::Date, "@d6-"), std::string("2017-08-15 10:20:30"), "15-08-2017"},
        {Col("x", "", ColumnType::Date, "@d6-"), std::monostate{}, ""},
        {Col("x", "", ColumnType::Date), std::string("2017-08-15"), "2017-08-15"},
        {Col("x", "", ColumnType::Amount, "@n-25.2"), -1234.565, "-1,234.57"},
        {Col("x", "", ColumnType::Amount, "@n-25.4"), std::int64_t{12}, "12.0000"},
        {Col("x", "", ColumnType::Int, "@n-14"), std::int64_t{-1234567}, "-1,234,567"},
        {Col("x", "", ColumnType::Text, "@s3"), std::string("ABCDE"), "ABC"},
        {Col("x", "", ColumnType::Text), std::int64_t{7}, "7"},
        {Col("x", "", ColumnType::Time, "@t4"), std::string("17:08:05"), "17:08:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellText(c.column, ReadCell(c.column.type, c.value)), c.text) << c.text;
}

// Input is UTF-8, output has one byte for each character. The two bytes C3 A9 become the single
// byte E9, and the three bytes of the euro sign become 80. A character without a place in WinAnsi
// gives one question mark, not one for each of its bytes.
TEST(ReportPdf, WinAnsiKeepsLatinLettersAndReplacesTheRest) {
    EXPECT_EQ(ToWinAnsi("Bank BCA"), "Bank BCA");
    EXPECT_EQ(ToWinAnsi("Caf\xC3\xA9"), "Caf\xE9");
    EXPECT_EQ(ToWinAnsi("\xE2\x82\xAC 5"), "\x80 5");
    EXPECT_EQ(ToWinAnsi("\xE4\xB8\xAD"), "?");  // a character WinAnsi lacks
    EXPECT_EQ(ToWinAnsi("a\xC3"), "a?");        // cut in the middle of a character
    // Tabs and line breaks would have no meaning within a printed cell, so each becomes a blank.
    EXPECT_EQ(ToWinAnsi("a\tb\nc"), "a b c");
}

}  // namespace
}  // namespace cb::report
