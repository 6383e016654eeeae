// Amounts on the server: numeric(19,4) holds every amount the Decimal can, so each is written
// and read back digit for digit, through the file manager and the carrier, and sums are exact
// however many digits they reach. Runs where the server is the database under test.
#include <gtest/gtest.h>

#include "message_recorder.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/dummytotals.h"
#include "support/fixtures/temp_database.h"
#include "test_tables.h"

namespace cb::bruma {
namespace {

TEST(ServerAmounts, EveryAmountOfTheDecimalIsStoredAndReadBackUnchanged) {
    testing::TempDatabase tmp;
    if (tmp.db().engine() != db::Engine::Postgres) GTEST_SKIP() << "the server is not under test";
    const char* amounts[] = {"922337203685477.5807",
                             "-922337203685477.5808",
                             "1234567890123.4567",
                             "98765432109876.5432",
                             "100000000000.0001",
                             "0.0001",
                             "-0.0001",
                             "922337203685477",
                             "0"};
    for (const char* text : amounts) {
        SCOPED_TRACE(text);
        testing::MessageRecorder boxes;
        const Decimal amount = Decimal::Parse(text);
        TTB.Clear();
        TTB.BankID = "A";
        TTB.Balance = Decimal::Parse("1.5");
        ASSERT_EQ(Access::TTBANK.AddRow(), 0);
        TTB.Balance = amount;  // an update over the row, compared with what was read
        ASSERT_EQ(Access::TTBANK.PutRow(), 0);
        TTB.Clear();
        TTB.BankID = "A";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        EXPECT_EQ(TTB.Balance.ToString(), amount.ToString());
        SqlCarrierView view(6);
        ASSERT_EQ(view.Run("select Balance from DBA.TTBANK", SqlReaction::NoCheck), 0);
        ASSERT_EQ(view.Next(SqlReaction::NoCheck), 0);
        EXPECT_EQ(DUM.AmountSlot.ToString(), amount.ToString());
        // The row just read can be removed: its amount matches the stored one exactly.
        EXPECT_EQ(Access::TTBANK.RemoveRow(), 0);
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

TEST(ServerAmounts, SumsAreExactToEveryDigit) {
    testing::TempDatabase tmp;
    if (tmp.db().engine() != db::Engine::Postgres) GTEST_SKIP() << "the server is not under test";
    ASSERT_TRUE(tmp.db()
                    .ExecBatch("create table T (g integer, a numeric(19,4));"
                               "insert into T select 1, 0.1 from generate_series(1, 10000);"
                               "insert into T values (1, 0.0003);"
                               "insert into T values (3, 99999999999.9999), (3, 99999999999.9999);"
                               "insert into T values (5, 0.1), (5, 0.2), (5, -0.3);")
                    .ok());
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select sum(a) from T where g = 1", "1000.0003"},
        {"select sum(a) from T where g = 3", "199999999999.9998"},
        {"select sum(a) from T where g = 5", "0"},
        {"select isnull(sum(a), 0) from T where g = 9", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        testing::MessageRecorder boxes;
        SqlCarrierView view(6);
        ASSERT_EQ(view.Run(c.sql, SqlReaction::NoCheck), 0);
        ASSERT_EQ(view.Next(SqlReaction::NoCheck), 0);
        EXPECT_EQ(DUM.AmountSlot.ToString(), c.expected);
    }
}

}  // namespace
}  // namespace cb::bruma
