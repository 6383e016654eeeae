// On the server the voucher lists' page statements keep one plan for any values (the values
// only say where a page starts). That plan must be as good as one made with the values: for
// every list and every order on a header column, each statement the window ran (the sort
// button in both directions, Page Down, Down past the page's last row, End and Home) is planned
// by the server for any values, as it runs it, over a table of 12,000 vouchers spread over
// kinds, sites and entities, the statistics gathered: the plan walks the order's index, led
// by the kind and period or by the period alone, and sorts no voucher. The orders whose column
// the filter bounds keep the server's own choice. The joined orders (the partner name, the
// currency) have no index: their pages sort, and what each computes per row is checked.
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checks/mt_clear_issue.h"
#include "checks/mt_issue.h"
#include "platform/db/pg_support.h"
#include "platform/runtime/keycodes.h"
#include "settlement/mt_cash_settle.h"
#include "support/fixtures/another_program.h"
#include "support/pg_schema.h"
#include "support/plan_sorts.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_in.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

struct List {
    const char* window;
    void (*procedure)();
    const char* rights;
    bool cash;
    const char* doc_type;
};
void PrintTo(const List& list, std::ostream* os) {
    *os << list.window;
}
const List kLists[] = {
    {"MT_CashIn", MT_CashIn, "CashReceipt", true, "1"},
    {"MT_BankIn", MT_BankIn, "BankReceipt", false, "3"},
    {"MT_Issue", MT_Issue, "IssueChecks", false, "8"},
    {"MT_ClearIssue", MT_ClearIssue, "CancelIssuedChecks", false, "7"},
    {"MT_CashSettle", MT_CashSettle, "CashSettle", false, "9"},
};

// The orders on header columns: the sort choice, the column in the server's statement and
// the name its indexes carry (CATRHDR_List<name>_ within a kind, CATRHDR_Period<name>_ over
// every kind of the period; the date's period index is the pending approval list's).
// The lists' filter bounds the site and the entity with literals: beside a value's bound on
// the same column the server's plan for any values counts a range of half a percent of the
// rows and may sort the few it expects, so those orders keep the server's own choice (planned
// with the values while it judges that dearer).
struct Order {
    int choice;
    const char* column;
    const char* index;
    bool any_values;  // planned once for any values
};
const Order kOrders[] = {
    {1, "\"cat4\".\"entityid\"", "entity", false},    {2, "\"cat4\".\"siteid\"", "site", false},
    {3, "\"cat4\".\"trdate\"", "date", true},         {4, "\"cat4\".\"trno\"", "no", true},
    {5, "\"cat4\".\"manualref\"", "manualref", true}, {8, "\"cat4\".\"amount\"", "amount", true},
    {9, "\"cat4\".\"hdrremarks\"", "remarks", true},
};

class VoucherListServerPlans : public VoucherListTest, public ::testing::WithParamInterface<List> {
  public:
    VoucherListServerPlans() : VoucherListTest(GetParam().rights, GetParam().cash) {}

