// The embedded SQLite engine behind Connection. One connection per thread, WAL journal so
// readers never wait for the writer, a busy timeout so writers of other processes queue
// instead of failing, foreign keys enforced. Statements are prepared once per text and
// kept in a bounded cache. Nothing here throws past the interface: every failure becomes a
// Status with error 90 and SQLite's own message.
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/held_reads.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_checkpoint.h"
#include "platform/db/sqlite_functions.h"

namespace cb::db {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kBeginAttempts = 12;  // a minute of waiting for the write lock in all
// Module SQL carries its values in the text, so most texts are used a few times only; the
// bound keeps a long session from holding thousands of prepared statements.
constexpr std::size_t kStatementCacheSize = 256;

Status EngineError(sqlite3* db) {
    return Status::Error(sqlite3_errmsg(db));
}

// The text a statement is prepared from: the program's own SQL with the arithmetic and the
// order of amounts written as the Decimal's (dialect.h), since SQLite's own would compute in
// doubles and sort an amount kept as text after every number. Paid once per prepared text.
std::string_view AmountsTyped(std::string_view sql, std::string& typed) {
    return TypeAmountsInEngineSql(sql, Engine::Sqlite, typed) ? std::string_view(typed) : sql;
}

// Reading the first words of one statement of a batch: blanks and comments are skipped, `i`
// is left where the next word starts.
void SkipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        } else if (s.compare(i, 2, "--") == 0) {
            const std::size_t end = s.find('\n', i);
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else {
            return;
        }
    }
}

// The next word (letters, digits, '_') in lower case, or "" where none starts.
std::string NextWord(std::string_view s, std::size_t& i) {
    SkipBlanks(s, i);
    std::string word;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
    return word;
}

// A table's or an index's definition is sent as written: it must not depend on the functions
// of this program's connections (the file stays writable by any SQLite), and an index on an
// expression serves only statements that write the same expression.
bool DefinesTableOrIndex(std::string_view sql) {
    std::size_t i = 0;
    if (NextWord(sql, i) != "create") return false;
    std::string word = NextWord(sql, i);
    while (word == "temp" || word == "temporary" || word == "unique" || word == "virtual")
        word = NextWord(sql, i);
    return word == "table" || word == "index";
}

// A view or trigger the schema makes with CREATE ... IF NOT EXISTS, and the text SQLite keeps
// for it in sqlite_master: the statement without IF NOT EXISTS, its first two words in
// capitals with one blank after each, nothing before CREATE nor after the last word.
struct KeptObject {
    std::string type;  // "view" or "trigger", as sqlite_master names the kind
    std::string name;  // without quotes
    std::string text;
};
std::optional<KeptObject> CreatedIfMissing(std::string_view sql) {
    std::size_t i = 0;
    if (NextWord(sql, i) != "create") return std::nullopt;
    KeptObject object;
    object.type = NextWord(sql, i);
    if (object.type != "view" && object.type != "trigger") return std::nullopt;
    if (NextWord(sql, i) != "if" || NextWord(sql, i) != "not" || NextWord(sql, i) != "exists")
        return std::nullopt;
    SkipBlanks(sql, i);
    const std::size_t start = i;
    if (i < sql.size() && sql[i] == '"') {
        for (++i; i < sql.size(); ++i) {
            if (sql[i] != '"') {
                object.name += sql[i];
            } else if (i + 1 < sql.size() && sql[i + 1] == '"') {
                object.name += '"';
                ++i;
            } else {
                break;
            }
        }
        if (i++ >= sql.size()) return std::nullopt;
    } else {
        while (i < sql.size() &&
               (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$'))
            object.name += sql[i++];
    }
    // Another schema's object ("temp.x") is not the schema's own: left to the engine.
    if (object.name.empty() || (i < sql.size() && sql[i] == '.')) return std::nullopt;
    std::string_view rest = sql.substr(start);
    while (!rest.empty() &&
           (std::isspace(static_cast<unsigned char>(rest.back())) || rest.back() == ';'))
        rest.remove_suffix(1);
    object.text = (object.type == "view" ? "CREATE VIEW " : "CREATE TRIGGER ") + std::string(rest);
    return object;
}

Status Bind(sqlite3* db, sqlite3_stmt* stmt, std::span<const SqlValue> params) {
    int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<std::size_t>(expected) != params.size()) {
        return Status::Error("statement expects " + std::to_string(expected) + " parameters, " +
                             std::to_string(params.size()) + " given");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        int rc = std::visit(
            [&](const auto& v) -> int {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return sqlite3_bind_null(stmt, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return sqlite3_bind_int64(stmt, index, v);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(stmt, index, v);
                } else {
                    return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()),
                                             SQLITE_TRANSIENT);
                }
            },
            params[i]);
        if (rc != SQLITE_OK) return EngineError(db);
    }
    return Status::Ok();
}

