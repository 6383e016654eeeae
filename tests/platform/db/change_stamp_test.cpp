// The change stamp: it holds while only reads happen, and moves at every change a kept read
// must see, whoever makes it: this connection (committed, or undone by a rollback), another
// connection of the process, another program with an engine handle of its own.
#include "platform/db/change_stamp.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fixtures/another_program.h"
#include "temp_database.h"

namespace cb::db {
namespace {

using testing::TempDatabase;

// The stamped tables in small, with one row each, and a table the stamp does not answer for.
void MakeTables(Connection& c, bool triggers = true) {
    // The rows are there so that every UPDATE in these tests has one to change. Posted and
    // Approved start at 0, so `1 - x` swings them between 0 and 1.
    ASSERT_TRUE(
        c.ExecBatch("CREATE TABLE QYPERIOD (PeriodID integer PRIMARY KEY, CAStatus "
                    "integer); CREATE TABLE SECUSERS (LoginID integer PRIMARY KEY, "
                    "UserLevel integer); CREATE TABLE SECRIGHTS (LoginID integer, Mask "
                    "integer); CREATE TABLE QYCONFIG (ConfigKey integer, Value integer); CREATE "
                    "TABLE OTHER (X integer); INSERT INTO QYPERIOD VALUES (1, 0); INSERT "
                    "INTO SECUSERS VALUES (1, 1); INSERT INTO SECRIGHTS VALUES (1, 1); "
                    "INSERT INTO QYCONFIG VALUES (1, 1); INSERT INTO OTHER VALUES (1); CREATE "
                    "TABLE CATRHDR (SiteID text, CATRSys integer, Posted integer); CREATE TABLE "
                    "CATRHDRAPPROVAL (SiteID text, CATRSys integer, Approved integer); "
                    "INSERT INTO CATRHDR VALUES ('S', 1, 0); INSERT INTO CATRHDRAPPROVAL "
                    "VALUES ('S', 1, 0)")
            .ok());
    // Leaving here gives a test the bare tables, so it can look at the stamp before and after the
    // triggers exist.
    if (!triggers) return;
    // Runs after the tables are made, because a trigger can only be created on a table that
    // exists. The statements depend on the engine, so the list is asked for with the connection's
    // own.
    for (const std::string& sql : ChangeStampStatements(c.engine())) {
        const Status s = c.ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << s.message << "\n" << sql;
    }
}

void WriteAsAnotherProgram(const TempDatabase& db, const std::string& sql) {
    const DatabaseConfig config = db.config();
    // The other program opens the database by itself: on the server it needs the connection
    // string, on SQLite the path of the file.
    cb::testing::WriteAsAnotherProgram(
        db.engine(), db.engine() == Engine::Postgres ? config.conninfo : db.path(), sql);
}

using cb::testing::SettledStamp;
using cb::testing::StampAfter;

TEST(ChangeStamp, HoldsWhileOnlyReadsHappen) {
    TempDatabase db;
    auto c = db.Open();
    auto other = db.Open();
    MakeTables(*c);
    // Taken after MakeTables, so the changes of the set-up lie before the baseline and cannot
    // count as a move later on.
    const std::uint64_t first = SettledStamp(*c);
    Rows rows;
    // Each text is read three ways: as a query here, as a query on the second connection, and as a
    // prepared query. Comparing inside the loop lets a failure name the statement that moved the
    // stamp.
    for (const char* sql :
         {"SELECT * FROM QYPERIOD", "SELECT * FROM SECUSERS", "SELECT * FROM SECRIGHTS",
          "SELECT * FROM QYCONFIG", "SELECT * FROM OTHER"}) {
        ASSERT_TRUE(c->Query(sql, {}, rows).ok());
        ASSERT_TRUE(other->Query(sql, {}, rows).ok());
        Status status;
        auto prepared = c->PrepareQuery(sql, status);
        ASSERT_TRUE(prepared) << status.message;
        std::vector<std::vector<SqlValue>> out;
        std::size_t n = 0;
        ASSERT_TRUE(prepared->Run({}, 10, out, n).ok());
        EXPECT_EQ(c->ChangeStamp(), first) << sql;
    }
    // A transaction that only read changes nothing either.
    {
        // The stamp is compared only after this guard has ended, because inside a transaction
        // every call gives a new one.
        TransactionGuard read(*c);
        ASSERT_TRUE(c->Query("SELECT * FROM QYPERIOD", {}, rows).ok());
        ASSERT_TRUE(read.Commit().ok());
    }
    EXPECT_EQ(c->ChangeStamp(), first);
    EXPECT_NE(other->ChangeStamp(), first);  // no two connections give the same stamp
}

TEST(ChangeStamp, MovesAtEveryChangeAKeptReadMustSee) {
    TempDatabase db;
    const bool server = db.engine() == Engine::Postgres;
    auto c = db.Open();
    auto other = db.Open();
    MakeTables(*c);
    struct Writer {
        const char* who;
        bool waits;  // the change reaches the stamp when the server's notification has come
        std::function<void(const std::string&)> write;
    };
    // The writers differ in who makes the change and whether a transaction surrounds it. The
    // lambdas hold the connections by reference, so they must not outlive this test.
    const Writer writers[] = {
        {"this connection", false, [&](const std::string& sql) { ASSERT_TRUE(c->Exec(sql).ok()); }},
        {"a transaction of this connection", false,
         [&](const std::string& sql) {
             // The explicit Commit matters: a guard that ends without one rolls back, and the case
             // would then test an undone write instead of a committed one.
             TransactionGuard t(*c);
             ASSERT_TRUE(c->Exec(sql).ok());
             ASSERT_TRUE(t.Commit().ok());
         }},
        {"another connection", false,
         [&](const std::string& sql) { ASSERT_TRUE(other->Exec(sql).ok()); }},
        {"a transaction of another connection", false,
         [&](const std::string& sql) {
             TransactionGuard t(*other);
             ASSERT_TRUE(other->Exec(sql).ok());
             ASSERT_TRUE(t.Commit().ok());
         }},
        {"another program", server,
         [&](const std::string& sql) { WriteAsAnotherProgram(db, sql); }},
    };
    // Each update works from the old value, so it still changes its row when the next writer
    // repeats it: CAStatus goes from 0 to 5 over the five writers. The insert can repeat as well,
    // since CATRHDRAPPROVAL has no key.
    const char* const writes[] = {"UPDATE QYPERIOD SET CAStatus = CAStatus + 1",
                                  "UPDATE SECUSERS SET UserLevel = UserLevel + 1",
                                  "UPDATE SECRIGHTS SET Mask = Mask + 1",
                                  "UPDATE QYCONFIG SET Value = Value + 1",
                                  "UPDATE CATRHDR SET Posted = 1 - Posted",
                                  "UPDATE CATRHDRAPPROVAL SET Approved = 1 - Approved",
                                  "INSERT INTO CATRHDRAPPROVAL VALUES ('S', 2, 0)"};
    for (const Writer& w : writers) {
        for (const char* sql : writes) {
            SCOPED_TRACE(std::string(w.who) + ": " + sql);
            // A fresh baseline for each pair of writer and statement, so the move of one write
            // cannot pass for that of the next.
            const std::uint64_t before = SettledStamp(*c);
            w.write(sql);
            EXPECT_NE(StampAfter(*c, before, w.waits), before);
        }
    }
}

TEST(ChangeStamp, ARollbackMovesItPastWhatTheTransactionShowed) {
    TempDatabase db;
    auto c = db.Open();
    MakeTables(*c);
    // Both passes undo the update by a different route. With false the inner guard commits and the
    // outer one ends uncommitted, so everything goes; with true the inner guard ends uncommitted
    // and the outer one commits, so only the savepoint's work goes.
    for (bool savepoint : {false, true}) {
        SCOPED_TRACE(savepoint ? "a savepoint undone, its transaction committed" : "a rollback");
        std::uint64_t inside = 0;
        {
            TransactionGuard outer(*c);
            {
                TransactionGuard inner(*c);  // a savepoint inside `outer`
                ASSERT_TRUE(c->Exec("UPDATE QYPERIOD SET CAStatus = 7").ok());
                // What is read now shows the write; every call inside a transaction is new.
                inside = c->ChangeStamp();
                EXPECT_NE(c->ChangeStamp(), inside);
                inside = c->ChangeStamp();
                if (!savepoint) {
                    ASSERT_TRUE(inner.Commit().ok());
                }
            }
            if (savepoint) {
                ASSERT_TRUE(outer.Commit().ok());
            }
        }
        // `inside` is the last stamp given while CAStatus read 7. Were it given again now, a read
        // kept under it would go on showing 7 although the write is gone.
        EXPECT_NE(c->ChangeStamp(), inside);
        Rows rows;
        ASSERT_TRUE(c->Query("SELECT CAStatus FROM QYPERIOD", {}, rows).ok());
        // Back at the seeded 0 on either route, which also lets the second pass start from the
        // same state as the first.
        EXPECT_EQ(std::get<std::int64_t>(rows.rows.at(0).at(0)), 0);
    }
}

TEST(ChangeStamp, WithoutItsTriggersTheServerKeepsNothing) {
    TempDatabase db;
    if (db.engine() != Engine::Postgres) GTEST_SKIP() << "SQLite's stamp needs no trigger";
    auto c = db.Open();
    MakeTables(*c, false);
    // Two calls with nothing between them differ, so a read kept under the first stamp can never
    // be taken for current.
    const std::uint64_t first = c->ChangeStamp();
    EXPECT_NE(c->ChangeStamp(), first);
    for (const std::string& sql : ChangeStampStatements(c->engine()))
        ASSERT_TRUE(c->ExecBatch(sql).ok());
    // The same open connection takes up the new triggers: from here two calls in a row agree.
    const std::uint64_t now = SettledStamp(*c);
    EXPECT_EQ(c->ChangeStamp(), now);
    // A trigger dropped through the connection is seen at its next question.
    ASSERT_TRUE(c->ExecBatch("DROP TRIGGER cb_change_stamp ON SECRIGHTS").ok());
    // One missing trigger is enough: those on the other tables are still in place, yet the stamp
    // no longer holds.
    const std::uint64_t dropped = c->ChangeStamp();
    EXPECT_NE(c->ChangeStamp(), dropped);
}

TEST(ChangeStamp, OnlyASelectCountsAsARead) {
    // The second member is true when the statement may write. Leading blanks and an opening
    // parenthesis are passed over and case is ignored, but the whole word must be `select`:
    // `selection()` and `sel` count as writes, as does the empty text. A text starting with WITH
    // counts as one too, since a DELETE can stand inside it.
    const std::pair<const char*, bool> cases[] = {
        {"SELECT 1", false},
        {"  (select x from t) union (select y from u)", false},
        {"Select\n*", false},
        {"UPDATE t SET x = 1", true},
        {"INSERT INTO t SELECT 1", true},
        {"WITH gone AS (DELETE FROM t RETURNING x) SELECT x FROM gone", true},
        {"selection()", true},
        {"", true},
        {"sel", true},
    };
    for (const auto& [sql, writes] : cases) EXPECT_EQ(StatementMayWrite(sql), writes) << sql;
}

}  // namespace
}  // namespace cb::db
