#include "platform/db/sqlite_checkpoint.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace cb::db {

namespace {

std::atomic<std::int64_t> background_count{0};
std::atomic<std::int64_t> on_commit_count{0};

// The files asked for, in the order asked (each once), and the thread that checkpoints them.
// Made once and never destroyed: a connection may commit while the program ends.
class Checkpointer {
  public:
    // False once the program is ending: the caller checkpoints itself.
    bool Ask(const std::string& path) {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        // A file being checkpointed is asked for again: the pages just committed may have
        // come after the running checkpoint took its measure of the log.
        try {
            if (std::find(pending_.begin(), pending_.end(), path) == pending_.end())
                pending_.push_back(path);
        } catch (...) {
            return false;
        }
        if (!worker_.joinable()) {
            // Called from SQLite's hook: nothing may leave as an exception. Without a thread
            // the caller checkpoints itself.
            try {
                worker_ = std::thread([this] { Run(); });
            } catch (...) {
                return false;
            }
            std::atexit([] { Instance().Stop(); });
        }
        wake_.notify_one();
        return true;
    }

    void Forget(const std::string& path) {
        std::unique_lock lock(mutex_);
        pending_.erase(std::remove(pending_.begin(), pending_.end(), path), pending_.end());
        done_.wait(lock, [&] { return running_ != path; });
    }

    static Checkpointer& Instance() {
        static Checkpointer* const instance = new Checkpointer;
        return *instance;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopped_ || !pending_.empty(); });
            if (stopped_) return;
            running_ = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            Checkpoint(running_);
            lock.lock();
            running_.clear();
            done_.notify_all();
        }
    }

    // On a connection of its own: opened without creating anything (a file removed meanwhile
    // is left removed), closed at once. A new connection learns that the file keeps a log only
    // once it has read from it (before, a checkpoint finds nothing to do): the header first.
    static void Checkpoint(const std::string& path) {
        sqlite3* db = nullptr;
        int log = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &log, nullptr) ==
                SQLITE_OK &&
            log >= 0)
            ++background_count;
        sqlite3_close_v2(db);
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            pending_.clear();
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::string> pending_;
    std::string running_;
    std::thread worker_;
    bool stopped_ = false;
};

std::string FileOf(sqlite3* db, const char* schema) {
    const char* name = sqlite3_db_filename(db, schema);
    return name != nullptr ? name : "";
}

// Called by SQLite after each commit in WAL mode, with the pages the log now holds.
int AfterCommit(void*, sqlite3* db, const char* schema, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    bool asked = false;
    if (pages < kCommitCheckpointPages) {
        try {
            const std::string path = FileOf(db, schema);
            asked = !path.empty() && Checkpointer::Instance().Ask(path);
        } catch (...) {  // called from SQLite: the commit checkpoints itself
        }
    }
    if (asked) return SQLITE_OK;
    int log = -1;
    if (sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &log, nullptr) ==
            SQLITE_OK &&
        log >= 0)
        ++on_commit_count;
    return SQLITE_OK;
}

}  // namespace

void CheckpointOffCommits(sqlite3* db) {
    // The hook takes the place of SQLite's own checkpoint after a commit.
    sqlite3_wal_hook(db, AfterCommit, nullptr);
}

void ForgetCheckpoints(sqlite3* db) {
    try {
        const std::string path = FileOf(db, "main");
        if (!path.empty()) Checkpointer::Instance().Forget(path);
    } catch (...) {  // from a destructor: the close itself copies the log back
    }
}

CheckpointCounts SqliteCheckpointCounts() {
    return {background_count.load(), on_commit_count.load()};
}

}  // namespace cb::db
