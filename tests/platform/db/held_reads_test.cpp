// The held reads of a window's opening on SQLite: they see one state of the database, never
// hold a write nor keep another writer waiting, and end before the program waits for a person
// (after which reads are each their own again). Another connection plays another workstation.
#include "platform/db/held_reads.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "held_reads_lock_count.h"
#include "platform/db/connection.h"
#include "platform/db/routines.h"
#include "platform/runtime/display.h"
#include "temp_database.h"

namespace cb::db {
namespace {

using testing::TempDatabase;

// Whether a checkpoint of the other connection could copy the whole log into the file: not
// while a read transaction of an older state is open.
bool LogFullyCheckpointed(Connection& c) {
    Rows rows;
    EXPECT_TRUE(c.Query("PRAGMA wal_checkpoint(PASSIVE)", {}, rows).ok());
    return rows.rows.size() == 1 && rows.rows[0][1] == rows.rows[0][2];
}

// One write of the other workstation, in a transaction of its own, timed: a held read must
// never make it wait for the busy timeout.
std::chrono::steady_clock::duration WriteBeside(Connection& other, int value) {
    const auto start = std::chrono::steady_clock::now();
    TransactionGuard guard(other);
    Status s = other.Exec("insert into T values (" + std::to_string(value) + ")");
    if (s.ok()) s = guard.Commit();
    EXPECT_TRUE(s.ok()) << s.message;
    return std::chrono::steady_clock::now() - start;
}

TEST(HeldReads, SeeOneStateHoldNoWriteAndEndBeforeTheUserIsWaitedFor) {
    TempDatabase db;
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    auto mine = db.Open();
    auto other = db.Open();
    ASSERT_TRUE(mine && other && mine->ExecBatch("create table T (a integer)").ok());
    const std::string count = "select count(*) from T";
    const auto at_once = std::chrono::seconds(2);  // the busy timeout is five
    {
        const HeldReads opening(mine.get());
        EXPECT_EQ(testing::CountOf(*mine, count), 0);
        // The other workstation writes beside the held reads, at once; they go on seeing the
        // state of their first read (the log cannot be checkpointed past it meanwhile).
        EXPECT_LT(WriteBeside(*other, 1), at_once);
        EXPECT_EQ(testing::CountOf(*mine, count), 0);
        EXPECT_EQ(testing::CountOf(*mine, "select count(*) from T where a = 1"), 0);
        EXPECT_FALSE(LogFullyCheckpointed(*other));

        // A write of the holder is committed at once, outside a transaction and inside one,
        // and its reads afterwards see it and what came before it.
        ASSERT_TRUE(mine->Exec("insert into T values (2)").ok());
        EXPECT_EQ(testing::CountOf(*other, count), 2);
        EXPECT_EQ(testing::CountOf(*mine, count), 2);
        {
            TransactionGuard guard(*mine);
            ASSERT_TRUE(mine->Exec("insert into T values (3)").ok());
            ASSERT_TRUE(guard.Commit().ok());
        }
        EXPECT_EQ(testing::CountOf(*other, count), 3);
        // The holder's prepared reads join the hold as its other reads do.
        Status status;
        auto prepared = mine->PrepareQuery(count, status);
        ASSERT_TRUE(prepared) << status.message;
        std::vector<std::vector<SqlValue>> out;
        std::size_t rows = 0;
        ASSERT_TRUE(prepared->Run({}, 1, out, rows).ok());
        EXPECT_EQ(out.at(0).at(0), SqlValue(std::int64_t{3}));
        EXPECT_LT(WriteBeside(*other, 4), at_once);
        ASSERT_TRUE(prepared->Run({}, 1, out, rows).ok());
        EXPECT_EQ(out.at(0).at(0), SqlValue(std::int64_t{3}));
        EXPECT_EQ(testing::CountOf(*mine, count), 3);

        // The program is about to wait for the user: the hold ends there, and each read after
        // it sees what is committed when it runs.
        BeforeUserWait();
        EXPECT_TRUE(LogFullyCheckpointed(*other));
        EXPECT_EQ(testing::CountOf(*mine, count), 4);
        EXPECT_LT(WriteBeside(*other, 5), at_once);
        EXPECT_EQ(testing::CountOf(*mine, count), 5);
        EXPECT_TRUE(LogFullyCheckpointed(*other));
    }
    // A hold that ends without a wait lets go all the same.
    {
        const HeldReads opening(mine.get());
        EXPECT_EQ(testing::CountOf(*mine, count), 5);
        EXPECT_LT(WriteBeside(*other, 6), at_once);
        EXPECT_EQ(testing::CountOf(*mine, count), 5);
    }
    EXPECT_TRUE(LogFullyCheckpointed(*other));
    EXPECT_EQ(testing::CountOf(*mine, count), 6);
}

// A row kept with the change stamp asked inside the hold is of the state the held reads see:
// a write of another program meanwhile (which the process's own count of changes does not
// see) moves the first stamp asked after the hold, so the row is read again then.
TEST(HeldReads, AChangeElsewhereDuringTheHoldMovesTheStampAfterIt) {
    TempDatabase db;
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    auto mine = db.Open();
    ASSERT_TRUE(mine && mine->ExecBatch("create table T (a integer)").ok());
    sqlite3* program = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &program, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(program, 5000);
    std::uint64_t kept = 0;
    {
        const HeldReads opening(mine.get());
        EXPECT_EQ(testing::CountOf(*mine, "select count(*) from T"), 0);
        kept = mine->ChangeStamp();
        EXPECT_EQ(sqlite3_exec(program, "insert into T values (1)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(testing::CountOf(*mine, "select count(*) from T"), 0);
    }
    EXPECT_NE(mine->ChangeStamp(), kept);
    EXPECT_EQ(testing::CountOf(*mine, "select count(*) from T"), 1);
    sqlite3_close(program);
}

// The thread's connection on a test database for the test's length (a user action's reads are
// those of the thread's connection), opened while its shared locks are counted.
class ThreadDatabase {
  public:
    explicit ThreadDatabase(const TempDatabase& db) : kept_(CurrentDatabaseConfig()) {
        CloseThreadConnection();
        ConfigureDatabase(db.config());
        Status status;
        connection_ = ThreadConnection(&status);
        EXPECT_TRUE(connection_ != nullptr) << status.message;
    }
    ~ThreadDatabase() {
        CloseThreadConnection();
        ConfigureDatabase(kept_);
    }
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_; }

  private:
    DatabaseConfig kept_;
    testing::LockCount locks_;  // before the connection opens
    Connection* connection_ = nullptr;
};

// A user action's reads on the thread's connection take the file's shared lock once, the
// change stamp's questions and a window opened by the action included; each wait for the user
// ends the hold. Reads outside an action take it each time.
TEST(HeldReads, AUserActionsReadsTakeTheLockOnceUntilTheNextWait) {
    TempDatabase db;
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    ThreadDatabase mine(db);
    ASSERT_TRUE(mine->ExecBatch("create table T (a integer)").ok());
    // Reads are held only with the write-ahead log, which every file the program opens keeps.
    Rows mode;
    ASSERT_TRUE(mine->Query("PRAGMA journal_mode", {}, mode).ok());
    ASSERT_EQ(mode.rows.at(0).at(0), SqlValue(std::string("wal")));
    const std::string count = "select count(*) from T";
    struct Case {
        const char* what;
        bool action;
        bool opens_window;  // the action's work holds an opening's reads too
        std::uint64_t locks;
    };
    const Case cases[] = {
        {"reads between actions", false, false, 5},
        {"an action's reads", true, false, 1},
        {"an action that opens a window", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeforeUserWait();
        if (c.action) UserActionTaken();
        const std::uint64_t before = testing::LockCount::Taken();
        EXPECT_EQ(testing::CountOf(*mine, count), 0);
        const std::uint64_t stamp = mine->ChangeStamp();
        EXPECT_EQ(mine->ChangeStamp(), stamp);
        if (c.opens_window) {
            const HeldReads opening(&*mine);
            EXPECT_EQ(testing::CountOf(*mine, count), 0);
        }
        EXPECT_EQ(testing::CountOf(*mine, count), 0);
        EXPECT_EQ(testing::CountOf(*mine, count), 0);
        EXPECT_EQ(testing::LockCount::Taken() - before, c.locks);
    }
    BeforeUserWait();
}

// Another station's write during an action: the action's reads after it see the state of its
// first read (on SQLite); the action's own writes go through all the same, outside a
// transaction and inside one, and move the stamp; the next action sees everything.
TEST(HeldReads, AnActionWritesAfterAnotherStationWroteAndTheNextActionSeesIt) {
    TempDatabase db;
    ThreadDatabase mine(db);
    auto other = db.Open();
    ASSERT_TRUE(other && mine->ExecBatch("create table T (a integer)").ok());
    const bool held = db.engine() == Engine::Sqlite;
    const std::string count = "select count(*) from T";
    BeforeUserWait();
    UserActionTaken();
    EXPECT_EQ(testing::CountOf(*mine, count), 0);
    const std::uint64_t stamp = mine->ChangeStamp();
    ASSERT_TRUE(other->Exec("insert into T values (1)").ok());
    EXPECT_EQ(testing::CountOf(*mine, count), held ? 0 : 1);
    ASSERT_TRUE(mine->Exec("insert into T values (2)").ok());
    EXPECT_NE(mine->ChangeStamp(), stamp);
    EXPECT_EQ(testing::CountOf(*mine, count), 2);
    ASSERT_TRUE(other->Exec("insert into T values (3)").ok());
    EXPECT_EQ(testing::CountOf(*mine, count), held ? 2 : 3);
    {
        TransactionGuard guard(*mine);
        ASSERT_TRUE(guard.begin_status().ok()) << guard.begin_status().message;
        const Status written = mine->Exec("insert into T values (4)");
        ASSERT_TRUE(written.ok()) << written.message;
        ASSERT_TRUE(guard.Commit().ok());
    }
    EXPECT_EQ(testing::CountOf(*mine, count), 4);
    ASSERT_TRUE(other->Exec("insert into T values (5)").ok());
    const std::uint64_t last = mine->ChangeStamp();
    EXPECT_EQ(testing::CountOf(*mine, count), held ? 4 : 5);
    BeforeUserWait();
    UserActionTaken();
    if (held) {
        EXPECT_NE(mine->ChangeStamp(), last);  // the server's stamp answers for its tables
    }
    EXPECT_EQ(testing::CountOf(*mine, count), 5);
    BeforeUserWait();
}

// Action after action the hold begins with the action's first read and ends at the next wait,
// each time anew: an action sees what another station wrote before it, not what it writes
// during it, until the action's own write ends the hold (its later reads begin another); after
// each wait nothing of the action is held (the other station's log is checkpointed whole).
TEST(HeldReads, EachActionOfManyBeginsItsHoldAndEndsItAtTheWait) {
    TempDatabase db;
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    ThreadDatabase mine(db);
    auto other = db.Open();
    ASSERT_TRUE(other && mine->ExecBatch("create table T (a integer)").ok());
    const std::string count = "select count(*) from T";
    int rows = 0;
    for (int action = 1; action <= 6; ++action) {
        SCOPED_TRACE(action);
        BeforeUserWait();
        EXPECT_TRUE(LogFullyCheckpointed(*other));
        WriteBeside(*other, ++rows);
        UserActionTaken();
        // The read locks of this connection's reads alone (the other station's write aside).
        std::uint64_t before = testing::LockCount::Taken();
        EXPECT_EQ(testing::CountOf(*mine, count), rows);
        std::uint64_t locks = testing::LockCount::Taken() - before;
        WriteBeside(*other, ++rows);
        before = testing::LockCount::Taken();
        EXPECT_EQ(testing::CountOf(*mine, count), rows - 1);
        locks += testing::LockCount::Taken() - before;
        EXPECT_EQ(locks, 1u);
        if (action % 2 == 0) {
            ASSERT_TRUE(mine->Exec("insert into T values (0)").ok());
            ++rows;
            EXPECT_EQ(testing::CountOf(*mine, count), rows);
            WriteBeside(*other, ++rows);
            EXPECT_EQ(testing::CountOf(*mine, count), rows - 1);
        }
    }
    BeforeUserWait();
    EXPECT_TRUE(LogFullyCheckpointed(*other));
    EXPECT_EQ(testing::CountOf(*mine, count), rows);
}

// A routine called inside a statement during an action, after another station wrote: one that
// may write (it begins a transaction of its own while the statement reads) works, its
// statement running on its own on the newest state; one that never writes reads in the hold.
TEST(HeldReads, ARoutineThatMayWriteInsideAStatementWorksAfterAnotherStationWrote) {
    TempDatabase db;
    // On the server a statement calls the routine's server twin, never the C++ routine.
    if (db.engine() != Engine::Sqlite) GTEST_SKIP() << "SQLite's routines inside statements";
    ThreadDatabase mine(db);
    auto other = db.Open();
    ASSERT_TRUE(other && mine->ExecBatch("create table T (a integer); create table U (b integer); "
                                         "insert into U values (1)")
                             .ok());
    const Routine count_t = [](RoutineCall& call) {
        Rows r;
        if (Status s = call.db.Query("select count(*) from T", {}, r); !s.ok()) return s;
        call.Return(r.rows.at(0).at(0));
        return Status::Ok();
    };
    RegisterRoutine("CB_HELD_COUNT_MAY_WRITE", count_t);
    RegisterRoutine("CB_HELD_COUNT_NEVER_WRITES", count_t, RoutineWrites::Never);
    struct Case {
        const char* routine;
        std::int64_t seen;
    };
    const Case cases[] = {{"CB_HELD_COUNT_MAY_WRITE", 1}, {"CB_HELD_COUNT_NEVER_WRITES", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        ASSERT_TRUE(mine->Exec("delete from T").ok());
        BeforeUserWait();
        UserActionTaken();
        EXPECT_EQ(testing::CountOf(*mine, "select count(*) from T"), 0);
        ASSERT_TRUE(other->Exec("insert into T values (1)").ok());
        Status status;
        auto query = mine->PrepareQuery(std::string("select ") + c.routine + "() from U", status);
        ASSERT_TRUE(query) << status.message;
        std::vector<std::vector<SqlValue>> out;
        std::size_t rows = 0;
        status = query->Run({}, 5, out, rows);
        ASSERT_TRUE(status.ok()) << status.message;
        ASSERT_EQ(rows, 1u);
        EXPECT_EQ(out.at(0).at(0), SqlValue(c.seen));
    }
    BeforeUserWait();
}

}  // namespace
}  // namespace cb::db
