// The server's statements of a voucher list's step: read downwards, the vouchers without a
// number come after every numbered one, and the step past the page's last row reads them in
// the same statement. At the list's end the step is one statement, as a step in the middle is,
// and the list shows what the database holds in that order, crossing every page's edge one row
// at a time.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/keycodes.h"
#include "platform/runtime/text.h"
#include "support/fixtures/another_program.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

class VoucherListServerSteps : public VoucherListTest {
  protected:
    // Receipt headers of a SELECT giving every column the list reads.
    void InsertHeaders(const std::string& select) {
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, Amount, HdrRemarks, Approved, Posted, Void_, Printed, "
            "Reconciled) " +
            select);
    }
    // The highlighted row's "No", trimmed, noted in `shown`.
    static void NoteHighlighted(const WindowView& w, std::vector<std::string>& shown) {
        const auto rows = w.Rows("?LIST");
        const int at = w.Selected("?LIST");
        ASSERT_GE(at, 1);
        shown.emplace_back(cb::Trim(rows.at(static_cast<std::size_t>(at - 1)).at(7)));
    }
    // The page's numbers, trimmed.
    static std::vector<std::string> TrimmedNumbers(const WindowView& w) {
        std::vector<std::string> numbers = Numbers(w);
        for (std::string& no : numbers) no = std::string(cb::Trim(no));
        return numbers;
    }
    // Every page a run of the order by whole pages from the first on, the last one (End) the
    // last full page.
    static void ExpectPages(const std::vector<std::vector<std::string>>& pages,
                            const std::vector<std::string>& expected, std::size_t page_rows) {
        ASSERT_FALSE(pages.empty());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            const std::vector<std::string>& p = pages[i];
            ASSERT_EQ(p.size(), page_rows);
            const std::size_t last = expected.size() - page_rows;
            const std::size_t from = i + 1 == pages.size() ? last : std::min(i * page_rows, last);
            EXPECT_EQ(p, std::vector<std::string>(
                             expected.begin() + static_cast<std::ptrdiff_t>(from),
                             expected.begin() + static_cast<std::ptrdiff_t>(from + page_rows)));
        }
    }
};

TEST_F(VoucherListServerSteps, DownwardsTheStepPastTheEdgeReadsTheVouchersWithoutANumberAlong) {
    if (db_.db().engine() != cb::db::Engine::Postgres)
        GTEST_SKIP() << "the server's statements (CB_TEST_ENGINE=postgres)";
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    // 45 more receipts of the period, every ninth without a number.
    InsertHeaders(
        "SELECT CASE i % 3 WHEN 0 THEN 'JKT' WHEN 1 THEN 'BDG' ELSE 'SBY' END, 100 + i, CASE "
        "WHEN i % 9 = 0 THEN NULL ELSE 'Q' || lpad(((i * 7) % 45)::text, 3, '0') END, 'M' || i, "
        "DATE '2020-01-01' + i, (SELECT TrType FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = "
        "1), '1', " +
        period + ", 'E01', i * 2.5, 'Remark ' || i, 0, 0, 0, 0, 0 FROM generate_series(0, 44) i");
    std::vector<std::string> expected;
    {
        cb::db::Rows rows;
        ASSERT_TRUE(db_.db()
                        .Query("SELECT coalesce(h.TrNo, '') FROM CATRHDR h WHERE h.DocType = '1' "
                               "AND h.PeriodID = " +
                                   period +
                                   " ORDER BY h.TrNo DESC NULLS LAST, h.SiteID DESC, h.CATRSys "
                                   "DESC",
                               {}, rows)
                        .ok());
        for (const auto& r : rows.rows) expected.push_back(std::get<std::string>(r[0]));
    }
    std::vector<std::string> shown;
    int page_rows = 0;
    std::vector<int> statements_at_end;
    std::shared_ptr<int> statements;
    auto highlighted = [&](const WindowView& w) { NoteHighlighted(w, shown); };
    Harness h;
    Script s = h.On("MT_CashIn");
    // The No order (upwards at its first press), then downwards.
    s.ChooseRow("?SORTLIST", 4).Press("?SORTBUTTON").Press("?SORTBUTTON");
    s.Check([&](const WindowView& w) {
        page_rows = static_cast<int>(w.Rows("?LIST").size());
        ASSERT_EQ(w.Selected("?LIST"), 1);
    });
    s.Check(highlighted);
    for (std::size_t i = 1; i < expected.size(); ++i) s.Key("?LIST", kDownKey).Check(highlighted);
    // Past the last row: one statement, the last row stays highlighted.
    s.Check([&](const WindowView&) {
        statements = cb::testing::CountStatementsNaming(db_.db(), "CATRHDR");
    });
    s.Key("?LIST", kDownKey).Check([&](const WindowView& w) {
        statements_at_end.push_back(*statements);
        highlighted(w);
    });
    s.Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_CashIn));
    db_.db().ObserveStatements({});
    ASSERT_GT(static_cast<int>(expected.size()), 2 * page_rows) << "pages to cross";
    std::vector<std::string> wanted = expected;
    wanted.push_back(expected.back());
    for (std::string& no : wanted) no = std::string(cb::Trim(no));
    EXPECT_EQ(shown, wanted);
    EXPECT_EQ(statements_at_end, std::vector<int>{1});
}