SqlValue ColumnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, i);
        case SQLITE_NULL:
            return std::monostate{};
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            int size = sqlite3_column_bytes(stmt, i);
            return std::string(text ? text : "", static_cast<std::size_t>(size));
        }
    }
}

// A value of the current row over the caller's storage: a text reuses the room it had.
void ReadColumnInto(sqlite3_stmt* stmt, int i, SqlValue& out) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            out = static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
            return;
        case SQLITE_FLOAT:
            out = sqlite3_column_double(stmt, i);
            return;
        case SQLITE_NULL:
            out = std::monostate{};
            return;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
            if (auto* s = std::get_if<std::string>(&out)) {
                s->assign(text ? text : "", size);
            } else {
                out.emplace<std::string>(text ? text : "", size);
            }
        }
    }
}

class SqliteConnection;

// A statement of its own, outside the text cache, kept until its owner drops it or the
// connection closes (which finalizes it, so the file really closes).
class SqlitePreparedQuery final : public PreparedQuery {
  public:
    SqlitePreparedQuery(SqliteConnection& conn, sqlite3_stmt* stmt, std::string sql)
        : conn_(&conn), stmt_(stmt), sql_(std::move(sql)) {}
    ~SqlitePreparedQuery() override;
    Status Run(std::span<const SqlValue> params, std::size_t max_rows,
               std::vector<std::vector<SqlValue>>& out, std::size_t& rows) override;
    bool Usable() const override { return conn_ != nullptr; }
    void Detach() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        conn_ = nullptr;
    }

  private:
    SqliteConnection* conn_;
    sqlite3_stmt* stmt_;
    std::string sql_;  // its text, under which the connection keeps it for the next owner
};

class SqliteConnection final : public Connection, private HeldReadTransaction {
  public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override {
        HeldReadsEnded(*this);
        for (SqlitePreparedQuery* p : prepared_) p->Detach();
        prepared_.clear();
        for (auto& [text, stmt] : idle_) sqlite3_finalize(stmt);
        idle_.clear();
        for (auto& [text, entry] : cache_) sqlite3_finalize(entry.stmt);
        cache_.clear();
        sqlite3_finalize(data_version_stmt_);
        sqlite3_finalize(held_begin_stmt_);
        sqlite3_finalize(held_end_stmt_);
        ForgetCheckpoints(db_);
        // v2 defers the close should a statement still be alive, instead of failing.
        sqlite3_close_v2(db_);
    }

    Engine engine() const override { return Engine::Sqlite; }

    // Each statement of the batch is sent as the other statements are prepared: with the
    // arithmetic and the order of amounts typed (a view's or trigger's sums, differences and
    // comparisons of amounts then compute as the Decimal does). A view or trigger made with IF
    // NOT EXISTS that the database holds with another text (one made before the typing, or
    // before its text changed) is made again in its place, as the server's CREATE OR REPLACE
    // does; one held with the same text is left alone, so a second run changes nothing.
    Status ExecBatch(std::string_view sql) override {
        try {
            EndHeldReads();
            if (Status s = BeginIfPending(); !s.ok()) return s;
            ForgetRelations();
            SyncRoutines();
            const char* tail = sql.data();
            const char* end = sql.data() + sql.size();
            while (tail < end) {
                sqlite3_stmt* stmt = nullptr;
                const char* next = nullptr;
                if (sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &stmt, &next) !=
                    SQLITE_OK) {
                    return EngineError(db_);
                }
                const std::string_view text(tail, static_cast<std::size_t>(next - tail));
                tail = next;
                if (!stmt) continue;  // blanks or a comment between statements
                Status status = SendSchemaStatement(stmt, text);
                StatementRan(text, false);
                if (!status.ok()) return status;
            }
            return Status::Ok();
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }

