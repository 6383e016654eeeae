// Check status and history driven as a user drives them: the tabs by entity with their
// columns, outstanding totals and report identifiers, the entity drop within the login's
// entities, the history rows of a check, the buttons by right, and an entity that tries to
// end its quoted literal.
#include <gtest/gtest.h>

#include <algorithm>

#include "books_fixture.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/report/report_test_support.h"
#include "platform/schema/demo_books.h"
#include "reports/checks_status.h"

namespace {

using cb::test::RowTexts;
using cb::test::WindowView;

// Seeds checks in different states, cleared, open, bounced and cancelled, and tests how the status
// window lists, totals and prints them and how the history window traces one check. CACHECKS holds
// one row per check, while CACHECKDTL links check IN-1 to three vouchers, whose headers and lines
// supply the history's dates, numbers and remarks. Issued checks have IO 0 and received ones IO 1,
// which decides the tab they appear on. The expected totals come straight from these rows, so a
// change here has to be followed through the tests below.
constexpr const char* kChecks = R"sql(
INSERT INTO QYENTITY (EntityID, Description) VALUES ('E01', 'One'), ('E02', 'Two'), ('E03', 'Three'),
  ('O''X', 'Quote');
INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('CLERK', 'E01'), ('CLERK', 'E02'),
  ('CLERK', 'E03'), ('CLERK', 'O''X');
INSERT INTO CABANKS (BankID, Description) VALUES ('BCA', 'Bank Central Asia');
INSERT INTO CACHKTRTYPE (TransID, Description, DescriptionEng) VALUES (1, 'Terima', 'Receive'),
  (2, 'Keluar', 'Issue'), (5, 'Setor', 'Deposit'), (7, 'Terima Tolakan', 'Re-receive rejected');
INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, EntityID) VALUES
  ('JKT', 1, 1, 'IN-1', 1, 70, 'E01'), ('JKT', 2, 1, 'IN-1', 5, 70, 'E01'),
  ('JKT', 3, 1, 'IN-1', 7, 70, 'E01');
DELETE FROM CACHECKS;
INSERT INTO CACHECKS (SiteID, EntityID, ChkNo, IO, BankID, BankCOAID, CurrencyID, Amount, Amount1,
  Amount2, Date_Issued, Date_Effective, Date_Deposited, Date_Cleared, CustomerID, SupplierID,
  Remarks, Cleared_, Bounced_, Cancelled_) VALUES
  ('JKT', 'E01', 'OUT-1', 0, 'BCA', 1103, 'IDR', 100, 100, 1, '2026-02-01', '2026-02-10', NULL,
   '2026-02-12', '', 'S1', 'paid', 1, 0, 0),
  ('JKT', 'E01', 'OUT-2', 0, 'BCA', 1103, 'IDR', 40.5, 40.5, 0.5, '2026-02-02', '2026-02-20', NULL,
   NULL, '', 'S2', 'open', 0, 0, 0),
  ('JKT', 'E01', 'IN-1', 1, 'BCA', 1103, 'IDR', 70, 70, 0.7, '2026-02-03', '2026-02-15',
   '2026-02-16', NULL, 'C1', '', 'received', 0, 1, 0),
  ('JKT', 'E01', 'IN-2', 1, '', 0, 'USD', 5, 75000, 5, '2026-02-04', '2026-02-15', NULL, NULL,
   'C2', '', 'cancelled', 0, 0, 1),
  ('JKT', 'E02', 'OUT-E2', 0, 'BCA', 1103, 'IDR', 9, 9, 0, '2026-02-05', '2026-02-05', NULL, NULL,
   '', 'S3', '', 0, 0, 0);
INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, TrType, PeriodID, EntityID, Approved, Void_)
  VALUES ('JKT', 1, 'CK-1', '2026-02-03', 'CK', 314, 'E01', 1, 0),
  ('JKT', 2, 'BD-1', '2026-02-16', 'BD', 314, 'E01', 1, 0),
  ('JKT', 3, 'CK-2', '2026-02-20', 'CK', 314, 'E01', 0, 0);
INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, Amount1, Amount2,
  Remarks) VALUES ('JKT', 1, 1, 5001, 'C', 70, 70, 70, 0, 'line received'),
  ('JKT', 2, 1, 5001, 'D', 70, 70, 70, 0, 'line deposited'),
  ('JKT', 3, 1, 5001, 'C', 70, 70, 70, 0, 'line back');
)sql";

// Adds the checks to the common company and widens the entity range. The rights are those of
// TCAChecks rather than of the window's own name, and the login is repeated so that the session
// has them.
class CheckStatusTest : public cb::test::BookFixture {
  protected:
    void SetUp() override {
        BookFixture::SetUp();
        Exec(kChecks);
        Rights("TCAChecks", 0xFFFFFFFF);
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        // The status window opens on this entity, as the first check of the drop's value shows.
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // The range is compared as text, where "O'X" sorts before "P". With the base fixture's
        // upper end, E02, the drop would not reach its fourth row.
        GLO.ENTITY2 = "P";  // E01, E02, E03 and O'X within the range
    }
};