// In the Site ID order both ways, the list's edges lie in the first and the last site: the
// vouchers there, shown one Down at a time and a page at a time, are the database's order of
// site and key, up to the list's end and no further.
TEST_F(VoucherListServerSteps, TheSiteOrderShowsTheFirstAndLastSitesInTheDatabasesOrder) {
    if (db_.db().engine() != cb::db::Engine::Postgres)
        GTEST_SKIP() << "the server's statements (CB_TEST_ENGINE=postgres)";
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    // Beside the demo's six (site JKT): 48 receipts in the first site, 48 in the last, 6 in
    // another between them, their keys not in the order of their numbers; and receipts of
    // the last site in the period before, which the list does not show.
    InsertHeaders(
        "SELECT CASE WHEN i < 48 THEN 'AMB' WHEN i < 96 THEN 'SBY' ELSE 'KLT' END, 200 + (i * "
        "37) % 102, 'S' || lpad(i::text, 3, '0'), 'M' || i, DATE '2020-01-01' + i, (SELECT "
        "TrType FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = 1), '1', " +
        period + ", 'E01', i * 2.5, 'Remark ' || i, 0, 0, 0, 0, 0 FROM generate_series(0, 101) i");
    InsertHeaders(
        "SELECT 'SBY', 400 + i, 'T' || i, 'M' || i, DATE '2020-01-01' + i, (SELECT TrType FROM "
        "CATRHDR WHERE SiteID = 'JKT' AND CATRSys = 1), '1', " +
        period + " - 1, 'E01', i, 'Remark', 0, 0, 0, 0, 0 FROM generate_series(0, 29) i");
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "downwards" : "upwards");
        const char* dir = down ? " DESC" : "";
        std::vector<std::string> expected;
        {
            cb::db::Rows rows;
            ASSERT_TRUE(db_.db()
                            .Query(std::string("SELECT h.TrNo FROM CATRHDR h WHERE h.DocType = "
                                               "'1' AND h.PeriodID = ") +
                                       period + " ORDER BY h.SiteID" + dir + ", h.CATRSys" + dir,
                                   {}, rows)
                            .ok());
            for (const auto& r : rows.rows) expected.push_back(std::get<std::string>(r[0]));
        }
        std::vector<std::string> shown;
        std::vector<std::vector<std::string>> pages;
        std::size_t page_rows = 0;
        auto highlighted = [&](const WindowView& w) { NoteHighlighted(w, shown); };
        auto page = [&](const WindowView& w) { pages.push_back(TrimmedNumbers(w)); };
        Harness h;
        Script s = h.On("MT_CashIn");
        // The list opens in this order upwards: the sort button turns it, and back.
        s.ChooseRow("?SORTLIST", 2).Press("?SORTBUTTON");
        if (!down) s.Press("?SORTBUTTON");
        s.Key("?LIST", kHomeKey);  // the order keeps the voucher shown before
        s.Check([&](const WindowView& w) { page_rows = w.Rows("?LIST").size(); });
        s.Check(highlighted);
        for (std::size_t i = 1; i < expected.size(); ++i)
            s.Key("?LIST", kDownKey).Check(highlighted);
        s.Key("?LIST", kDownKey).Check(highlighted);  // past the last row: it stays
        s.Key("?LIST", kHomeKey).Check(page);
        for (int i = 0; i < 8; ++i) s.Key("?LIST", kPgDnKey).Check(page);
        s.Key("?LIST", kEndKey).Check(page);
        s.Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_CashIn));
        ASSERT_GT(expected.size(), 4 * page_rows) << "pages to cross";
        std::vector<std::string> wanted = expected;
        wanted.push_back(expected.back());
        EXPECT_EQ(shown, wanted);
        ExpectPages(pages, expected, page_rows);
    }
}

