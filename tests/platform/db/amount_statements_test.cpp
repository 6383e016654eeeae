// The program's own statements (SQL written for the engine and sent to the connection as it
// is, as the routines, the list kit and the file manager send theirs) compute, compare and
// sort amounts exactly on both engines, amounts of 19 digits among them: on SQLite the
// connection writes their arithmetic and order as the Decimal's when it prepares them.
#include <gtest/gtest.h>

#include "platform/db/dialect.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/decimal.h"
#include "temp_database.h"

namespace cb::db {
namespace {

using testing::TempDatabase;

std::string Shown(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "NULL";
    const AmountRead read = AmountFromSql(v);
    return read.amount ? read.amount->ToString() : "?" + read.error;
}

std::vector<std::string> Column(Connection& db, const std::string& sql,
                                const std::vector<SqlValue>& params = {}) {
    Rows rows;
    const Status status = db.Query(sql, params, rows);
    EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
    std::vector<std::string> out;
    for (const auto& row : rows.rows) out.push_back(Shown(row.at(0)));
    return out;
}

TEST(AmountStatements, TheProgramsOwnStatementsComputeCompareAndSortAmountsExactly) {
    RegisterAmountColumn("Amount");
    TempDatabase tmp;
    auto db = tmp.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(
        db->ExecBatch("create table L (k integer primary key, DC text, Amount numeric(19,4))")
            .ok());
    const struct {
        int k;
        const char* dc;
        const char* amount;
    } rows[] = {
        {1, "D", "922337203685477.5807"},
        {2, "C", "100000000000.0001"},
        {3, "C", "-100000000000.0002"},
        {4, "D", "99999999999.9999"},
        {5, "D", "0.1"},
        {6, "C", "-922337203685477.5808"},
        {7, "D", "100000000000"},
    };
    for (const auto& r : rows) {
        const std::vector<SqlValue> values{std::int64_t{r.k}, std::string(r.dc),
                                           AmountParameter(Decimal::Parse(r.amount), tmp.engine())};
        ASSERT_TRUE(db->Exec("insert into L values (?1, ?2, ?3)", values).ok());
    }
    // A signed sum of the lines, as a period's ending is computed: exact to the last place.
    EXPECT_EQ(Column(*db,
                     "select sum(case when DC = 'C' then 0 - Amount else Amount end) from L where "
                     "k in (2, 3, 4, 5, 7)"),
              std::vector<std::string>{"200000000000.1"});
    EXPECT_EQ(Column(*db, "select 0 - Amount - 0.0001 from L where k = 1"),
              std::vector<std::string>{"-922337203685477.5808"});
    // The sign of each amount and comparisons with parameters and literals.
    EXPECT_EQ(Column(*db, "select k from L where Amount < 0 order by k"),
              (std::vector<std::string>{"3", "6"}));
    EXPECT_EQ(
        Column(*db, "select k from L where Amount > ?1 and Amount <= 100000000000.0001 order by k",
               {AmountParameter(Decimal::Parse("99999999999.9999"), tmp.engine())}),
        (std::vector<std::string>{"2", "7"}));
    // The order of the rows by their amounts, both ways, and the least and greatest.
    EXPECT_EQ(Column(*db, "select k from L order by Amount"),
              (std::vector<std::string>{"6", "3", "5", "4", "7", "2", "1"}));
    EXPECT_EQ(Column(*db, "select k from L order by Amount desc"),
              (std::vector<std::string>{"1", "2", "7", "4", "5", "3", "6"}));
    EXPECT_EQ(Column(*db, "select max(Amount) from L where k > 1"),
              std::vector<std::string>{"100000000000.0001"});
    EXPECT_EQ(Column(*db, "select round(Amount - 0.00005 * 2, 4) from L where k = 2"),
              std::vector<std::string>{"100000000000"});
    // Found again by its own value, as the file manager's "same value" test does.
    EXPECT_EQ(Column(*db, "select k from L where Amount = ?1",
                     {AmountParameter(Decimal::Parse("-100000000000.0002"), tmp.engine())}),
              std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace cb::db
