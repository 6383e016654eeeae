// The connection: how SQLite's is set up, the driver's error 90, transactions and their
// nesting, waiting for another writer, the module-text collation, the statement cache under
// re-entry, and one connection per thread. The engine is the one under test (temp_database.h);
// what only SQLite has is skipped on the server.
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/db/routines.h"
#include "platform/db/sqlite_functions.h"
#include "platform/runtime/message.h"
#include "temp_database.h"

namespace cb::db {
namespace {

using testing::TempDatabase;

TEST(ConnectionTest, OpensInWalWithForeignKeysAndABusyTimeout) {
    TempDatabase db;
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's set-up";
    auto c = db.Open();
    ASSERT_TRUE(c);
    Rows mode;
    ASSERT_TRUE(c->Query("PRAGMA journal_mode", {}, mode).ok());
    EXPECT_EQ(std::get<std::string>(mode.rows.at(0).at(0)), "wal");
    EXPECT_EQ(testing::CountOf(*c, "PRAGMA foreign_keys"), 1);
    EXPECT_EQ(testing::CountOf(*c, "PRAGMA busy_timeout"), 5000);

    ASSERT_TRUE(c->ExecBatch("create table P (id integer primary key);"
                             "create table C (p integer references P(id));")
                    .ok());
    Status s = c->Exec("insert into C values (7)");
    EXPECT_EQ(s.code, kDriverError);
    EXPECT_NE(s.message.find("FOREIGN KEY constraint failed"), std::string::npos) << s.message;
}

TEST(ConnectionTest, FailuresGiveErrorNinetyWithTheEngineMessage) {
    TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(c && c->ExecBatch("create table T (a integer)").ok());
    Rows rows;
    struct Case {
        Status status;
        std::string part;
    } cases[] = {
        {c->Exec("insert into Missing values (1)"), "no such table: Missing"},
        {c->Query("selec 1", {}, rows), "syntax error"},
        {c->Exec("insert into T values (?1)"), "expects 1 parameters, 0 given"},
        {c->Exec("select 1; select 2"), "more than one statement"},
        {c->ExecBatch("insert into T values (1); insert into Nope values (2)"), "no such table"},
        {c->Commit(), "no transaction is open"},
    };
    auto lower = [](std::string t) {  // the server folds names to lower case
        for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.status.code, kDriverError) << k.part;
        EXPECT_NE(lower(k.status.message).find(lower(k.part)), std::string::npos)
            << k.status.message;
    }
    // The batch stopped at its failing statement, after running the one before it.
    EXPECT_EQ(testing::CountOf(*c, "select count(*) from T"), 1);

    Status open_status;
    auto none = OpenSqlite("/nonexistent-folder/x/test.db", open_status);
    EXPECT_FALSE(none);
    EXPECT_EQ(open_status.code, kDriverError);
    EXPECT_FALSE(open_status.message.empty());
}

TEST(ConnectionTest, GuardsNestAndRollBackUnlessCommitted) {
    TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(c && c->ExecBatch("create table T (a integer)").ok());
    {
        TransactionGuard outer(*c);
        ASSERT_TRUE(c->Exec("insert into T values (1)").ok());
        {
            TransactionGuard inner(*c);
            ASSERT_TRUE(inner.begin_status().ok());
            EXPECT_EQ(c->TransactionDepth(), 2);
            ASSERT_TRUE(c->Exec("insert into T values (2)").ok());
        }  // not committed: only the inner insert goes
        {
            TransactionGuard inner(*c);
            ASSERT_TRUE(c->Exec("insert into T values (3)").ok());
            ASSERT_TRUE(inner.Commit().ok());
        }
        ASSERT_TRUE(outer.Commit().ok());
    }
    EXPECT_EQ(c->TransactionDepth(), 0);
    Rows rows;
    ASSERT_TRUE(c->Query("select a from T order by a", {}, rows).ok());
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(rows.rows[0][0]), 1);
    EXPECT_EQ(std::get<std::int64_t>(rows.rows[1][0]), 3);

