// Keyset pages of the list's query against the plain ORDER BY: paging forward and back from
// any row, in both directions, over columns with equal values and with no value (NULL), must
// give every row once and in order, whatever the page size.
#include "platform/bruma/ktx_query.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/bruma/table.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/sqlite_amounts.h"
#include "support/fixtures/temp_database.h"
#include "support/plan_sorts.h"

#define CB_COLUMNS_KTXQROW(COLUMN, KEY) \
    COLUMN(RowID, Long, 0)              \
    COLUMN(Site, CString, 4)            \
    COLUMN(Day, Date, 0)                \
    COLUMN(Label, CString, 10)          \
    KEY(KEY1, Primary, RowID)           \
    KEY(SITEDAY, Dup, Site, Day)        \
    KEY(DAY_, Dup, Day)
CB_DECLARE_TABLE(KTXQROW, KTQ, CB_COLUMNS_KTXQROW)

#define CB_COLUMNS_KTXQAMT(COLUMN, KEY) \
    COLUMN(RowID, Long, 0)              \
    COLUMN(Kind, CString, 2)            \
    COLUMN(Amount, Decimal, 0)          \
    COLUMN(Label, CString, 10)          \
    KEY(KEY1, Primary, RowID)           \
    KEY(AMOUNT_, Dup, Kind, Amount, RowID)
CB_DECLARE_TABLE(KTXQAMT, KTA, CB_COLUMNS_KTXQAMT)

#define CB_COLUMNS_KTXQNAME(COLUMN, KEY) \
    COLUMN(Label, CString, 10)           \
    COLUMN(Name, CString, 20)            \
    KEY(KEY1, Primary, Label)
CB_DECLARE_TABLE(KTXQNAME, KTN, CB_COLUMNS_KTXQNAME)

namespace cb::bruma {
namespace {

using cb::test::SortsRowsOf;

std::vector<std::int64_t> Ids(const std::vector<KtxRow>& rows) {
    std::vector<std::int64_t> out;
    for (const KtxRow& r : rows) out.push_back(std::get<std::int64_t>(r.at(0)));
    return out;
}

class KtxQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db::Connection& c = db_.db();
        db::TransactionGuard guard(c);
        // Days repeat and every fifth row has none; sites repeat in long runs.
        for (int i = 1; i <= 41; ++i) {
            std::vector<db::SqlValue> v{
                std::int64_t{i}, std::string(i <= 25 ? "S1" : "S2"),
                i % 5 == 0 ? db::SqlValue{} : db::SqlValue{"2017-03-0" + std::to_string(i % 4 + 1)},
                "L" + std::to_string(i % 3)};
            ASSERT_TRUE(c.Exec("INSERT INTO KTXQROW VALUES (?, ?, ?, ?)", v).ok());
        }
        ASSERT_TRUE(guard.Commit().ok());
    }
    std::vector<std::int64_t> Plain(const std::string& order) {
        db::Rows rows;
        EXPECT_TRUE(db_.db().Query("SELECT RowID FROM KTXQROW ORDER BY " + order, {}, rows).ok());
        std::vector<std::int64_t> out;
        for (const auto& r : rows.rows) out.push_back(std::get<std::int64_t>(r[0]));
        return out;
    }
    std::vector<std::int64_t> Plain(const std::string& where, const std::string& order) {
        db::Rows rows;
        EXPECT_TRUE(
            db_.db()
                .Query("SELECT RowID FROM KTXQROW WHERE " + where + " ORDER BY " + order, {}, rows)
                .ok());
        std::vector<std::int64_t> out;
        for (const auto& r : rows.rows) out.push_back(std::get<std::int64_t>(r[0]));
        return out;
    }
    cb::testing::TempDatabase db_;
};

