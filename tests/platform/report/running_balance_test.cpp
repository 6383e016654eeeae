// The running-balance column: exact from its starting value, restarting at every group, and
// the reader's refusals of a running column that could not mean anything.
#include <gtest/gtest.h>

#include "platform/report/report_definition.h"
#include "platform/report/report_pdf.h"
#include "platform/report/report_test_support.h"

namespace cb::report {
namespace {

// Turns each run of spaces, line ends and page breaks into one space and drops leading blanks, so
// the expected strings do not depend on how the PDF text is laid out. A trailing blank stays as
// one space.
std::string Words(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\f';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// Beginning does double duty: its field supplies the starting balance and its column shows the
// running one, Debit added and Credit taken off. Account is no column, only the group field, so it
// appears in the group heading alone.
constexpr const char* kBook = R"({
  "title": "Book",
  "query": "select 1",
  "columns": [
    {"field": "TrNo", "header": "No", "width": 60},
    {"field": "Debit", "header": "Debit", "type": "amount", "picture": "@n-25.4", "width": 100},
    {"field": "Credit", "header": "Credit", "type": "amount", "picture": "@n-25.4", "width": 100},
    {"field": "Beginning", "header": "Balance", "type": "amount", "picture": "@n-25.4",
     "width": 120, "running": {"plus": "Debit", "minus": "Credit"}}
  ],
  "groups": [{"field": "Account", "label": "Account", "totals": false}]
})";

TEST(RunningBalance, AddsExactlyAndStartsAgainInEachGroup) {
    testing::ReportFolder folder;
    std::string error;
    auto d = ParseReportDefinition(kBook, "book.json", &error);
    ASSERT_TRUE(d) << error;
    ReportData data;
    data.columns = {"Account", "TrNo", "Debit", "Credit", "Beginning"};
    // Amounts a double would not add up exactly, and a beginning the second row must not
    // take again (only the group's first row starts the balance).
    data.rows = {{std::string("A"), std::string("A-1"), std::string("1000000000000.1"),
                  std::string("0"), std::string("0.2")},
                 {std::string("A"), std::string("A-2"), std::string("0"), std::string("0.3"),
                  std::string("999")},
                 {std::string("B"), std::string("B-1"), std::string("0"), std::string("5"),
                  std::string("-1.0001")}};
    std::string pdf;
    ASSERT_TRUE(RenderReportPdf(*d, data, {}, pdf).ok());
    std::string text = Words(testing::PdfBytesText(pdf, folder.out()));
    // Group A starts at 0.2 and adds 1,000,000,000,000.1, giving a balance that ends in .3; the
    // next row takes off 0.3 and leaves the round figure, its own 999 unused. Group B starts
    // afresh at -1.0001 and takes off 5, giving -6.0001.
    for (const char* expected :
         {"Account: A A-1 1,000,000,000,000.1000 0.0000 1,000,000,000,000.3000",
          "A-2 0.0000 0.3000 1,000,000,000,000.0000", "Account: B B-1 0.0000 5.0000 -6.0001"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin: " << text;
    }
    // A column the running balance names must be in the result.
    data.columns = {"Account", "TrNo", "Debit", "Kredit", "Beginning"};
    // The definition still parses, since it cannot know the result's columns; the mismatch shows
    // only when the data is rendered, and the message must name the missing Credit.
    db::Status s = RenderReportPdf(*d, data, {}, pdf);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message.find("Credit"), std::string::npos) << s.message;
}

// Each column breaks one rule, and the error must contain a word that points to that rule, so a
// refusal for some other reason does not pass.
TEST(RunningBalance, TheReaderRefusesWhatCannotRun) {
    struct Case {
        const char* column;
        const char* says;
    } cases[] = {
        {R"({"field": "B", "type": "text", "running": {"plus": "D", "minus": "C"}})",
         "amount column"},
        {R"({"field": "B", "type": "amount", "total": true, "running": {"plus": "D", "minus": "C"}})",
         "not totalled"},
        {R"({"field": "B", "type": "amount", "running": {"plus": "D"}})", "minus"},
        {R"({"field": "B", "type": "amount", "running": {"plus": "D", "minus": "C", "x": 1}})",
         "x"},
        {R"({"field": "B", "type": "amount", "running": "D-C"})", "object"},
    };
    for (const Case& c : cases) {
        // The column goes into an otherwise complete report, so that the column itself is what
        // gets refused.
        std::string text =
            std::string(R"({"title": "t", "query": "select 1", "columns": [)") + c.column + "]}";
        std::string error;
        EXPECT_FALSE(ParseReportDefinition(text, "r.json", &error)) << c.column;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.column << ": " << error;
    }
}

}  // namespace
}  // namespace cb::report