    Status Exec(std::string_view sql, std::span<const SqlValue> params) override {
        try {
            if (Status s = BeginIfPending(); !s.ok()) return s;
            ForgetRelationsOnSchemaChange(sql);
            Statement statement(*this);
            if (Status s = statement.Open(sql, params); !s.ok()) return s;
            HoldOrEndReads(statement.stmt);
            int rc;
            while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) {
            }
            StatementRan(sql, sqlite3_stmt_readonly(statement.stmt) != 0);
            if (rc != SQLITE_DONE) return EngineError(db_);
            changes_ = sqlite3_changes64(db_);
            return Status::Ok();
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }

    Status Query(std::string_view sql, std::span<const SqlValue> params, Rows& out,
                 std::size_t max_rows) override {
        try {
            if (Status s = BeginIfPending(); !s.ok()) return s;
            Statement statement(*this);
            if (Status s = statement.Open(sql, params); !s.ok()) return s;
            sqlite3_stmt* stmt = statement.stmt;
            HoldOrEndReads(stmt);
            int count = sqlite3_column_count(stmt);
            out.columns.clear();
            for (int i = 0; i < count; ++i) {
                const char* name = sqlite3_column_name(stmt, i);
                out.columns.emplace_back(name ? name : "");
            }
            std::size_t taken = 0;
            int rc = SQLITE_DONE;
            while (taken < max_rows && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                std::vector<SqlValue> row;
                row.reserve(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i) row.push_back(ColumnValue(stmt, i));
                out.rows.push_back(std::move(row));
                ++taken;
            }
            StatementRan(sql, sqlite3_stmt_readonly(stmt) != 0);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) return EngineError(db_);
            changes_ = sqlite3_changes64(db_);
            return Status::Ok();
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }

    std::unique_ptr<PreparedQuery> PrepareQuery(std::string_view sql, Status& status) override {
        try {
            SyncRoutines();
            // A list opened again prepares the statements its last instance left.
            if (auto idle = idle_.find(std::string(sql)); idle != idle_.end()) {
                auto prepared = std::make_unique<SqlitePreparedQuery>(*this, idle->second,
                                                                      std::move(idle->first));
                idle_.erase(idle);
                prepared_.insert(prepared.get());
                status = Status::Ok();
                return prepared;
            }
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            std::string typed;
            const std::string_view text = AmountsTyped(sql, typed);
            calls_writer_ = false;
            if (sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()),
                                   SQLITE_PREPARE_PERSISTENT, &stmt, &tail) != SQLITE_OK) {
                status = EngineError(db_);
                return nullptr;
            }
            NotePrepared(stmt);
            if (!stmt) {
                status = Status::Error("no statement in the SQL text");
                return nullptr;
            }
            if (tail && std::strspn(tail, " \t\r\n;") !=
                            static_cast<std::size_t>(text.data() + text.size() - tail)) {
                sqlite3_finalize(stmt);
                status = Status::Error("more than one statement in the SQL text");
                return nullptr;
            }
            auto prepared = std::make_unique<SqlitePreparedQuery>(*this, stmt, std::string(sql));
            prepared_.insert(prepared.get());
            status = Status::Ok();
            return prepared;
        } catch (const std::exception& e) {
            status = Status::Error(e.what());
            return nullptr;
        }
    }

    std::int64_t LastInsertRowId() override { return sqlite3_last_insert_rowid(db_); }
    std::int64_t Changes() override { return changes_; }

  protected:
    Status BeginTransaction() override {
        EndHeldReads();
        // IMMEDIATE takes the write lock at once: a deferred transaction that reads and then
        // writes can meet SQLITE_BUSY that no waiting resolves, once another writer went first.
        Status s = Plain("BEGIN IMMEDIATE");
        // The busy handler gives up after its timeout, and it is not fair: under a heavy load
        // one writer can lose the lock to others for that long. Nothing has begun yet, so
        // asking again is safe; only a lock that stays taken for minutes is reported.
        for (int attempt = 1;
             !s.ok() && attempt < kBeginAttempts && sqlite3_errcode(db_) == SQLITE_BUSY; ++attempt)
            s = Plain("BEGIN IMMEDIATE");
        return s;
    }

    Status CommitTransaction(bool& ended) override {
        if (sqlite3_get_autocommit(db_)) {
            // The engine already ended the transaction (it rolls back by itself on some
            // errors): a commit now would report success for writes that are gone.
            ended = true;
            return Status::Error("the transaction was rolled back by the database");
        }
        Status s = Plain("COMMIT");
        ended = s.ok();
        return s;
    }

    Status RollbackTransaction() override {
        if (sqlite3_get_autocommit(db_)) return Status::Ok();  // already rolled back
        return Plain("ROLLBACK");
    }

    Status RunControl(const std::string& sql) override { return Plain(sql); }

    // The change stamp's question: `PRAGMA data_version` moves when another connection, of
    // any process, has committed; the total of rows this connection changed, when it wrote
    // (the statements it runs tell of their writes too, StatementRan). One prepared statement
    // that reads the file's shared header, no table.
    bool EngineSeesChange() override {
        if (data_version_stmt_ == nullptr &&
            sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                               &data_version_stmt_, nullptr) != SQLITE_OK) {
            data_version_stmt_ = nullptr;
            return true;
        }
        // Inside a held read transaction it answers for the state the held reads see, which
        // only this connection's writes move, and each of those ends the transaction: asked
        // once in it, it need not be asked again there.
        HoldOrEndReads(data_version_stmt_);
        if (held_read_open_ && version_held_ && !sqlite3_get_autocommit(db_) &&
            sqlite3_total_changes64(db_) == total_changes_)
            return false;
        version_held_ = held_read_open_;
        const bool read = sqlite3_step(data_version_stmt_) == SQLITE_ROW;
        const std::int64_t version = read ? sqlite3_column_int64(data_version_stmt_, 0) : -1;
        sqlite3_reset(data_version_stmt_);
        const std::int64_t total = sqlite3_total_changes64(db_);
        const bool changed = !read || version != data_version_ || total != total_changes_;
        data_version_ = version;
        total_changes_ = total;
        return changed;
    }

  public:
    Status Setup() {
        if (sqlite3_busy_timeout(db_, kBusyTimeoutMs) != SQLITE_OK) return EngineError(db_);
        // Consulted as each statement is prepared: which routines it calls (NotePrepared).
        if (sqlite3_set_authorizer(db_, &Authorize, this) != SQLITE_OK) return EngineError(db_);
        sqlite3_extended_result_codes(db_, 1);
        // A double-quoted name that matches no column must be an error, not quietly the
        // string literal SQLite's compatibility mode would make of it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        if (Status s = RegisterSqliteFunctions(db_); !s.ok()) return s;
        // journal_mode answers with a row; run it as a query so the answer can be checked
        // (a read-only or in-memory database keeps its own mode, which is fine).
        Rows mode;
        if (Status s = Query("PRAGMA journal_mode=WAL", {}, mode, 1); !s.ok()) return s;
        // Reads are held only with the log: in another mode a reader's lock keeps every
        // writer of the file waiting.
        wal_ = mode.rows.size() == 1 && mode.rows[0].size() == 1 &&
               mode.rows[0][0] == SqlValue(std::string("wal"));
        // The log's checkpoints on a thread of their own, not on a user's commit.
        CheckpointOffCommits(db_);
        if (Status s = Plain("PRAGMA foreign_keys=ON"); !s.ok()) return s;
        SyncRoutines();
        return Status::Ok();
    }

  private:
    friend class SqlitePreparedQuery;
    Status BeginForQuery() { return BeginIfPending(); }

    // The held reads (held_reads.h), before a statement is stepped: outside a transaction a
    // read joins the held read transaction, beginning it (deferred: it takes the shared lock
    // with its first read, never the writers' lock) when the thread holds its reads; any
    // other statement ends it first, so that it runs and commits as it would without the hold.
    // A read is a statement the engine marks read-only that reads (SELECT, WITH, VALUES, the
    // data version): transaction control and other read-only statements end it too.
    void HoldOrEndReads(sqlite3_stmt* stmt) {
        if (TransactionDepth() > 0 || (!held_read_open_ && !ReadsHeld(*this))) return;
        if (!Reads(stmt)) {
            EndHeldReads();
        } else if (!held_read_open_ && wal_ && ReadsHeld(*this) && sqlite3_get_autocommit(db_) &&
                   Kept(held_begin_stmt_, "BEGIN DEFERRED").ok()) {
            held_read_open_ = true;
            HeldReadsBegun(*this);
        }
    }
    bool Reads(sqlite3_stmt* stmt) const {
        if (stmt == data_version_stmt_) return true;
        if (sqlite3_stmt_readonly(stmt) == 0) return false;
        // A routine that may write, called inside the statement, begins its own transaction to
        // write while the statement still reads: from the held, older state that write could
        // not begin once another connection has written. Such a statement runs on its own.
        if (!calls_writers_.empty() && calls_writers_.contains(stmt)) return false;
        const char* text = sqlite3_sql(stmt);
        if (text == nullptr) return false;
        std::size_t i = 0;
        const std::string word = NextWord(text, i);
        return word == "select" || word == "with" || word == "values";
    }
    // What the prepare of a statement told of the routines it calls (the authorizer sees each
    // function named, views' included); kept by the statement's address, which a statement
    // prepared later in its place tells again.
    static int Authorize(void* self, int action, const char*, const char* function, const char*,
                         const char*) {
        if (action == SQLITE_FUNCTION && function != nullptr && RoutineMayWrite(function))
            static_cast<SqliteConnection*>(self)->calls_writer_ = true;
        return SQLITE_OK;
    }
    void NotePrepared(sqlite3_stmt* stmt) {
        if (stmt != nullptr && calls_writer_) {
            calls_writers_.insert(stmt);
        } else if (stmt != nullptr && !calls_writers_.empty()) {
            calls_writers_.erase(stmt);
        }
        calls_writer_ = false;
    }
    // Ends the held read transaction, if one is open (a read transaction: its commit only lets
    // go of the shared lock; reads still running keep theirs until they end).
    void EndHeldReads() override {
        if (!held_read_open_) return;
        held_read_open_ = false;
        version_held_ = false;
        HeldReadsEnded(*this);
        if (!sqlite3_get_autocommit(db_)) Kept(held_end_stmt_, "COMMIT");
    }
    // A statement of transaction control the held reads run at every user action, prepared
    // once (parsed anew each time, its text cost some 4,000 instructions a run).
    Status Kept(sqlite3_stmt*& stmt, const char* sql) {
        if (stmt == nullptr && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                                  nullptr) != SQLITE_OK) {
            stmt = nullptr;
            return Plain(sql);
        }
        const int rc = sqlite3_step(stmt);
        const Status s = rc == SQLITE_DONE ? Status::Ok() : Status::Error(sqlite3_errmsg(db_));
        sqlite3_reset(stmt);
        return s;
    }

    struct CacheEntry {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;  // in use further up this thread's stack (a routine inside SQL)
        std::list<std::string>::iterator lru;
    };

    // A statement borrowed from the cache for one run; reset and handed back on scope exit.
    // A text already in use further up the stack (a routine run from inside SQL sending the
    // same text) gets a private statement instead of disturbing the running one.
    struct Statement {
        explicit Statement(SqliteConnection& c) : conn(c) {}
        ~Statement() {
            if (!stmt) return;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (entry) {
                entry->busy = false;
            } else {
                sqlite3_finalize(stmt);
            }
        }
        Status Open(std::string_view sql, std::span<const SqlValue> params) {
            conn.SyncRoutines();
            std::string key(sql);
            auto found = conn.cache_.find(key);
            if (found != conn.cache_.end() && !found->second.busy) {
                entry = &found->second;
                conn.lru_.splice(conn.lru_.begin(), conn.lru_, entry->lru);
                stmt = entry->stmt;
            } else {
                const char* tail = nullptr;
                std::string typed;
                const std::string_view text = AmountsTyped(sql, typed);
                conn.calls_writer_ = false;
                if (sqlite3_prepare_v2(conn.db_, text.data(), static_cast<int>(text.size()), &stmt,
                                       &tail) != SQLITE_OK) {
                    stmt = nullptr;
                    return EngineError(conn.db_);
                }
                conn.NotePrepared(stmt);
                if (!stmt) return Status::Error("no statement in the SQL text");
                if (tail && std::strspn(tail, " \t\r\n;") !=
                                static_cast<std::size_t>(text.data() + text.size() - tail)) {
                    return Status::Error("more than one statement in the SQL text");
                }
                if (found == conn.cache_.end()) entry = conn.Remember(std::move(key), stmt);
            }
            if (entry) entry->busy = true;
            return Bind(conn.db_, stmt, params);
        }
        SqliteConnection& conn;
        sqlite3_stmt* stmt = nullptr;
        CacheEntry* entry = nullptr;
    };

    CacheEntry* Remember(std::string key, sqlite3_stmt* stmt) {
        while (cache_.size() >= kStatementCacheSize) {
            // Drop the least recently used statement that is not running.
            auto victim = lru_.end();
            for (auto it = lru_.rbegin(); it != lru_.rend(); ++it) {
                if (!cache_.at(*it).busy) {
                    victim = std::prev(it.base());
                    break;
                }
            }
            if (victim == lru_.end()) return nullptr;  // all running: keep this one private
            auto node = cache_.find(*victim);
            sqlite3_finalize(node->second.stmt);
            cache_.erase(node);
            lru_.erase(victim);
        }
        lru_.push_front(key);
        CacheEntry& entry = cache_[std::move(key)];
        entry.stmt = stmt;
        entry.lru = lru_.begin();
        return &entry;
    }

    // One statement of a batch, `stmt` prepared from its text as written (and finalized here).
    Status SendSchemaStatement(sqlite3_stmt* stmt, std::string_view text) {
        std::string typed;
        const std::string_view sent = DefinesTableOrIndex(text) ? text : AmountsTyped(text, typed);
        const std::optional<KeptObject> object = CreatedIfMissing(sent);
        std::optional<std::string> held;
        if (object) {
            if (Status s = HeldDefinition(*object, held); !s.ok()) {
                sqlite3_finalize(stmt);
                return s;
            }
            if (held && *held == object->text) {
                sqlite3_finalize(stmt);
                return Status::Ok();
            }
        }
        if (sent.data() != text.data() || held) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
        if (held) return ReplaceObject(*object, sent);
        if (!stmt && sqlite3_prepare_v2(db_, sent.data(), static_cast<int>(sent.size()), &stmt,
                                        nullptr) != SQLITE_OK) {
            return EngineError(db_);
        }
        return StepToEnd(stmt);
    }

    // Runs a statement of a batch to its end and finalizes it.
    Status StepToEnd(sqlite3_stmt* stmt) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        Status status = rc == SQLITE_DONE ? Status::Ok() : EngineError(db_);
        changes_ = sqlite3_changes64(db_);
        sqlite3_finalize(stmt);
        return status;
    }

    // The text the database holds for the object, or nothing when it has none of that name.
    Status HeldDefinition(const KeptObject& object, std::optional<std::string>& held) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2 "
                               "COLLATE NOCASE",
                               -1, &stmt, nullptr) != SQLITE_OK) {
            return EngineError(db_);
        }
        sqlite3_bind_text(stmt, 1, object.type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, object.name.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            held = std::string(t ? t : "");
        }
        Status status = rc == SQLITE_ROW || rc == SQLITE_DONE ? Status::Ok() : EngineError(db_);
        sqlite3_finalize(stmt);
        return status;
    }

    // The object dropped and made from `sql`, both or neither.
    Status ReplaceObject(const KeptObject& object, std::string_view sql) {
        if (Status s = Plain("SAVEPOINT cb_schema_object"); !s.ok()) return s;
        Status status = Plain((object.type == "view" ? "DROP VIEW " : "DROP TRIGGER ") +
                              SqlIdentifier(object.name));
        if (status.ok()) {
            sqlite3_stmt* stmt = nullptr;
            status = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt,
                                        nullptr) == SQLITE_OK
                         ? StepToEnd(stmt)
                         : EngineError(db_);
        }
        if (!status.ok()) Plain("ROLLBACK TO cb_schema_object");
        Plain("RELEASE cb_schema_object");
        return status;
    }

    Status Plain(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            Status s = Status::Error(error ? error : sqlite3_errmsg(db_));
            sqlite3_free(error);
            return s;
        }
        return Status::Ok();
    }

    // Routines registered after this connection opened become callable inside its SQL.
    void SyncRoutines() {
        std::uint64_t generation = RoutineRegistryGeneration();
        if (generation == routines_generation_) return;
        bool all = true;
        for (const std::string& name : RoutineNames()) {
            if (defined_routines_.contains(name)) continue;
            if (DefineRoutineFunction(db_, this, name).ok()) {
                defined_routines_.insert(name);
            } else {
                all = false;  // tried again before the next statement
            }
        }
        if (all) routines_generation_ = generation;
    }

    sqlite3* db_;
    std::unordered_map<std::string, CacheEntry> cache_;
    std::list<std::string> lru_;  // most recently used first
    std::int64_t changes_ = 0;
    std::uint64_t routines_generation_ = static_cast<std::uint64_t>(-1);
    std::unordered_set<std::string> defined_routines_;
    std::unordered_set<SqlitePreparedQuery*> prepared_;  // finalized when the connection closes
    // Prepared queries their owners dropped, by text, for the next owner of the same text.
    static constexpr std::size_t kIdleLimit = 64;
    std::unordered_map<std::string, sqlite3_stmt*> idle_;
    bool held_read_open_ = false;  // the held reads' read transaction is open (held_reads.h)
    bool version_held_ = false;    // the data version was asked in that transaction
    bool calls_writer_ = false;    // the statement being prepared calls a routine that may write
    std::unordered_set<const sqlite3_stmt*> calls_writers_;  // those prepared (Reads)
    bool wal_ = false;  // the file keeps its write-ahead log: reads may be held
    // The change stamp's question and what it answered last.
    sqlite3_stmt* data_version_stmt_ = nullptr;
    std::int64_t data_version_ = -1;
    std::int64_t total_changes_ = -1;
    // The held reads' begin and end (Kept).
    sqlite3_stmt* held_begin_stmt_ = nullptr;
    sqlite3_stmt* held_end_stmt_ = nullptr;
};