    {
        TransactionGuard outer(*c);
        ASSERT_TRUE(c->Exec("insert into T values (4)").ok());
        TransactionGuard inner(*c);
        ASSERT_TRUE(c->Exec("insert into T values (5)").ok());
        ASSERT_TRUE(inner.Commit().ok());
    }  // the outer one was not committed: the committed inner work goes with it
    EXPECT_EQ(testing::CountOf(*c, "select count(*) from T"), 2);
}

// No box is shown while a transaction is open: what the work inside it tells the user comes
// once it has been rolled back or committed, so no other connection waits on the box.
TEST(ConnectionTest, ABoxToldInsideATransactionComesAfterItEnds) {
    TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(c && c->ExecBatch("create table T (a integer)").ok());
    std::vector<std::pair<std::string, int>> shown;  // the text and the depth it came at
    cb::SetMessageHandler([&](const cb::MessageRequest& r) {
        shown.emplace_back(r.text, c->TransactionDepth());
        return cb::kButtonOk;
    });
    {
        TransactionGuard outer(*c);
        ASSERT_TRUE(c->Exec("insert into T values (1)").ok());
        {
            TransactionGuard inner(*c);
            cb::Message("refused inside");
        }
        cb::Message("refused outside");
        EXPECT_TRUE(shown.empty());
    }  // rolled back
    {
        TransactionGuard committed(*c);
        cb::Message("committed");
        ASSERT_TRUE(committed.Commit().ok());
        EXPECT_EQ(shown.size(), 3u);  // shown by the commit, before the guard's end
    }
    cb::SetMessageHandler({});
    using Shown = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(shown, (Shown{{"refused inside", 0}, {"refused outside", 0}, {"committed", 0}}));
    EXPECT_EQ(testing::CountOf(*c, "select count(*) from T"), 0);
}

TEST(ConnectionTest, AWriterWaitsForAnotherConnectionsTransaction) {
    TempDatabase db;
    auto first = db.Open();
    auto second = db.Open();
    ASSERT_TRUE(first && second && first->ExecBatch("create table T (a integer)").ok());
    ASSERT_TRUE(first->Begin().ok());
    ASSERT_TRUE(first->Exec("insert into T values (1)").ok());
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(first->Commit().ok());
    });
    // Without the busy timeout this fails at once with "database is locked".
    Status s = second->Exec("insert into T values (2)");
    finisher.join();
    EXPECT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(testing::CountOf(*second, "select count(*) from T"), 2);
}

// The engine hears of a transaction with its first statement: one that sends nothing (a
// routine that only computes) keeps no other workstation waiting, one that sends a statement
// holds it inside, and a savepoint begins the transaction first.
TEST(ConnectionTest, ATransactionBeginsOnTheEngineWithItsFirstStatement) {
    TempDatabase db;
    auto first = db.Open();
    auto second = db.Open();
    ASSERT_TRUE(first && second && first->ExecBatch("create table T (a integer)").ok());
    auto write_beside = [&](int value) {
        const auto start = std::chrono::steady_clock::now();
        TransactionGuard other(*second);
        Status s = second->Exec("insert into T values (" + std::to_string(value) + ")");
        if (s.ok()) s = other.Commit();
        EXPECT_TRUE(s.ok()) << s.message;
        return std::chrono::steady_clock::now() - start;
    };
    {
        TransactionGuard idle(*first);
        ASSERT_TRUE(idle.begin_status().ok());
        EXPECT_EQ(first->TransactionDepth(), 1);
        // Another writer goes at once, not after the busy wait (or the server's lock).
        EXPECT_LT(write_beside(1), std::chrono::seconds(2));
        EXPECT_TRUE(idle.Commit().ok());
    }
    EXPECT_EQ(first->TransactionDepth(), 0);
    // Statements of an outer level and of a savepoint begun before any statement: a rollback
    // of the savepoint keeps the outer one's, a rollback of the whole keeps nothing.
    for (const bool commit : {true, false}) {
        ASSERT_TRUE(first->Begin().ok());
        ASSERT_TRUE(first->Begin().ok());
        ASSERT_TRUE(first->Exec("insert into T values (10)").ok());
        ASSERT_TRUE(first->Rollback().ok());
        ASSERT_TRUE(first->Exec("insert into T values (20)").ok());
        ASSERT_TRUE(commit ? first->Commit().ok() : first->Rollback().ok());
    }
    EXPECT_EQ(testing::CountOf(*first, "select count(*) from T where a = 10"), 0);
    EXPECT_EQ(testing::CountOf(*first, "select count(*) from T where a = 20"), 1);
    // Once a statement ran, the transaction holds the writers of other connections back
    // until it ends (its commit here comes from another thread a moment later).
    ASSERT_TRUE(first->Begin().ok());
    ASSERT_TRUE(first->Exec("insert into T values (30)").ok());
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(first->Commit().ok());
    });
    EXPECT_GE(write_beside(31), std::chrono::milliseconds(250));
    finisher.join();
    EXPECT_EQ(testing::CountOf(*second, "select count(*) from T"), 4);  // 1, 20, 30 and 31
    // An empty transaction rolled back, or committed, leaves nothing open.
    ASSERT_TRUE(first->Begin().ok());
    EXPECT_TRUE(first->Rollback().ok());
    EXPECT_EQ(first->TransactionDepth(), 0);
    EXPECT_FALSE(first->Commit().ok());  // none is open
}