// Columns count from 1 here, unlike the cells of RowTexts, which count from 0. A column of 0 wraps
// to a huge index and at() throws.
int Width(const WindowView& w, std::size_t column) {
    return w.Control("?LIST").format.columns.at(column - 1).width;
}

TEST_F(CheckStatusTest, EachTabShowsItsDirectionWithItsTotalColumnsAndReports) {
    cb::testing::ReportFolder folder;
    for (const char* id : {"2010030", "2010031", "2010042", "2010043", "2010044", "2010045"})
        folder.CopyShipped(std::string(id) + ".json");
    folder.CopyShipped("report_index.json");
    cb::db::demo::Writer writer(db_.db());
    cb::db::AddBookPrintParameters(writer);
    ASSERT_TRUE(writer.status().ok()) << writer.status().message;
    // One run of the window goes through both tabs and three entities; the order matters, since
    // each print takes the tab and entity shown when its button is pressed.
    h_.On("MR_CheckStatus")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "All Checks");
            EXPECT_EQ(w.Choice("?SHEET"), 1);
            EXPECT_EQ(w.Value("?LOC:EntityID"), "E01");
            // Check No, Ccy, Amount, Amount 1, Outstanding, Supplier, Bank Account, Bank Name.
            EXPECT_EQ(RowTexts(w, "?LIST", {3, 4, 5, 6, 12, 14, 16, 17}),
                      (std::vector<std::string>{
                          "OUT-1|IDR|100.00|100.00|0.00|S1|Bank BCA|Bank Central Asia",
                          "OUT-2|IDR|40.50|40.50|40.50|S2|Bank BCA|Bank Central Asia"}));
            // Cell 0 is the cleared mark and cell 1 the bounced mark; OUT-1 is cleared and did not
            // bounce.
            EXPECT_EQ(w.Rows("?LIST")[0][0], "1");  // cleared, with its tick
            EXPECT_EQ(w.Rows("?LIST")[0][1], "0");
            // OUT-1 is cleared and adds nothing, so the total is OUT-2's 40.50 alone.
            EXPECT_EQ(w.Value("?LOC:TOUTSTANDING"), "40.50");
            const auto& columns = w.Control("?LIST").format.columns;
            // The amount headers take their currencies from GLO.CCY1 and GLO.CCY2, set in SetUp.
            EXPECT_EQ(columns.at(6).header, "Amount 1 (IDR)");
            EXPECT_EQ(columns.at(7).header, "Amount 2 (USD)");
            EXPECT_EQ(columns.at(9).header, "Date Issued");
            // The tabs share one list and swap two neighbouring columns by width: on this tab the
            // eleventh is closed and the twelfth open, on the received tab the reverse.
            EXPECT_EQ(Width(w, 11), 0);
            EXPECT_EQ(Width(w, 12), 50);
            EXPECT_FALSE(w.Disabled("?HISTORY"));
        })
        .Press("?PRINT")
        .Press("?PRINTOUTSTANDING")
        .ChooseTab("?SHEET", 2)
        .Check([](const WindowView& w) {
            // Received checks; a cancelled one has nothing outstanding, a bounced one has.
            EXPECT_EQ(
                RowTexts(w, "?LIST", {3, 4, 5, 12, 13}),
                (std::vector<std::string>{"IN-1|IDR|70.00|70.00|C1", "IN-2|USD|5.00|0.00|C2"}));
            // IN-1 bounced, and its whole 70 remains outstanding. IN-2 is cancelled and adds 0, so
            // the total is 70.00.
            EXPECT_EQ(w.Rows("?LIST")[0][1], "1");
            EXPECT_EQ(w.Value("?LOC:TOUTSTANDING"), "70.00");
            // The same column as "Date Issued" on the first tab; its header changes with the
            // direction.
            EXPECT_EQ(w.Control("?LIST").format.columns.at(9).header, "Received Date");
            EXPECT_EQ(Width(w, 11), 50);
            EXPECT_EQ(Width(w, 12), 0);
        })
        .Press("?PRINTHISTORY")
        // Another entity keeps the tab.
        .ChooseRow("?LOC:EntityID", 2)
        .Check([](const WindowView& w) {
            // E02 has one check, the issued OUT-E2, so the received tab stays chosen but is empty,
            // and there is no check whose history could be opened.
            EXPECT_EQ(w.Choice("?SHEET"), 2);
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_EQ(w.Value("?LOC:TOUTSTANDING"), "0.00");
            EXPECT_TRUE(w.Disabled("?HISTORY"));
        })
        .ChooseTab("?SHEET", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(RowTexts(w, "?LIST", {3}), (std::vector<std::string>{"OUT-E2"}));
            EXPECT_EQ(w.Value("?LOC:TOUTSTANDING"), "9.00");
        })
        // An entity whose ID holds a quote is a literal, not SQL.
        .ChooseRow("?LOC:EntityID", 4)
        .Check([](const WindowView& w) {
            // The fourth entity has no checks. An empty list and a zero total show that the quote
            // neither broke the query nor let other entities' rows in.
            EXPECT_EQ(w.Value("?LOC:EntityID"), "O'X");
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_EQ(w.Value("?LOC:TOUTSTANDING"), "0.00");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CheckStatus));
    EXPECT_TRUE(h_.MessageTexts().empty()) << h_.MessageTexts().front();
    // The drop offered the login's entities of the range.
    const auto printed = h_.Printed();
    // In order of the presses: the issued checks, the outstanding ones, and the history from the
    // received tab.
    ASSERT_EQ(printed.size(), 3u);
    // The total is 100 + 40.50 = 140.50. E01 was chosen at the time, so E02's check must be
    // absent.
    const std::string issued = cb::testing::PdfBytesText(printed[0].bytes, folder.out() / "a");
    for (const char* expected : {"Issued Checks", "OUT-1", "OUT-2", "Cleared", "140.50"})
        EXPECT_NE(issued.find(expected), std::string::npos) << expected << "\n" << issued;
    EXPECT_EQ(issued.find("OUT-E2"), std::string::npos) << issued;
    const std::string open = cb::testing::PdfBytesText(printed[1].bytes, folder.out() / "b");
    EXPECT_NE(open.find("Outstanding Issued Checks"), std::string::npos) << open;
    // OUT-1 is cleared, so it belongs to the first print but not to this one.
    EXPECT_EQ(open.find("OUT-1"), std::string::npos) << open;
    // CK-2 is not approved yet still appears in the history.
    const std::string history = cb::testing::PdfBytesText(printed[2].bytes, folder.out() / "c");
    for (const char* expected : {"Received Check History", "Check No: IN-1", "CK-1", "Receive",
                                 "BD-1", "Deposit", "CK-2", "Re-receive rejected"})
        EXPECT_NE(history.find(expected), std::string::npos) << expected << "\n" << history;
}