SqlitePreparedQuery::~SqlitePreparedQuery() {
    if (conn_ == nullptr) {
        sqlite3_finalize(stmt_);  // nullptr after the connection closed: nothing to do
        return;
    }
    conn_->prepared_.erase(this);
    if (conn_->idle_.size() < SqliteConnection::kIdleLimit && !conn_->idle_.contains(sql_)) {
        conn_->idle_.emplace(std::move(sql_), stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
}

Status SqlitePreparedQuery::Run(std::span<const SqlValue> params, std::size_t max_rows,
                                std::vector<std::vector<SqlValue>>& out, std::size_t& rows) {
    rows = 0;
    if (conn_ == nullptr) return Status::Error("the connection of the prepared query was closed");
    sqlite3* db = conn_->db_;
    if (Status s = conn_->BeginForQuery(); !s.ok()) return s;
    Status status;
    try {
        conn_->SyncRoutines();
        status = Bind(db, stmt_, params);
        if (status.ok()) {
            conn_->HoldOrEndReads(stmt_);
            const int count = sqlite3_column_count(stmt_);
            int rc = SQLITE_DONE;
            while (rows < max_rows && (rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
                if (out.size() <= rows) out.emplace_back();
                std::vector<SqlValue>& row = out[rows];
                row.resize(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i)
                    ReadColumnInto(stmt_, i, row[static_cast<std::size_t>(i)]);
                ++rows;
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) status = EngineError(db);
            conn_->StatementRan(sql_, sqlite3_stmt_readonly(stmt_) != 0);
        }
    } catch (const std::exception& e) {
        status = Status::Error(e.what());
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return status;
}

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, Status& status) {
    try {
        sqlite3* db = nullptr;
        int flags =
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            status = Status::Error(db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close_v2(db);
            return nullptr;
        }
        auto connection = std::make_unique<SqliteConnection>(db);
        status = connection->Setup();
        if (!status.ok()) return nullptr;
        return connection;
    } catch (const std::exception& e) {
        status = Status::Error(e.what());
        return nullptr;
    }
}

}  // namespace cb::db