TEST(ConnectionTest, ModuleTextIgnoresTrailingBlanksAndCase) {
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"ABC", "abc  ", 0},
        {"", "   ", 0},
        {"a", "B", -1},
        {"ab", "a", 1},
        {"a b", "a", 1},
        {" a", "a", -1},
        // The signs next to the letters fold to nothing: '@' '[' '_' '`' '{' keep their place.
        {"Zz", "zZ", 0},
        {"@", "a", -1},
        {"[", "z", -1},
        {"_", "A", -1},
        {"`", "A", -1},
        {"{", "Z", 1},
        {"\xC3\x89", "\xC3\xA9", -1},  // other characters: their bytes
    };
    for (const auto& k : cases) {
        int r = CompareModuleText(k.a, k.b);
        EXPECT_EQ((r > 0) - (r < 0), k.sign) << "'" << k.a << "' vs '" << k.b << "'";
    }
    TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(c && c->ExecBatch("create table T (k " + db.TextType() + " primary key)").ok());
    ASSERT_TRUE(c->Exec("insert into T values ('ABC')").ok());
    Status dup = c->Exec("insert into T values ('abc  ')");
    EXPECT_NE(dup.message.find("UNIQUE constraint failed"), std::string::npos) << dup.message;
    EXPECT_EQ(testing::CountOf(*c, "select count(*) from T where k = 'Abc '"), 1);
}

// A routine run from inside a statement may send the very text that statement runs: it must
// get a statement of its own, not reset the one in progress.
TEST(ConnectionTest, ARoutineInsideAStatementMayRunTheSameText) {
    if (testing::EngineUnderTest() != Engine::Sqlite) GTEST_SKIP() << "SQLite's statement cache";
    static const std::string kText = "select Code, TestNestedSameText(?1) from Codes order by Code";
    RegisterRoutine("TestNestedSameText", [](RoutineCall& call) {
        if (std::get<std::int64_t>(call.Arg(0)) == 0) return Status::Ok();
        Rows inner;
        SqlValue zero = std::int64_t{0};
        if (Status s = call.db.Query(kText, std::span(&zero, 1), inner); !s.ok()) return s;
        call.Return(static_cast<std::int64_t>(inner.rows.size()));
        return Status::Ok();
    });
    TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(c && c->ExecBatch("create table Codes (Code text);"
                                  "insert into Codes values ('A'), ('B'), ('C');")
                         .ok());
    TransactionGuard guard(*c);
    Rows rows;
    SqlValue one = std::int64_t{1};
    Status s = c->Query(kText, std::span(&one, 1), rows);
    ASSERT_TRUE(s.ok()) << s.message;
    ASSERT_EQ(rows.rows.size(), 3u);
    for (const auto& row : rows.rows) EXPECT_EQ(std::get<std::int64_t>(row[1]), 3);
}

