// The held reads of a window's opening on SQLite: they see one state of the database, never
// hold a write nor keep another writer waiting, and end before the program waits for a person
// (after which reads are each their own again). Another connection plays another workstation.
#include "platform/db/held_reads.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "platform/db/connection.h"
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

}  // namespace
}  // namespace cb::db
