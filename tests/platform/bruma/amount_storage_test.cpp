// Amounts written through the data layer and read back: each exact over the Decimal's whole
// range, never stored or shown altered; and the sums of the module's SQL exact.
#include <gtest/gtest.h>

#include "message_recorder.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "support/fixtures/temp_database.h"
#include "test_tables.h"

namespace cb::bruma {
namespace {

// The limits of the Decimal (19 digits, 4 places in a 64-bit integer), the last amount of 15
// significant digits beside the first of 16 (on SQLite the first a double cannot carry, kept
// as its exact text), and the values that once came back altered.
const char* const kAmounts[] = {
    "0.0001",
    "-0.0001",
    "1234.5678",
    "99999999999.9999",  // 15 significant digits
    "-99999999999.9999",
    "100000000000.0001",    // 16
    "999999999999.999",     // 15 again, with 3 places
    "1234567890123.4567",   // came back as ...4568 through a double
    "98765432109876.5432",  // came back as ...876.55
    "922337203685477",      // whole: an integer, exact up to the limit
    "-922337203685477",
    "922337203685477.5807",   // the Decimal's largest
    "-922337203685477.5807",  // came back as 0
    "-922337203685477.5808",  // the Decimal's smallest
    "123456789012.5",         // 13 significant digits above 1e11
};

TEST(AmountStorage, EveryAmountIsStoredAndReadBackExactly) {
    testing::TempDatabase tmp;
    for (const char* text : kAmounts) {
        SCOPED_TRACE(text);
        testing::MessageRecorder boxes;
        const Decimal amount = Decimal::Parse(text);
        TTB.Clear();
        TTB.BankID = "A";
        TTB.Balance = amount;
        const int rc = Access::TTBANK.AddRow();
        ASSERT_EQ(rc, 0);
        TTB.Clear();
        TTB.BankID = "A";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        EXPECT_EQ(TTB.Balance.ToString(), amount.ToString());
        // Through the carrier as well, and an update over it keeps it.
        SqlCarrierView view(6);
        ASSERT_EQ(view.Run("select Balance from DBA.TTBANK", SqlReaction::NoCheck), 0);
        ASSERT_EQ(view.Next(SqlReaction::NoCheck), 0);
        EXPECT_EQ(DUM.AmountSlot.ToString(), amount.ToString());
        // The same amount found by it (each amount has one stored form), and the module's SQL
        // over it exact: a difference, a comparison with a literal, the order of its sign.
        SqlCarrierView count(1);
        ASSERT_EQ(count.Run("select count(*) from DBA.TTBANK where Balance = " +
                                db::SqlAmount(amount) + " and Balance - " + db::SqlAmount(amount) +
                                " = 0 and (Balance < 0) = (" + db::SqlAmount(amount) + " < 0)",
                            SqlReaction::NoCheck),
                  0);
        ASSERT_EQ(count.Next(SqlReaction::NoCheck), 0);
        EXPECT_EQ(DUM.IntSlot, 1);
        EXPECT_EQ(Access::TTBANK.RemoveRow(), 0);
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// The framework keeps rows as column values (the row as opened, the edits kept aside while a
// primed row is read again) and reads them back into the buffer: every amount comes back as
// it was, also one no engine number holds, never a 0 or the nearest double.
TEST(AmountStorage, ARowKeptAsColumnValuesReadsBackEveryAmount) {
    testing::TempDatabase tmp;
    for (const char* text : kAmounts) {
        SCOPED_TRACE(text);
        TTB.Clear();
        TTB.BankID = "A";
        TTB.Balance = Decimal::Parse(text);
        const std::vector<db::SqlValue> kept = ReadColumns(TTBANK_Record::Decl(), &TTB);
        TTB.Clear();
        ASSERT_TRUE(WriteColumns(TTBANK_Record::Decl(), &TTB, kept));
        EXPECT_EQ(TTB.Balance, Decimal::Parse(text));
        EXPECT_EQ(TTB.BankID.str(), "A");
    }
}

// An update from an amount a double holds to one it cannot and back: the optimistic write
// finds the row by every old value, the 19-digit one too.
TEST(AmountStorage, UpdatesToAndFromAnAmountOfNineteenDigitsAreExact) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    TTB.Clear();
    TTB.BankID = "A";
    TTB.Balance = Decimal::Parse("10.5");
    ASSERT_EQ(Access::TTBANK.AddRow(), 0);
    for (const char* text : {"-922337203685477.5807", "1234567890123.4567", "10.5"}) {
        SCOPED_TRACE(text);
        TTB.Clear();
        TTB.BankID = "A";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        TTB.Balance = Decimal::Parse(text);
        ASSERT_EQ(Access::TTBANK.PutRow(), 0);
        TTB.Clear();
        TTB.BankID = "A";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        EXPECT_EQ(TTB.Balance, Decimal::Parse(text));
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// Values other writers left in the table (SQL arithmetic, older data) that no amount stands
// for: the read fails with the value in the message instead of giving 0 or a near amount.
TEST(AmountStorage, AReadThatCannotGiveTheAmountIsAnError) {
    testing::TempDatabase tmp;
    // numeric(19,4) holds the first two exactly and refuses to store the others at all.
    if (tmp.db().engine() == db::Engine::Postgres)
        GTEST_SKIP() << "values SQLite's columns can hold";
    const struct {
        const char* stored;  // SQL expression
        const char* shown;   // part of the message
    } cases[] = {
        {"1234567890123.4567", "1234567890123.4568"},
        {"-922337203685477.5807", "-922337203685477.6"},
        {"9223372036854775807", "9223372036854775807"},
        {"'12abc'", "'12abc'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        testing::MessageRecorder boxes;
        ASSERT_TRUE(
            tmp.db()
                .ExecBatch("delete from TTBANK; insert into TTBANK(BankID, Balance) values('A', " +
                           std::string(c.stored) + ")")
                .ok());
        TTB.Clear();
        TTB.BankID = "A";
        EXPECT_NE(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        EXPECT_EQ(Access::TTBANK.ErrorCode(), 90);
        EXPECT_NE(Access::TTBANK.FileError().find(c.shown), std::string::npos)
            << Access::TTBANK.FileError();
        EXPECT_NE(Access::TTBANK.PutRow(), 0);  // the unreadable row is not the row last read

        SqlCarrierView view(6);
        ASSERT_EQ(view.Run("select Balance from DBA.TTBANK", SqlReaction::NoCheck), 0);
        EXPECT_EQ(view.Next(SqlReaction::NoCheck), 90);
    }
    // A computed value below 1e11 still reads as the one 4-place amount it stands for.
    ASSERT_TRUE(
        tmp.db()
            .ExecBatch(
                "delete from TTBANK; insert into TTBANK(BankID, Balance) values('A', 0.1 + 0.2)")
            .ok());
    TTB.Clear();
    TTB.BankID = "A";
    ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
    EXPECT_EQ(TTB.Balance, Decimal::Parse("0.3"));
}

struct SumCase {
    const char* sql;
    const char* expected;  // the amount read back, or "" when the sum is refused
};

TEST(AmountStorage, SumsOfAmountsAreExact) {
    testing::TempDatabase tmp;
    // Sums on the server are numeric's own, exact to every digit: server_amounts_test.cpp.
    if (tmp.db().engine() == db::Engine::Postgres) GTEST_SKIP() << "SQLite's exact sum";
    // 10,000 rows of 0.1 and one of 0.0003: a double sum gives 1000.0002999999...
    ASSERT_TRUE(
        tmp.db()
            .ExecBatch(
                "create table T (g integer, a NUMERIC);"
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000)"
                " insert into T select 1, 0.1 from n;"
                "insert into T values (1, 0.0003);"
                "insert into T values (2, 99999999999.9999), (2, 0.0001);"
                "insert into T values (3, 99999999999.9999), (3, 99999999999.9999);"
                "insert into T values (4, 5), (4, 7);"
                "insert into T values (5, 0.1), (5, 0.2), (5, -0.3);")
            .ok());
    const SumCase cases[] = {
        {"select sum(a) from T where g = 1", "1000.0003"},
        {"select total(a) from T where g = 1", "1000.0003"},
        {"select sum(a) from T where g = 2", "100000000000"},
        {"select sum(a) from T where g = 3", "199999999999.9998"},  // 16 digits: as text
        {"select sum(a) from T where g = 4", "12"},
        {"select sum(a) from T where g = 5", "0"},
        {"select isnull(sum(a), 0) from T where g = 9", "0"},
        {"select sum(a) from (select a from T where g = 1 limit 3)", "0.3"},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.sql);
        testing::MessageRecorder boxes;
        SqlCarrierView view(6);
        const int rc = view.Run(c.sql, SqlReaction::NoCheck);
        if (*c.expected == 0) {
            EXPECT_NE(rc, 0);
            EXPECT_NE(view.Next(SqlReaction::NoCheck), 0);
            continue;
        }
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(view.Next(SqlReaction::NoCheck), 0);
        EXPECT_EQ(DUM.AmountSlot.ToString(), c.expected);
    }
    // A window sum runs forwards and backwards over the frame, exactly too.
    db::Rows rows;
    ASSERT_TRUE(tmp.db()
                    .Query("select sum(a) over (order by rowid rows between 1 preceding and "
                           "current row) from T"
                           " where g = 5",
                           {}, rows)
                    .ok());
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(std::get<double>(rows.rows[2][0]), -0.1);
    // Sums of plain doubles (rates) stay floating-point sums.
    rows = {};
    ASSERT_TRUE(
        tmp.db()
            .Query("select sum(x) from (select 1.0/3 as x union all select 1.0/3)", {}, rows)
            .ok());
    EXPECT_DOUBLE_EQ(std::get<double>(rows.rows[0][0]), 2.0 / 3);
}

}  // namespace
}  // namespace cb::bruma
