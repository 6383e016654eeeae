// The write-ahead log's checkpoint on SQLite, off the user's commits. SQLite copies the log
// back into the database file (a checkpoint) on whichever commit finds the log past 1,000
// pages, so now and then one user action pays for the writes of all the actions before it
// (some 25-30 ms at 4 MB). The program's connections leave that to a thread of their own: a
// commit that finds the log past kCheckpointPages asks for a checkpoint of its file, which the
// thread runs on a connection of its own, PASSIVE (it never waits for a writer or a reader and
// none waits for it). The log then starts again from its beginning at the next write (its file
// keeps its size and is written over, as after SQLite's own checkpoints). A commit that finds the
// log past kCommitCheckpointPages (the thread could not keep up, or has stopped at the program's
// end) checkpoints the file itself, as SQLite would: the log never grows without bound. Committed
// data is as safe as before: the log holds it until the checkpoint has copied it, whoever runs it.
#pragma once

#include <cstdint>

struct sqlite3;

namespace cb::db {

inline constexpr int kCheckpointPages = 1000;
inline constexpr int kCommitCheckpointPages = 4000;

// Takes the checkpoints of the connection's commits as above (from its Setup).
void CheckpointOffCommits(sqlite3* db);
// Before the connection closes: a checkpoint asked for its file and not yet begun is dropped,
// one running is waited for, so that no thread of the program holds the file once its own
// connections are closed (a later commit asks again).
void ForgetCheckpoints(sqlite3* db);

// The checkpoints this process has run so far: on the thread, and on a commit (past
// kCommitCheckpointPages).
struct CheckpointCounts {
    std::int64_t background = 0;
    std::int64_t on_commit = 0;
};
CheckpointCounts SqliteCheckpointCounts();

}  // namespace cb::db