TEST_F(KtxQueryTest, PagesByKeyMatchThePlainOrderInEveryDirectionAndPageSize) {
    struct Case {
        const char* name;
        std::vector<const char*> fields;
        int bound;
        bool descending;
        const char* plain_order;
    } cases[] = {
        {"day (no value first)", {"KTQ:Day"}, 1, false, "Day NULLS FIRST, RowID"},
        {"day reversed (no value last)", {"KTQ:Day"}, 1, true, "Day DESC NULLS LAST, RowID DESC"},
        {"site and day, one index",
         {"KTQ:Site", "KTQ:Day"},
         2,
         false,
         "Site, Day NULLS FIRST, RowID"},
        {"site and day reversed",
         {"KTQ:Site", "KTQ:Day"},
         2,
         true,
         "Site DESC, Day DESC NULLS LAST, RowID DESC"},
        {"label without a key", {"KTQ:Label"}, 1, false, "Label, RowID"},
    };
    for (const Case& c : cases) {
        KtxQuery q;
        q.SetPrimary(KTXQROW.decl(), "KTQ");
        std::vector<int> sort;
        for (const char* f : c.fields) sort.push_back(q.AddField(f));
        q.SetOrder(sort, c.bound, c.descending);
        const std::vector<std::int64_t> expected = Plain(c.plain_order);
        for (std::size_t page : {1u, 3u, 7u, 50u}) {
            SCOPED_TRACE(std::string(c.name) + ", page " + std::to_string(page));
            // Forward from the start, each page after the last row of the one before.
            std::vector<KtxRow> all, rows;
            ASSERT_TRUE(q.Fetch(std::nullopt, false, false, page, rows).ok());
            while (!rows.empty()) {
                all.insert(all.end(), rows.begin(), rows.end());
                ASSERT_TRUE(q.Fetch(q.OrderKey(all.back()), false, false, page, rows).ok());
            }
            EXPECT_EQ(Ids(all), expected);
            // Backward from the end.
            std::vector<KtxRow> back;
            ASSERT_TRUE(q.Fetch(std::nullopt, false, true, page, rows).ok());
            while (!rows.empty()) {
                back.insert(back.end(), rows.begin(), rows.end());
                ASSERT_TRUE(q.Fetch(q.OrderKey(back.back()), false, true, page, rows).ok());
            }
            EXPECT_EQ(Ids(back), std::vector<std::int64_t>(expected.rbegin(), expected.rend()));
            // From a row in the middle, inclusive: that row and the ones after it.
            const KtxRow middle = all.at(all.size() / 2);
            ASSERT_TRUE(q.Fetch(q.OrderKey(middle), true, false, page, rows).ok());
            EXPECT_EQ(Ids(rows), std::vector<std::int64_t>(
                                     expected.begin() + static_cast<std::ptrdiff_t>(all.size() / 2),
                                     expected.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            all.size(), all.size() / 2 + page))));
        }
    }
}

// From the sort column's value alone (the search entry's), at or after it and after it, in
// both directions, over a column with equal values and with none: the rows the plain order
// gives from there, the rows without a day first upwards and last downwards.
TEST_F(KtxQueryTest, FromASortValueAloneMatchesThePlainOrder) {
    struct Case {
        bool descending;
        bool inclusive;
        const char* day;
        const char* plain_where;
        const char* plain_order;
    } cases[] = {
        {false, true, "2017-03-02", "Day >= '2017-03-02'", "Day NULLS FIRST, RowID"},
        {false, false, "2017-03-02", "Day > '2017-03-02'", "Day NULLS FIRST, RowID"},
        {true, true, "2017-03-03", "Day <= '2017-03-03' OR Day IS NULL",
         "Day DESC NULLS LAST, RowID DESC"},
        {true, false, "2017-03-03", "Day < '2017-03-03' OR Day IS NULL",
         "Day DESC NULLS LAST, RowID DESC"},
        {true, false, "2017-03-01", "Day IS NULL", "Day DESC NULLS LAST, RowID DESC"},
        {false, false, "2017-03-04", "1 = 0", "Day NULLS FIRST, RowID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plain_where) + (c.descending ? " reversed" : ""));
        KtxQuery q;
        q.SetPrimary(KTXQROW.decl(), "KTQ");
        q.SetOrder({q.AddField("KTQ:Day")}, 1, c.descending);
        const std::vector<std::int64_t> expected = Plain(c.plain_where, c.plain_order);
        for (std::size_t page : {3u, 50u}) {
            std::vector<KtxRow> rows;
            ASSERT_TRUE(q.Fetch(KtxRow{std::string(c.day)}, c.inclusive, false, page, rows).ok());
            EXPECT_EQ(Ids(rows),
                      std::vector<std::int64_t>(
                          expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                   page, expected.size()))));
        }
    }
}