TEST_F(CheckStatusTest, HistoryListsEveryRowOfTheHighlightedCheck) {
    // The handle lets the status window's exit be scripted after the history window that it opens.
    auto status = h_.On("MR_CheckStatus");
    // Row 1 of the received tab is IN-1, the check that has three linked vouchers.
    status.ChooseTab("?SHEET", 2).ChooseRow("?LIST", 1).Press("?HISTORY");
    h_.On("MR_CheckStatusList")
        .Check([](const WindowView& w) {
            // Each row joins a check detail to its voucher: the approved mark, date and number
            // come from the header, the kind from DescriptionEng, and the remarks from the voucher
            // line, not from the check, whose own remark is "received".
            EXPECT_EQ(w.Title(), "Check Transaction History");
            EXPECT_EQ(w.Value("?LOC:ChkNo"), "IN-1");
            // Approved, date, number, kind, the line's remarks.
            EXPECT_EQ(
                RowTexts(w, "?LIST", {0, 1, 2, 3, 4}),
                (std::vector<std::string>{"1|03-02-2026|CK-1|Receive|line received",
                                          "1|16-02-2026|BD-1|Deposit|line deposited",
                                          "0|20-02-2026|CK-2|Re-receive rejected|line back"}));
        })
        .Press("?EXIT");
    status.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CheckStatus));
    // No check in the buffer: no rows.
    CAC2.Clear();
    h_.On("MR_CheckStatusList")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Rows("?LIST").empty()); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_CheckStatusList));
}

TEST_F(CheckStatusTest, EachMissingRightHidesItsButton) {
    // Each case lists what stays hidden under its mask. Bit 0x10 brings back ?PRINT and 0x80
    // ?HISTORY; 0x20 and 0x40 are granted together and bring back the other two prints.
    struct Case {
        std::uint32_t mask;
        std::vector<std::string> hidden;
    } cases[] = {{0x1, {"?PRINT", "?PRINTOUTSTANDING", "?PRINTHISTORY", "?HISTORY"}},
                 {0x1 | 0x10, {"?PRINTOUTSTANDING", "?PRINTHISTORY", "?HISTORY"}},
                 {0x1 | 0x20 | 0x40, {"?PRINT", "?HISTORY"}},
                 {0x1 | 0x80, {"?PRINT", "?PRINTOUTSTANDING", "?PRINTHISTORY"}}};
    for (const Case& c : cases) {
        // Every case needs its own login after the mask is stored, or the window would be tested
        // with the rights of the case before.
        Rights("TCAChecks", c.mask);
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        // The check captures c by reference, so Run has to play the script within the same pass of
        // the loop.
        h_.On("MR_CheckStatus")
            .Check([&](const WindowView& w) {
                for (const char* b : {"?PRINT", "?PRINTOUTSTANDING", "?PRINTHISTORY", "?HISTORY"}) {
                    // Buttons are compared both ways: those listed must be hidden, and those not
                    // listed must be visible.
                    const bool hidden =
                        std::find(c.hidden.begin(), c.hidden.end(), b) != c.hidden.end();
                    EXPECT_EQ(w.Hidden(b), hidden) << b << " with " << c.mask;
                }
            })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run(MR_CheckStatus));
    }
}

}  // namespace