    void SetUp() override {
        if (!cb::testing::ServerIsUnderTest())
            GTEST_SKIP() << "the server's plans (CB_TEST_ENGINE=postgres)";
        VoucherListTest::SetUp();
        if (HasFatalFailure()) return;
        // Five kinds by turns over two periods (the current one and the one before), four
        // sites, three entities, two types: 1,200 of the list's kind in the current period,
        // 60 pages. (Where a period holds only a few pages of a kind, the server may find
        // sorting them as cheap as the walk: it knows how many the kind and period hold, and
        // counts a third of them for each bound it cannot see.)
        const std::string period = std::to_string(GLO.CURRENTPERIOD);
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, Amount, HdrRemarks, Approved, Posted, Void_, Printed, "
            "Reconciled) SELECT CASE i % 4 WHEN 0 THEN 'JKT' WHEN 1 THEN 'BDG' WHEN 2 THEN 'SBY' "
            "ELSE 'MDN' END, 5000 + i, 'P' || lpad(((i * 7919) % 12000)::text, 6, '0'), 'M' || "
            "(i % 97), DATE '2020-01-01' + (i % 366), CASE WHEN i % 2 = 0 THEN 'CD' ELSE 'BD' "
            "END, (ARRAY['1', '3', '7', '8', '9'])[1 + i % 5], " +
            period +
            " - (i / 5) % 2, 'E0' || (1 + i % 3), (i % 800) * 12.5, 'Remark ' || (i % "
            "50), 0, 0, 0, 0, 0 FROM generate_series(0, 11999) i");
        ASSERT_TRUE(cb::db::RunServerText(
                        db_.db(),
                        "DO $$ DECLARE t record; BEGIN FOR t IN SELECT schemaname, tablename FROM "
                        "pg_tables WHERE schemaname = current_schema() LOOP EXECUTE "
                        "format('ANALYZE %I.%I', t.schemaname, t.tablename); END LOOP; END $$")
                        .ok());
    }

    // The server's plan of a statement for any values, as the list's connection runs it (no
    // plan is discouraged), in lower case.
    std::string PlanForAnyValues(const std::string& sql) {
        cb::db::Connection& c = db_.db();
        int params = 0;
        const std::string text = cb::db::NormaliseForServer(sql, &params);
        std::string nulls;
        for (int i = 0; i < params; ++i) nulls += i ? ", NULL" : "NULL";
        // A statement of the connection's own first: it sets the server's own choice again
        // where the list's last page left the session planning for any values, so the
        // connection has nothing to set before the plan asked for below.
        cb::db::Rows none;
        EXPECT_TRUE(c.Query("SELECT 1", {}, none).ok());
        EXPECT_TRUE(cb::db::RunServerText(
                        c, "SET plan_cache_mode = force_generic_plan; PREPARE cb_plan AS " + text)
                        .ok())
            << text;
        cb::db::Rows plan;
        EXPECT_TRUE(
            c.Query("EXPLAIN EXECUTE cb_plan" + (params ? "(" + nulls + ")" : ""), {}, plan).ok());
        EXPECT_TRUE(c.ExecBatch("DEALLOCATE cb_plan; RESET plan_cache_mode").ok());
        std::string out;
        for (const auto& r : plan.rows) out += std::get<std::string>(r.back()) + "\n";
        for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    }

    // The statements the list's window runs in an order (the sort button both ways, Page
    // Down, End, Home and Down past the page's last row, each way): the first page, the page
    // after a row, the row after it, the last page.
    std::set<std::string> StatementsOf(const Order& order) {
        const auto texts = std::make_shared<std::set<std::string>>();
        const std::string by = std::string(" order by ") + order.column;
        db_.db().ObserveStatements([texts, by](std::string_view sql) {
            std::string lower(sql);
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower.find(by) != std::string::npos && cb::testing::NamesTable(sql, "CATRHDR"))
                texts->insert(std::string(sql));
        });
        Script s = h_.On(GetParam().window);
        s.ChooseRow("?SORTLIST", order.choice).Press("?SORTBUTTON");
        for (int direction = 0; direction < 2; ++direction) {
            s.Key("?LIST", kPgDnKey).Key("?LIST", kEndKey).Key("?LIST", kHomeKey);
            for (int i = 0; i < 20; ++i) s.Key("?LIST", kDownKey);  // past the page's last row
            if (direction == 0) s.Press("?SORTBUTTON");             // the other direction
        }
        s.Press("?EXIT");
        EXPECT_TRUE(h_.Run(GetParam().procedure));
        db_.db().ObserveStatements({});
        EXPECT_GE(texts->size(), 6u);
        return *texts;
    }
};