// An order led by a column of a joined table (a name by the row's label): two labels share a
// name each and the third has no row there, so a third of the rows have no value. Page by page
// both ways, from a row inclusive, and from a value alone, the rows are the plain statement's,
// the rows without a name first upwards and last downwards.
TEST_F(KtxQueryTest, AnOrderLedByAJoinedColumnPagesAsThePlainOrder) {
    db::Connection& c = db_.db();
    ASSERT_TRUE(c.ExecBatch("INSERT INTO KTXQNAME VALUES ('L0', 'Name B'); INSERT INTO KTXQNAME "
                            "VALUES ('L1', 'Name A')")
                    .ok());
    for (const bool descending : {false, true}) {
        KtxQuery q;
        q.SetPrimary(KTXQROW.decl(), "KTQ");
        q.AddField("KTQ:Label");
        std::string error;
        ASSERT_TRUE(
            q.AddJoin(KTXQNAME.decl(), "KTN", *KTXQNAME.decl().PrimaryKey(), "KTQ:Label", &error))
            << error;
        q.SetOrder({q.AddField("KTN:Name")}, 1, descending);
        const std::string order = descending ? " ORDER BY n.Name DESC NULLS LAST, r.RowID DESC"
                                             : " ORDER BY n.Name "
                                               "NULLS FIRST, r.RowID";
        auto plain = [&](const std::string& where) {
            db::Rows rows;
            EXPECT_TRUE(c.Query("SELECT r.RowID FROM KTXQROW r LEFT JOIN KTXQNAME n ON n.Label = "
                                "r.Label" +
                                    (where.empty() ? "" : " WHERE " + where) + order,
                                {}, rows)
                            .ok());
            std::vector<std::int64_t> out;
            for (const auto& r : rows.rows) out.push_back(std::get<std::int64_t>(r[0]));
            return out;
        };
        const std::vector<std::int64_t> expected = plain("");
        for (std::size_t page : {1u, 3u, 7u, 50u}) {
            SCOPED_TRACE(std::string(descending ? "downwards" : "upwards") + ", page " +
                         std::to_string(page));
            std::vector<KtxRow> all, rows;
            ASSERT_TRUE(q.Fetch(std::nullopt, false, false, page, rows).ok());
            while (!rows.empty()) {
                all.insert(all.end(), rows.begin(), rows.end());
                ASSERT_TRUE(q.Fetch(q.OrderKey(all.back()), false, false, page, rows).ok())
                    << q.last_sql();
            }
            EXPECT_EQ(Ids(all), expected);
            std::vector<KtxRow> back;
            ASSERT_TRUE(q.Fetch(std::nullopt, false, true, page, rows).ok());
            while (!rows.empty()) {
                back.insert(back.end(), rows.begin(), rows.end());
                ASSERT_TRUE(q.Fetch(q.OrderKey(back.back()), false, true, page, rows).ok())
                    << q.last_sql();
            }
            EXPECT_EQ(Ids(back), std::vector<std::int64_t>(expected.rbegin(), expected.rend()));
            // From each row inclusive: that row and the ones after it.
            for (std::size_t at = 0; at < all.size(); at += 5) {
                ASSERT_TRUE(q.Fetch(q.OrderKey(all[at]), true, false, page, rows).ok());
                EXPECT_EQ(Ids(rows), std::vector<std::int64_t>(
                                         expected.begin() + static_cast<std::ptrdiff_t>(at),
                                         expected.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(all.size(), at + page))));
            }
            // From a name alone, at or after it and after it.
            for (const char* name : {"Name A", "Name B", "Name C", "A"}) {
                for (const bool inclusive : {true, false}) {
                    SCOPED_TRACE(std::string(name) + (inclusive ? " inclusive" : ""));
                    const std::string v = std::string("'") + name + "'";
                    const std::string op =
                        descending ? (inclusive ? " <= " : " < ") : (inclusive ? " >= " : " > ");
                    const std::vector<std::int64_t> want =
                        plain("n.Name" + op + v + (descending ? " OR n.Name IS NULL" : ""));
                    ASSERT_TRUE(
                        q.Fetch(KtxRow{std::string(name)}, inclusive, false, page, rows).ok());
                    EXPECT_EQ(Ids(rows),
                              std::vector<std::int64_t>(
                                  want.begin(), want.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(page, want.size()))));
                }
            }
        }
    }
}