// In the Description order (the partner's name, which no index holds) both ways: most names
// are shared by many vouchers, some vouchers name no partner ('') and some have no name at all
// (a voucher that has no number yet, which the partner view leaves out). Every row one Down
// at a time, each page of Page Down and End, and a search for a shared name are the
// database's order of name and key, up to the list's end; every step past the page's edge is
// one statement, also the one from the last named voucher to the first without a name.
TEST_F(VoucherListServerSteps, TheDescriptionOrderShowsSharedAndMissingNamesInTheDatabasesOrder) {
    if (db_.db().engine() != cb::db::Engine::Postgres)
        GTEST_SKIP() << "the server's statements (CB_TEST_ENGINE=postgres)";
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    // 60 receipts over two sites, their keys not in the order of their numbers, every seventh
    // without its number; by their keys a line naming C002, C004, no partner, C002.
    InsertHeaders(
        "SELECT CASE i % 2 WHEN 0 THEN 'AMB' ELSE 'SBY' END, 300 + (i * 37) % 60, CASE WHEN i % "
        "7 = 3 THEN ':' || i ELSE 'DS' || lpad(i::text, 3, '0') END, 'M' || i, DATE "
        "'2020-01-01' + i, (SELECT TrType FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = 1), "
        "'1', " +
        period + ", 'E01', i * 2.5, 'Remark ' || i, 0, 0, 0, 0, 0 FROM generate_series(0, 59) i");
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, CustomerID, SupplierID, Amount, "
        "AmountCA) SELECT SiteID, CATRSys, 1, CASE CATRSys % 4 WHEN 1 THEN 'C004' WHEN 2 THEN '' "
        "ELSE 'C002' END, '', Amount, Amount FROM CATRHDR WHERE CATRSys >= 300");
    const std::string shared = One("SELECT CustName FROM ARCUSTOMER WHERE CustID = 'C002'");
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "downwards" : "upwards");
        const char* dir = down ? " DESC NULLS LAST" : " ASC NULLS FIRST";
        std::vector<std::string> expected, names;
        {
            cb::db::Rows rows;
            ASSERT_TRUE(db_.db()
                            .Query(std::string("SELECT h.TrNo, v.Description_ FROM CATRHDR h LEFT "
                                               "JOIN VCATRHDR_CUSTSUPP v ON v.SiteID = h.SiteID "
                                               "AND v.CATRSys = h.CATRSys WHERE h.DocType = '1' "
                                               "AND h.PeriodID = ") +
                                       period + " ORDER BY v.Description_" + dir + ", h.SiteID" +
                                       dir + ", h.CATRSys" + dir,
                                   {}, rows)
                            .ok());
            for (const auto& r : rows.rows) {
                expected.emplace_back(cb::Trim(std::get<std::string>(r[0])));
                const auto* name = std::get_if<std::string>(&r[1]);
                names.push_back(name ? std::string(cb::Trim(*name)) : "<no name>");
            }
        }
        const auto first_shared = std::find(names.begin(), names.end(), shared);
        ASSERT_NE(first_shared, names.end());
        ASSERT_GT(std::count(names.begin(), names.end(), shared), 20);
        ASSERT_GT(std::count(names.begin(), names.end(), ""), 5);
        ASSERT_GT(std::count(names.begin(), names.end(), "<no name>"), 5);
        std::vector<std::string> shown, found;
        std::vector<std::vector<std::string>> pages;
        std::size_t page_rows = 0;
        std::vector<int> past_edge;  // the statements of each Down past the page's edge
        auto highlighted = [&](const WindowView& w) { NoteHighlighted(w, shown); };
        auto page = [&](const WindowView& w) { pages.push_back(TrimmedNumbers(w)); };
        const std::shared_ptr<int> statements =
            cb::testing::CountStatementsNaming(db_.db(), "CATRHDR");
        auto before = std::make_shared<int>(0);
        Harness h;
        Script s = h.On("MT_CashIn");
        s.ChooseRow("?SORTLIST", 6).Press("?SORTBUTTON");  // upwards at its first press
        if (down) s.Press("?SORTBUTTON");
        s.Key("?LIST", kHomeKey);
        s.Check([&](const WindowView& w) { page_rows = w.Rows("?LIST").size(); });
        s.Check(highlighted);
        for (std::size_t i = 1; i <= expected.size(); ++i) {
            // The last one past the list's last row: the row stays highlighted.
            s.Check([before, statements](const WindowView&) { *before = *statements; });
            s.Key("?LIST", kDownKey).Check(highlighted);
            s.Check([&, i, before, statements](const WindowView&) {
                if (i >= page_rows) past_edge.push_back(*statements - *before);
            });
        }
        s.Key("?LIST", kHomeKey).Check(page);
        for (int i = 0; i < 4; ++i) s.Key("?LIST", kPgDnKey).Check(page);
        s.Key("?LIST", kEndKey).Check(page);
        s.Set("?LOCATOR", shared).Check([&](const WindowView& w) { NoteHighlighted(w, found); });
        s.Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_CashIn));
        db_.db().ObserveStatements({});
        ASSERT_GT(expected.size(), 3 * page_rows) << "pages to cross";
        std::vector<std::string> wanted = expected;
        wanted.push_back(expected.back());
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(past_edge, std::vector<int>(expected.size() + 1 - page_rows, 1));
        EXPECT_EQ(found, std::vector<std::string>{
                             expected[static_cast<std::size_t>(first_shared - names.begin())]});
        ASSERT_EQ(pages.size(), 6u);
        ExpectPages(pages, expected, page_rows);
    }
}

}  // namespace
}  // namespace cb::test