TEST_P(VoucherListServerPlans, EveryHeaderOrderKeepsAPlanAlongItsIndex) {
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.column);
        const std::set<std::string> texts = StatementsOf(order);
        if (HasFailure()) return;
        const std::string name = order.index;
        for (const std::string& sql : texts) {
            // How the server planned the statement's runs: with their values, or once for any.
            int params = 0;
            const std::string text = cb::db::NormaliseForServer(sql, &params);
            cb::db::Rows plans;
            ASSERT_TRUE(db_.db()
                            .Query("SELECT custom_plans FROM pg_prepared_statements WHERE "
                                   "statement = ?1",
                                   std::vector<cb::db::SqlValue>{text}, plans)
                            .ok());
            ASSERT_EQ(plans.rows.size(), 1u) << sql;
            const auto with_values = std::get<std::int64_t>(plans.rows[0][0]);
            if (!order.any_values) {
                if (params > 0) {
                    EXPECT_GT(with_values, 0) << sql;
                }
                continue;
            }
            EXPECT_EQ(with_values, 0) << sql;
            const std::string plan = PlanForAnyValues(sql);
            const bool own =
                plan.find("using catrhdr_list" + name + "_ on catrhdr cat4") != std::string::npos;
            const bool period =
                plan.find(std::string("using catrhdr_") + (name == "date" ? "pending" : "period") +
                          name + "_ on catrhdr cat4") != std::string::npos;
            EXPECT_TRUE(own || period) << plan << sql;
            EXPECT_FALSE(SortsRowsOf(plan, "cat4")) << plan << sql;
        }
    }
}
// The Site ID order is planned with its values: the page after a row of the list's last site
// (upwards) or its first (downwards), and the row after it, are read along the order's index
// as a row of any other site is, not along the primary key over every kind and period from
// the row's key. Each statement is planned with the edge site for each of its texts and the
// site's first voucher of the list in that direction for each of its numbers.
TEST_P(VoucherListServerPlans, TheSiteOrderReadsAfterARowOfAnEdgeSiteAlongItsIndex) {
    const List& list = GetParam();
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    const std::string kind =
        "DocType = '" + std::string(list.doc_type) + "' AND PeriodID = " + period;
    const std::set<std::string> texts = StatementsOf(kOrders[1]);
    if (HasFailure()) return;
    cb::db::Connection& c = db_.db();
    int planned = 0;
    for (const std::string& sql : texts) {
        int params = 0;
        const std::string text = cb::db::NormaliseForServer(sql, &params);
        if (params == 0) continue;
        std::string lower = text;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const bool down = lower.find("\"cat4\".\"siteid\" desc") != std::string::npos;
        SCOPED_TRACE(down ? "downwards" : "upwards");
        cb::db::Rows site;
        ASSERT_TRUE(c.Query(std::string("SELECT ") + (down ? "min" : "max") +
                                "(SiteID) FROM CATRHDR WHERE " + kind,
                            {}, site)
                        .ok());
        const std::string edge = std::get<std::string>(site.rows.at(0).at(0));
        const std::string key =
            One(std::string("SELECT ") + (down ? "max" : "min") + "(CATRSys) FROM CATRHDR WHERE " +
                kind + " AND SiteID = '" + edge + "'");
        cb::db::Rows none;
        ASSERT_TRUE(c.Query("SELECT 1", {}, none).ok());
        ASSERT_TRUE(cb::db::RunServerText(
                        c, "SET plan_cache_mode = force_custom_plan; PREPARE cb_plan AS " + text)
                        .ok())
            << text;
        cb::db::Rows types;
        ASSERT_TRUE(c.Query("SELECT unnest(parameter_types)::text FROM pg_prepared_statements "
                            "WHERE name = 'cb_plan'",
                            {}, types)
                        .ok());
        std::string values;
        for (const auto& t : types.rows) {
            const std::string type = std::get<std::string>(t.at(0));
            const bool number = type == "integer" || type == "bigint" || type == "smallint";
            values += (values.empty() ? "" : ", ") + (number ? key : "'" + edge + "'");
        }
        auto plan_of = [&]() {
            cb::db::Rows plan;
            EXPECT_TRUE(c.Query("EXPLAIN EXECUTE cb_plan(" + values + ")", {}, plan).ok());
            std::string out;
            for (const auto& r : plan.rows) out += std::get<std::string>(r.back()) + "\n";
            for (char& ch : out)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return out;
        };
        // The reads of the list's headers (not the partner view's), by the index each walks.
        auto reads_of = [](const std::string& plan) {
            std::vector<std::string> reads;
            std::size_t line = 0;
            while (line < plan.size()) {
                std::size_t end = plan.find('\n', line);
                if (end == std::string::npos) end = plan.size();
                const std::string one = plan.substr(line, end - line);
                const std::size_t at = one.find(" on catrhdr cat4");
                const std::size_t using_at = one.find("using ");
                if (at != std::string::npos && using_at != std::string::npos && using_at < at)
                    reads.push_back(one.substr(using_at + 6, at - using_at - 6));
                line = end + 1;
            }
            return reads;
        };
        const std::string plan = plan_of();
        const std::vector<std::string> reads = reads_of(plan);
        EXPECT_FALSE(reads.empty()) << plan;
        for (const std::string& index : reads)
            EXPECT_EQ(index, "catrhdr_listsite_") << plan << text << "\n" << values;
        EXPECT_FALSE(SortsRowsOf(plan, "cat4")) << plan << text;
        // The primary key serves the order too, but only walking every kind and period: the
        // server's estimate must show it so, not one row as cheap as the order's index (seen
        // taken over it at a million vouchers). Without the order's index (dropped in a
        // transaction that is rolled back) the primary key is still not read.
        EXPECT_TRUE(c.ExecBatch("BEGIN; DROP INDEX catrhdr_listsite_").ok());
        const std::string without = plan_of();
        EXPECT_TRUE(c.ExecBatch("ROLLBACK").ok());
        for (const std::string& index : reads_of(without))
            EXPECT_NE(index, "catrhdr_pkey") << without << text << "\n" << values;
        EXPECT_TRUE(c.ExecBatch("DEALLOCATE cb_plan; RESET plan_cache_mode").ok());
        ++planned;
    }
    // The page after a row and the row after it, each way.
    EXPECT_GE(planned, 4);
}
// The Description order sorts the period's vouchers of the kind by the partner's name, which
// the partner view computes for each voucher (a subquery over its lines): each statement the
// window runs in that order computes it once a row, however many of its terms name it (the
// sort, the bound and the row comparison of a page after a row, both ways), as the first
// page does.
TEST_P(VoucherListServerPlans, TheDescriptionOrderComputesThePartnerNameOnceARow) {
    const std::set<std::string> texts =
        StatementsOf(Order{6, "\"vcs\".\"description_\"", "", true});
    if (HasFailure()) return;
    int with_values = 0;
    for (const std::string& sql : texts) {
        int params = 0;
        cb::db::NormaliseForServer(sql, &params);
        if (params > 0) ++with_values;
        const std::string plan = PlanForAnyValues(sql);
        int reads = 0;  // the reads of the lines: one for each time the name is computed
        for (std::size_t at = plan.find(" on catrdtl"); at != std::string::npos;
             at = plan.find(" on catrdtl", at + 1))
            ++reads;
        EXPECT_EQ(reads, 1) << plan << sql;
    }
    // The page after a row and the row after it, each way.
    EXPECT_GE(with_values, 4);
}
INSTANTIATE_TEST_SUITE_P(Lists, VoucherListServerPlans, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<List>& info) {
                             return std::string(info.param.window);
                         });

}  // namespace
}  // namespace cb::test