TEST_F(KtxQueryTest, APageAfterARowIsOneIndexRangeScan) {
    struct Case {
        std::vector<const char*> fields;
        int bound;
        bool descending;
        const char* index;
    } cases[] = {
        {{"KTQ:Site", "KTQ:Day"}, 2, false, "KTXQROW_SITEDAY"},
        {{"KTQ:Site", "KTQ:Day"}, 2, true, "KTXQROW_SITEDAY"},
        {{"KTQ:Day"}, 1, false, "KTXQROW_DAY_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index + std::string(c.descending ? " reversed" : ""));
        KtxQuery q;
        q.SetPrimary(KTXQROW.decl(), "KTQ");
        std::vector<int> sort;
        for (const char* f : c.fields) sort.push_back(q.AddField(f));
        q.SetOrder(sort, c.bound, c.descending);
        std::vector<KtxRow> first, next;
        // Ten rows: past the rows without a day, which come first.
        ASSERT_TRUE(q.Fetch(std::nullopt, false, false, 10, first).ok());
        ASSERT_TRUE(q.Fetch(q.OrderKey(first.back()), false, false, 5, next).ok());
        db::Rows plan;
        if (db_.db().engine() == db::Engine::Postgres) {
            // 41 rows are read faster whole: the planner is told to read the index if it can,
            // which it can only when the page is a range of it in its own order (no sort).
            ASSERT_TRUE(db_.db().ExecBatch("ANALYZE KTXQROW; SET enable_seqscan = off").ok());
            ASSERT_TRUE(db_.db().Query("EXPLAIN " + q.last_sql(), q.last_params(), plan).ok());
            ASSERT_TRUE(db_.db().ExecBatch("RESET enable_seqscan").ok());
            std::string text;
            for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
            std::string index = c.index;
            for (char& ch : index)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(text.find("using " + index + " on"), std::string::npos) << text;
            EXPECT_NE(text.find("Index Cond"), std::string::npos)
                << text;  // a range, not a full scan
            EXPECT_FALSE(SortsRowsOf(text, "")) << text;
            continue;
        }
        ASSERT_TRUE(
            db_.db().Query("EXPLAIN QUERY PLAN " + q.last_sql(), q.last_params(), plan).ok());
        std::string text;
        for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
        EXPECT_NE(text.find(std::string("INDEX ") + c.index + " ("), std::string::npos)
            << text;  // a range
    }
}

// The rows that fill up a short page (as many as are missing: 1 to a page less one) are read
// backwards from the page's first row with any limit: whatever the count, they are the rows
// the plain order has before that row, nearest first, the rows without a day included; on
// SQLite the count is a bound value of one statement, read along the order's index, so a
// new count prepares no statement of its own.
TEST_F(KtxQueryTest, RowsBeforeARowInAnyCountComeFromOneStatementAlongTheIndex) {
    struct Case {
        std::vector<const char*> fields;
        int bound;
        bool descending;
        const char* plain_order;
        const char* index;
    } cases[] = {
        {{"KTQ:Day"}, 1, false, "Day NULLS FIRST, RowID", "KTXQROW_DAY_"},
        {{"KTQ:Day"}, 1, true, "Day DESC NULLS LAST, RowID DESC", "KTXQROW_DAY_"},
        {{"KTQ:Site", "KTQ:Day"}, 2, false, "Site, Day NULLS FIRST, RowID", "KTXQROW_SITEDAY"},
    };
    for (const Case& c : cases) {
        KtxQuery q;
        q.SetPrimary(KTXQROW.decl(), "KTQ");
        std::vector<int> sort;
        for (const char* f : c.fields) sort.push_back(q.AddField(f));
        q.SetOrder(sort, c.bound, c.descending);
        const std::vector<std::int64_t> expected = Plain(c.plain_order);
        std::vector<KtxRow> all;
        ASSERT_TRUE(q.Fetch(std::nullopt, false, false, 100, all).ok());
        ASSERT_EQ(Ids(all), expected);
        // Near the start (fewer rows before than asked), in the middle, at the end.
        for (std::size_t at : {std::size_t{3}, all.size() / 2, all.size() - 1}) {
            std::string sql;
            for (std::size_t count = 1; count <= 7; ++count) {
                SCOPED_TRACE(std::string(c.plain_order) + ", before row " + std::to_string(at) +
                             ", " + std::to_string(count) + " rows");
                std::vector<KtxRow> rows;
                ASSERT_TRUE(q.Fetch(q.OrderKey(all[at]), false, true, count, rows, true).ok());
                std::vector<std::int64_t> want;
                for (std::size_t i = at; i > 0 && want.size() < count; --i)
                    want.push_back(expected[i - 1]);
                EXPECT_EQ(Ids(rows), want);
                if (db_.db().engine() == db::Engine::Postgres) continue;
                if (count == 1) sql = q.last_sql();
                // The rows without a day are read on their own where the others run out.
                if (q.last_sql().find(" IS NULL") == std::string::npos) {
                    EXPECT_EQ(q.last_sql(), sql);
                }
                EXPECT_NE(q.last_sql().find(" LIMIT ?"), std::string::npos) << q.last_sql();
                db::Rows plan;
                ASSERT_TRUE(db_.db()
                                .Query("EXPLAIN QUERY PLAN " + q.last_sql(), q.last_params(), plan)
                                .ok());
                std::string text;
                for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
                EXPECT_NE(text.find(c.index), std::string::npos) << text;
                EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text;
            }
        }
    }
}

}  // namespace
}  // namespace cb::bruma