// A prepared query runs again with new parameters over the caller's rows: values change
// kind from run to run (text, number, no value), rows past the count keep their storage, a
// refused text is error 90, and once its connection closed a run fails instead of touching it.
TEST(ConnectionTest, APreparedQueryRunsAgainOverTheCallersRows) {
    TempDatabase db;
    // A column of no declared type holding text, a double and NULL is SQLite's own.
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's typeless column";
    auto c = db.Open();
    ASSERT_TRUE(c && c->ExecBatch("create table T (k integer, v);"
                                  "insert into T values (1, 'a long text that needs its own room');"
                                  "insert into T values (2, 2.5); insert into T values (3, null);")
                         .ok());
    Status status;
    auto q = c->PrepareQuery("select k, v from T where k >= ?1 order by k", status);
    ASSERT_TRUE(q && status.ok()) << status.message;
    std::vector<std::vector<SqlValue>> out;
    std::size_t rows = 0;
    ASSERT_TRUE(q->Run(std::vector<SqlValue>{std::int64_t{1}}, 10, out, rows).ok());
    ASSERT_EQ(rows, 3u);
    EXPECT_EQ(std::get<std::string>(out[0][1]), "a long text that needs its own room");
    EXPECT_EQ(std::get<double>(out[1][1]), 2.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(out[2][1]));
    ASSERT_TRUE(q->Run(std::vector<SqlValue>{std::int64_t{2}}, 1, out, rows).ok());
    ASSERT_EQ(rows, 1u);  // max_rows holds
    EXPECT_EQ(std::get<std::int64_t>(out[0][0]), 2);
    EXPECT_EQ(std::get<double>(out[0][1]), 2.5);
    EXPECT_EQ(out.size(), 3u);  // the rows past the count are kept for the next run
    EXPECT_EQ(q->Run({}, 10, out, rows).code, kDriverError);  // a parameter missing

    auto bad = c->PrepareQuery("select k from nowhere", status);
    EXPECT_FALSE(bad);
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_NE(status.message.find("nowhere"), std::string::npos) << status.message;
    EXPECT_FALSE(c->PrepareQuery("select 1; select 2", status));

    c.reset();
    EXPECT_FALSE(q->Usable());
    EXPECT_EQ(q->Run(std::vector<SqlValue>{std::int64_t{1}}, 10, out, rows).code, kDriverError);
    EXPECT_EQ(rows, 0u);
}

TEST(ConnectionTest, EachThreadHasItsOwnConnection) {
    CloseThreadConnection();
    ConfigureDatabase({});
    Status status;
    EXPECT_EQ(ThreadConnection(&status), nullptr);
    EXPECT_EQ(status.code, kDriverError);

    TempDatabase db;
    ConfigureDatabase(db.config());
    Connection* mine = ThreadConnection(&status);
    ASSERT_NE(mine, nullptr) << status.message;
    EXPECT_EQ(ThreadConnection(), mine);
    ASSERT_TRUE(mine->ExecBatch("create table T (a integer); insert into T values (1);").ok());

    Connection* theirs = nullptr;
    std::int64_t seen = 0;
    std::thread other([&] {
        theirs = ThreadConnection();
        if (theirs) seen = testing::CountOf(*theirs, "select count(*) from T");
    });
    other.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(seen, 1);

    // A new configuration opens a new connection on the next use.
    TempDatabase other_db;
    ConfigureDatabase(other_db.config());
    Connection* again = ThreadConnection(&status);
    ASSERT_NE(again, nullptr) << status.message;
    Rows rows;
    EXPECT_FALSE(again->Query("select * from T", {}, rows).ok());
    CloseThreadConnection();
    ConfigureDatabase({});
}

}  // namespace
}  // namespace cb::db
