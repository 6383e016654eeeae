// The write-ahead log's checkpoints on SQLite run on the program's own thread, not on the
// commit that finds the log full: the log is copied back and starts again with no commit of
// the program's checkpointing; a log past the commits' limit is checkpointed by its commit;
// connections of the program and of another program see each other's commits throughout, and
// the file opened again holds everything once the program's connections are closed.
#include "platform/db/sqlite_checkpoint.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/db/routines.h"
#include "temp_database.h"

namespace cb::db {
namespace {

// A row fills most of a page, so n rows are about n pages of the log.
constexpr int kRowBytes = 3000;

class SqliteCheckpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Exec(*db_, "CREATE TABLE t (id INTEGER PRIMARY KEY, pad BLOB)");
    }
    static void Exec(Connection& c, const std::string& sql) {
        Status s = c.ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // `rows` rows more, in one transaction.
    static void Add(Connection& c, int rows) {
        TransactionGuard guard(c);
        Exec(c, "INSERT INTO t (pad) SELECT randomblob(" + std::to_string(kRowBytes) +
                    ") FROM (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                    "WHERE i < " +
                    std::to_string(rows) + ") SELECT i FROM k)");
        Status s = guard.Commit();
        ASSERT_TRUE(s.ok()) << s.message;
    }
    static std::int64_t Count(Connection& c) {
        Rows rows;
        Status s = c.Query("SELECT count(*) FROM t", {}, rows);
        EXPECT_TRUE(s.ok()) << s.message;
        return rows.rows.empty() ? -1 : WholeNumber(rows.rows[0][0]).value_or(-1);
    }
    std::string Log() const { return temp_.path() + "-wal"; }
    // The log's checkpoint sequence (its header's fourth word): it moves each time the log
    // starts again from its beginning.
    std::uint32_t LogSequence() const {
        std::ifstream in(Log(), std::ios::binary);
        unsigned char header[16] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        return (std::uint32_t{header[12]} << 24) | (std::uint32_t{header[13]} << 16) |
               (std::uint32_t{header[14]} << 8) | header[15];
    }
    // Waits (ten seconds at most) for the thread's count of checkpoints to pass `before`.
    static bool BackgroundPassed(std::int64_t before) {
        for (int i = 0; i < 1000; ++i) {
            if (SqliteCheckpointCounts().background > before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    testing::TempDatabase temp_{Engine::Sqlite};
    std::unique_ptr<Connection> db_;
};

TEST_F(SqliteCheckpoint, TheLogIsCopiedBackAndStartsAgainWithNoCommitPayingForIt) {
    const CheckpointCounts start = SqliteCheckpointCounts();
    const int rows = kCheckpointPages + 100;
    std::uintmax_t largest = 0;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        const std::int64_t done = SqliteCheckpointCounts().background;
        const std::uint32_t sequence = LogSequence();
        Add(*db_, rows);  // the log passes the threshold at this commit
        ASSERT_TRUE(BackgroundPassed(done));
        Exec(*db_, "INSERT INTO t (pad) VALUES (x'00')");  // the next write starts the log again
        EXPECT_NE(LogSequence(), sequence);
        largest = std::max(largest, std::filesystem::file_size(Log()));
    }
    EXPECT_EQ(SqliteCheckpointCounts().on_commit, start.on_commit);
    // Four rounds without a checkpoint would have left four rounds' pages in the log.
    EXPECT_LT(largest, std::uintmax_t{2} * rows * 4096);
    EXPECT_EQ(Count(*db_), 4 * (rows + 1));
}

TEST_F(SqliteCheckpoint, ALogPastTheCommitsLimitIsCheckpointedByItsCommit) {
    const CheckpointCounts start = SqliteCheckpointCounts();
    const std::int64_t before = start.on_commit;
    Add(*db_, kCheckpointPages);
    EXPECT_EQ(SqliteCheckpointCounts().on_commit, before);
    // The thread's checkpoint over first: a commit's own would find it running and wait for
    // nothing (a checkpoint is PASSIVE), copying nothing.
    ASSERT_TRUE(BackgroundPassed(start.background));
    Add(*db_, kCommitCheckpointPages);
    EXPECT_EQ(SqliteCheckpointCounts().on_commit, before + 1);
}

TEST_F(SqliteCheckpoint, EveryConnectionSeesEveryCommitAndTheFileKeepsThemAll) {
    std::unique_ptr<Connection> second = temp_.Open();
    ASSERT_TRUE(second);
    // Another program's connection, with SQLite's own checkpoints.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(temp_.path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const auto other_count = [other] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM t", -1, &stmt, nullptr);
        const std::int64_t n =
            sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    };
    std::int64_t expected = 0;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::int64_t done = SqliteCheckpointCounts().background;
        Add(*db_, kCheckpointPages + 50);
        expected += kCheckpointPages + 50;
        EXPECT_EQ(Count(*second), expected);
        EXPECT_EQ(other_count(), expected);
        Add(*second, 10);
        expected += 10;
        EXPECT_EQ(Count(*db_), expected);
        ASSERT_EQ(
            sqlite3_exec(other, "INSERT INTO t (pad) VALUES (x'01')", nullptr, nullptr, nullptr),
            SQLITE_OK);
        expected += 1;
        EXPECT_EQ(Count(*db_), expected);
        EXPECT_EQ(Count(*second), expected);
        EXPECT_TRUE(BackgroundPassed(done));
    }
    // Once every connection is closed no thread of the program holds the file: the last close
    // copies the log back and removes it, and the file opened again holds every row.
    sqlite3_close_v2(other);
    second.reset();
    db_.reset();
    EXPECT_FALSE(std::filesystem::exists(Log()));
    db_ = temp_.Open();
    ASSERT_TRUE(db_);
    EXPECT_EQ(Count(*db_), expected);
}

}  // namespace
}  // namespace cb::db