namespace cb::bruma {
namespace {

// A range of the filter on another column than the order's first is kept out of SQLite's
// index choice, so the page is a walk of the order's index and not a sort of every row the
// range admits; whatever is written so, the rows are those of the plain statement.
TEST_F(KtxQueryTest, AFilterRangeOnAnotherColumnLeavesTheIndexOfTheOrder) {
    struct Case {
        const char* filter;
        const char* order_field;
        const char* plain_order;
        std::vector<const char*> written;  // in the statement of a later page, as it runs on SQLite
        std::vector<const char*> not_written;
        std::vector<const char*> first_not_written;  // in the first page's
        bool plan = true;
    } cases[] = {
        {"KTQ.\"RowID\" >= 2 and KTQ.\"RowID\" <= 40",
         "KTQ:Day",
         "Day, RowID",
         {"+KTQ.\"RowID\" >= 2 and +KTQ.\"RowID\" <= 40"},
         {},
         {},
         true},
        {"(KTQ.Site >= 'S1' and (KTQ.RowID > -5)) and KTQ.\"Label\" <> 'L9' and KTQ.Label <= 'L8' "
         "COLLATE CBTEXT",
         "KTQ:Day",
         "Day, RowID",
         {"+KTQ.Site >= 'S1'", "+KTQ.RowID > -5", "+KTQ.Label <= 'L8' COLLATE"},
         {"+KTQ.\"Label\""},
         {},
         true},
        // An OR, a text beside a number, a subquery's column: as written. The order's own
        // column: as written where the first page starts, kept out where a page starts at a
        // row's key.
        {"KTQ.\"Day\" >= '2017-03-02' and (KTQ.RowID > 3 or KTQ.RowID < 2) and KTQ.RowID >= '1' "
         "and "
         "exists(select 1 from KTXQROW k where k.RowID >= 1 and k.RowID = KTQ.RowID)",
         "KTQ:Day",
         "Day, RowID",
         {"+KTQ.\"Day\" >= '2017-03-02'"},
         {"+KTQ.RowID", "+(", "+k."},
         {"+"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        KtxQuery q;
        q.SetPrimary(KTXQROW.decl(), "KTQ");
        q.SetFilter(c.filter);
        q.SetOrder({q.AddField(c.order_field)}, 1, false);
        std::vector<KtxRow> all, page;
        std::optional<KtxRow> from;
        std::string first_sql;
        do {
            ASSERT_TRUE(q.Fetch(from, false, false, 7, page).ok()) << q.last_sql();
            if (first_sql.empty()) first_sql = q.last_sql();
            for (const KtxRow& r : page) all.push_back(r);
            if (!page.empty()) from = q.OrderKey(page.back());
        } while (page.size() == 7);
        // No value lowest, as the list orders.
        db::Rows plain;
        ASSERT_TRUE(db_.db()
                        .Query(std::string("SELECT RowID FROM KTXQROW AS KTQ WHERE ") + c.filter +
                                   " ORDER BY (Day IS NULL) DESC, " + c.plain_order,
                               {}, plain)
                        .ok());
        std::vector<std::int64_t> expected;
        for (const auto& r : plain.rows) expected.push_back(std::get<std::int64_t>(r[0]));
        EXPECT_EQ(Ids(all), expected);
        EXPECT_FALSE(expected.empty());
        if (db_.db().engine() == db::Engine::Postgres) {
            EXPECT_EQ(q.last_sql().find("+KTQ"), std::string::npos) << q.last_sql();
            continue;
        }
        for (const char* w : c.written)
            EXPECT_NE(q.last_sql().find(w), std::string::npos) << q.last_sql();
        for (const char* w : c.not_written)
            EXPECT_EQ(q.last_sql().find(w), std::string::npos) << q.last_sql();
        for (const char* w : c.first_not_written)
            EXPECT_EQ(first_sql.find(w), std::string::npos) << first_sql;
        if (!c.plan) continue;
        db::Rows plan;
        ASSERT_TRUE(
            db_.db().Query("EXPLAIN QUERY PLAN " + q.last_sql(), q.last_params(), plan).ok());
        std::string text;
        for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
        EXPECT_NE(text.find("KTXQROW_DAY_"), std::string::npos) << text;
        EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text;
    }
}

// Sorted by an amount column the list pages in the amounts' own order, also where amounts of
// 16 and more digits are kept as exact text (which SQLite's own order puts after every
// number), in both directions and from any row or value; on SQLite every page is read along
// an index on the amount key, with no sort.
TEST_F(KtxQueryTest, AnAmountOrderPagesInTheAmountsOrderAlongTheKeysIndex) {
    db::Connection& c = db_.db();
    const bool pg = c.engine() == db::Engine::Postgres;
    if (!pg) {
        ASSERT_TRUE(c.ExecBatch("CREATE INDEX KTXQAMT_KEY_ ON KTXQAMT (Kind, "
                                "cb_amount_key(Amount), RowID)")
                        .ok());
    }
    // Amounts by RowID, equal ones repeated; "" no value.
    const std::vector<std::string> amounts = {"5",
                                              "123456789012.3456",
                                              "-0.5",
                                              "",
                                              "99999999999.9999",
                                              "123456789012.3455",
                                              "0.0001",
                                              "-123456789012.3456",
                                              "5",
                                              "1e3",
                                              "100000000000.0001",
                                              "-7",
                                              "",
                                              "12.25",
                                              "5",
                                              "-0.5",
                                              "922337203685477.5807",
                                              "0"};
    db::TransactionGuard guard(c);
    std::vector<std::pair<Decimal, std::int64_t>> exact;  // the amounts' order
    std::vector<std::int64_t> none;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        const auto id = static_cast<std::int64_t>(i + 1);
        db::SqlValue amount;
        if (amounts[i] == "1e3") {
            amount = 1000.0;
            exact.push_back({Decimal::FromInt(1000), id});
        } else if (!amounts[i].empty()) {
            const Decimal d = Decimal::Parse(amounts[i]);
            amount = db::AmountParameter(d, c.engine());
            exact.push_back({d, id});
        } else {
            none.push_back(id);
        }
        for (const char* kind : {"A", "B"}) {
            const std::vector<db::SqlValue> v{std::int64_t{id + (kind[0] == 'B' ? 100 : 0)},
                                              std::string(kind), amount};
            ASSERT_TRUE(c.Exec("INSERT INTO KTXQAMT VALUES (?, ?, ?, 'x')", v).ok());
        }
    }
    ASSERT_TRUE(guard.Commit().ok());
    std::sort(exact.begin(), exact.end(), [](const auto& a, const auto& b) {
        return a.first.Raw() != b.first.Raw() ? a.first.Raw() < b.first.Raw() : a.second < b.second;
    });
    std::vector<std::int64_t> up = none;  // no value lowest
    for (const auto& e : exact) up.push_back(e.second);
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        const std::vector<std::int64_t> expected =
            descending ? std::vector<std::int64_t>(up.rbegin(), up.rend()) : up;
        for (const std::size_t page_size : {1u, 4u, 7u}) {
            KtxQuery q;
            q.SetPrimary(KTXQAMT.decl(), "KTA");
            q.SetFilter("KTA.Kind = 'A'");
            q.AddField("KTA:Label");  // a column no index holds, as a list reads
            q.SetOrder({q.AddField("KTA:Amount")}, 1, descending);
            std::vector<KtxRow> all, page;
            std::optional<KtxRow> from;
            do {
                ASSERT_TRUE(q.Fetch(from, false, false, page_size, page).ok()) << q.last_sql();
                for (const KtxRow& r : page) all.push_back(r);
                if (!page.empty()) from = q.OrderKey(page.back());
                // (The rows without an amount are one seek of that index too; only they,
                // which share the order's first value, are sorted by their key.)
                if (!pg && page.size() == page_size &&
                    q.last_sql().find("\"Amount\") IS NULL") == std::string::npos) {
                    db::Rows plan;
                    ASSERT_TRUE(
                        c.Query("EXPLAIN QUERY PLAN " + q.last_sql(), q.last_params(), plan).ok());
                    std::string text;
                    for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
                    EXPECT_NE(text.find("KTXQAMT_KEY_"), std::string::npos) << text << q.last_sql();
                    EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text << q.last_sql();
                }
            } while (page.size() == page_size);
            EXPECT_EQ(Ids(all), expected) << page_size;
            // The server's numeric orders as the amounts do: the column itself, which the
            // column's own index serves.
            if (pg) {
                EXPECT_EQ(q.last_sql().find("cb_amount_key"), std::string::npos);
            }
            // Backwards from the last row gives the same rows nearest first.
            std::vector<KtxRow> back;
            from = q.OrderKey(all.back());
            std::vector<std::int64_t> reversed{Ids(all).back()};
            do {
                ASSERT_TRUE(q.Fetch(from, false, true, page_size, back).ok()) << q.last_sql();
                for (const KtxRow& r : back) reversed.push_back(std::get<std::int64_t>(r.at(0)));
                if (!back.empty()) from = q.OrderKey(back.back());
            } while (back.size() == page_size);
            EXPECT_EQ(reversed, std::vector<std::int64_t>(expected.rbegin(), expected.rend()));
        }
        // From an amount alone (the search entry's value): the first row at or after it.
        KtxQuery q;
        q.SetPrimary(KTXQAMT.decl(), "KTA");
        q.SetFilter("KTA.Kind = 'A'");
        q.SetOrder({q.AddField("KTA:Amount")}, 1, descending);
        for (const char* text : {"100000000000", "123456789012.3456", "-1", "5"}) {
            const Decimal value = Decimal::Parse(text);
            std::vector<KtxRow> page;
            ASSERT_TRUE(
                q.Fetch(KtxRow{db::AmountParameter(value, c.engine())}, true, false, 1, page).ok())
                << q.last_sql();
            ASSERT_EQ(page.size(), 1u) << text;
            const auto at = std::find_if(expected.begin(), expected.end(), [&](std::int64_t id) {
                const auto e = std::find_if(exact.begin(), exact.end(),
                                            [&](const auto& x) { return x.second == id; });
                if (e == exact.end()) return false;
                return descending ? e->first.Raw() <= value.Raw() : e->first.Raw() >= value.Raw();
            });
            ASSERT_NE(at, expected.end());
            EXPECT_EQ(std::get<std::int64_t>(page[0].at(0)), *at) << text;
        }
    }
}

// The voucher lists' Amount order on the real voucher table, with the lists' filter (the kind
// and the period fixed, site and entity ranges): every page is one walk of the schema's index
// on the amount key, which stops after the page.
TEST_F(KtxQueryTest, TheVoucherListsAmountOrderWalksTheAmountKeysIndex) {
    db::Connection& c = db_.db();
    if (c.engine() == db::Engine::Postgres) GTEST_SKIP() << "the server orders the column itself";
    db::TransactionGuard guard(c);
    for (int i = 0; i < 60; ++i) {
        const std::vector<db::SqlValue> v{std::string(i % 2 ? "S1" : "S2"), std::int64_t{i},
                                          std::string(i % 3 ? "1" : "3"), std::int64_t{5 + i % 2},
                                          db::AmountParameter(Decimal::FromRaw(i * 7919 % 1000))};
        ASSERT_TRUE(c.Exec("INSERT INTO CATRHDR (SiteID, CATRSys, DocType, PeriodID, EntityID, "
                           "Amount) VALUES (?, ?, ?, ?, 'E01', ?)",
                           v)
                        .ok());
    }
    ASSERT_TRUE(guard.Commit().ok());
    for (const bool descending : {false, true}) {
        KtxQuery q;
        q.SetPrimary(CATRHDR.decl(), "CAT4");
        for (const char* f : {"CAT4:SiteID", "CAT4:CATRSys", "CAT4:EntityID", "CAT4:TrDate",
                              "CAT4:TrNo", "CAT4:HdrRemarks"})
            q.AddField(f);
        q.SetFilter(
            "CAT4.DocType='1' and CAT4.\"SiteID\">='' and CAT4.\"SiteID\"<='ZZ' and "
            "CAT4.\"EntityID\">='' and CAT4.\"EntityID\"<='ZZ' and CAT4.\"PeriodID\"=5");
        q.SetOrder({q.AddField("CAT4:Amount")}, 1, descending);
        std::vector<KtxRow> page;
        std::optional<KtxRow> from;
        for (int n = 0; n < 3; ++n) {
            ASSERT_TRUE(q.Fetch(from, false, false, 4, page).ok()) << q.last_sql();
            ASSERT_EQ(page.size(), 4u);
            from = q.OrderKey(page.back());
            db::Rows plan;
            ASSERT_TRUE(c.Query("EXPLAIN QUERY PLAN " + q.last_sql(), q.last_params(), plan).ok());
            std::string text;
            for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
            EXPECT_NE(text.find("CATRHDR_ListAmountKey_"), std::string::npos) << text;
            EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace cb::bruma

namespace cb::bruma {
namespace {

// The voucher lists' orders on the real voucher table, where many vouchers share the order's
// first value (a site, an entity): each page after a row is a seek to that row's key in the
// order's index, not a walk from the first voucher of its value, and the pages are the
// plain statement's rows in both directions.
TEST_F(KtxQueryTest, APageAfterARowSeeksTheRowsKeyAmongRowsSharingItsValue) {
    db::Connection& c = db_.db();
    const bool pg = c.engine() == db::Engine::Postgres;
    db::TransactionGuard guard(c);
    for (int i = 0; i < 90; ++i) {
        // Three sites in long runs, two entities, other kinds and periods between them.
        const std::vector<db::SqlValue> v{std::string(i < 40   ? "S1"
                                                      : i < 80 ? "S2"
                                                               : "S3"),
                                          std::int64_t{1000 - i * 7 % 90},
                                          std::string(i % 4 == 3 ? "3" : "1"),
                                          std::int64_t{i % 5 == 4 ? 6 : 5},
                                          std::string(i % 3 ? "E01" : "E02"),
                                          "B" + std::to_string(100 + i * 37 % 90)};
        ASSERT_TRUE(c.Exec("INSERT INTO CATRHDR (SiteID, CATRSys, DocType, PeriodID, EntityID, "
                           "TrNo) VALUES (?, ?, ?, ?, ?, ?)",
                           v)
                        .ok());
    }
    ASSERT_TRUE(guard.Commit().ok());
    const std::string filter =
        "CAT4.DocType='1' and CAT4.\"SiteID\">='' and CAT4.\"SiteID\"<='ZZ' and "
        "CAT4.\"EntityID\">='' and CAT4.\"EntityID\"<='ZZ' and CAT4.\"PeriodID\"=5";
    struct Case {
        const char* field;
        const char* index;
        const char* plain_order;  // upwards
    } cases[] = {
        {"CAT4:SiteID", "CATRHDR_ListSite_", "SiteID, CATRSys"},
        {"CAT4:EntityID", "CATRHDR_ListEntity_", "EntityID, SiteID, CATRSys"},
        {"CAT4:TrNo", "CATRHDR_ListNo_", "TrNo, SiteID, CATRSys"},
    };
    for (const Case& k : cases) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::string(k.field) + (descending ? " reversed" : ""));
            std::string plain_order = k.plain_order;
            if (descending) {
                std::string down;
                for (std::size_t at = 0; at <= plain_order.size();) {
                    const std::size_t comma =
                        std::min(plain_order.find(',', at), plain_order.size());
                    down +=
                        (down.empty() ? "" : ", ") + plain_order.substr(at, comma - at) + " DESC";
                    at = comma + 2;
                }
                plain_order = down;
            }
            db::Rows plain;
            ASSERT_TRUE(c.Query("SELECT CATRSys FROM CATRHDR AS CAT4 WHERE " + filter +
                                    " ORDER BY " + plain_order,
                                {}, plain)
                            .ok());
            std::vector<std::int64_t> expected;
            for (const auto& r : plain.rows) expected.push_back(std::get<std::int64_t>(r[0]));
            KtxQuery q;
            q.SetPrimary(CATRHDR.decl(), "CAT4");
            q.AddField("CAT4:HdrRemarks");
            q.SetFilter(filter);
            q.SetOrder({q.AddField(k.field)}, 1, descending);
            std::vector<std::int64_t> got;
            std::vector<KtxRow> page;
            std::optional<KtxRow> from;
            do {
                ASSERT_TRUE(q.Fetch(from, false, false, 4, page).ok()) << q.last_sql();
                for (const KtxRow& r : page) got.push_back(std::get<std::int64_t>(r.at(1)));
                // (Downwards a page that ends the rows with a value goes on with those without
                // one, a seek of their own.)
                if (from && !pg && !page.empty() &&
                    q.last_sql().find("IS NULL") == std::string::npos) {
                    db::Rows plan;
                    ASSERT_TRUE(
                        c.Query("EXPLAIN QUERY PLAN " + q.last_sql(), q.last_params(), plan).ok());
                    std::string text;
                    for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
                    // The index range ends in the row's key as a row: "(SiteID,CATRSys)>(?,?)".
                    EXPECT_NE(text.find(std::string(k.index) + " (DocType=? AND PeriodID=? AND ("),
                              std::string::npos)
                        << text << q.last_sql();
                    EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text;
                }
                if (!page.empty()) from = q.OrderKey(page.back());
            } while (page.size() == 4);
            EXPECT_EQ(got, expected);
            EXPECT_GT(expected.size(), 40u);
        }
    }
}

}  // namespace
}  // namespace cb::bruma
