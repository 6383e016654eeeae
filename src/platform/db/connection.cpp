// The process's database configuration, each thread's own connection to it, and the
// transaction guard. A thread never shares its connection: SQLite connections are opened
// without their own mutex, and a routine's transaction must not see another thread's work.
#include "platform/db/connection.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <utility>

#include "platform/db/held_reads.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/entry_check.h"

namespace cb::db {

namespace {

std::mutex config_mutex;
DatabaseConfig config;
std::atomic<std::uint64_t> config_generation{0};

struct ThreadSlot {
    std::unique_ptr<Connection> connection;
    std::uint64_t generation = 0;  // the configuration the connection was opened with
};
thread_local ThreadSlot thread_slot;

// The generic prepared query: the text run through Connection::Query.
class QueryTextPrepared final : public PreparedQuery {
  public:
    QueryTextPrepared(Connection& connection, std::string sql, std::weak_ptr<const bool> alive)
        : connection_(connection), sql_(std::move(sql)), alive_(std::move(alive)) {}
    Status Run(std::span<const SqlValue> params, std::size_t max_rows,
               std::vector<std::vector<SqlValue>>& out, std::size_t& rows) override {
        rows = 0;
        if (!Usable()) return Status::Error("the connection of the prepared query was closed");
        Rows result;
        Status status = connection_.Query(sql_, params, result, max_rows);
        if (!status.ok()) return status;
        if (out.size() < result.rows.size()) out.resize(result.rows.size());
        for (auto& r : result.rows) out[rows++] = std::move(r);
        return status;
    }
    bool Usable() const override { return !alive_.expired(); }

  private:
    Connection& connection_;
    std::string sql_;
    std::weak_ptr<const bool> alive_;
};

}  // namespace

std::unique_ptr<PreparedQuery> Connection::PrepareQuery(std::string_view sql, Status& status) {
    status = Status::Ok();
    return std::make_unique<QueryTextPrepared>(*this, std::string(sql), alive_);
}

Status Connection::Begin() {
    if (depth_ == 0) {
        begin_pending_ = true;
        begin_failure_ = Status::Ok();
        depth_ = 1;
        return Status::Ok();
    }
    // A savepoint needs its transaction on the engine.
    if (Status s = BeginIfPending(); !s.ok()) return s;
    Status s = RunControl("SAVEPOINT " + SavepointName(depth_));
    if (s.ok()) ++depth_;
    return s;
}

Status Connection::BeginIfPending() {
    if (!begin_pending_) return begin_failure_;
    begin_pending_ = false;
    begin_failure_ = BeginTransaction();
    return begin_failure_;
}

Status Connection::Commit() {
    if (depth_ == 0) return Status::Error("no transaction is open");
    if (depth_ == 1) {
        if (begin_pending_) {  // nothing was sent: nothing to commit
            begin_pending_ = false;
            depth_ = 0;
            return Status::Ok();
        }
        if (!begin_failure_.ok()) {  // never begun: what it held failed with the begin
            depth_ = 0;
            return std::exchange(begin_failure_, Status::Ok());
        }
        bool ended = false;
        Status s = CommitTransaction(ended);
        if (ended) {
            depth_ = 0;
            TransactionEnded(s.ok());
        }
        return s;
    }
    if (Status s = RunControl("RELEASE SAVEPOINT " + SavepointName(depth_ - 1)); !s.ok()) return s;
    --depth_;
    return Status::Ok();
}

Status Connection::Rollback() {
    if (depth_ == 0) return Status::Error("no transaction is open");
    if (depth_ == 1) {
        depth_ = 0;
        const bool sent = !begin_pending_ && begin_failure_.ok();
        begin_pending_ = false;
        begin_failure_ = Status::Ok();
        if (!sent) return Status::Ok();
        TransactionEnded(false);
        return RollbackTransaction();
    }
    const std::string name = SavepointName(depth_ - 1);
    --depth_;
    own_change_ = true;  // what the savepoint undoes was read back meanwhile, perhaps
    if (Status s = RunControl("ROLLBACK TO SAVEPOINT " + name); !s.ok()) return s;
    return RunControl("RELEASE SAVEPOINT " + name);
}

bool Connection::RelationKnown(std::string_view name) const {
    return std::find(relations_.begin(), relations_.end(), name) != relations_.end();
}

void Connection::NoteRelation(std::string_view name) {
    if (!RelationKnown(name)) relations_.emplace_back(name);
}

void Connection::ForgetRelationsOnSchemaChange(std::string_view sql) {
    if (relations_.empty()) return;
    std::size_t i = sql.find_first_not_of(" \t\r\n(");
    if (i == std::string_view::npos) return;
    std::string word;
    for (; i < sql.size() && word.size() < 8 && std::isalpha(static_cast<unsigned char>(sql[i]));
         ++i)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
    if (word == "create" || word == "drop" || word == "alter") ForgetRelations();
}

TransactionGuard::TransactionGuard(Connection& c) : connection_(c), begin_(c.Begin()) {
    done_ = !begin_.ok();
    if (done_) hold_.Release();
}

// The rollback comes first; what was held is shown by the hold's end, after it.
TransactionGuard::~TransactionGuard() noexcept(false) {
    if (!done_) connection_.Rollback();
}

Status TransactionGuard::Commit() {
    if (!begin_.ok()) return begin_;
    if (done_) return Status::Error("the transaction has already ended");
    Status status = connection_.Commit();
    // A failed commit leaves the transaction open: the destructor rolls it back.
    if (status.ok()) {
        done_ = true;
        hold_.Release();
    }
    return status;
}

void ConfigureDatabase(const DatabaseConfig& c) {
    std::lock_guard lock(config_mutex);
    config = c;
    ++config_generation;
    // Both engines hold every amount of the Decimal's range exactly: an entry refuses only an
    // amount past that range.
    SetStoredAmountRule(nullptr);
}

const DatabaseConfig& CurrentDatabaseConfig() {
    std::lock_guard lock(config_mutex);
    return config;
}

Connection* ThreadConnection(Status* status) {
    ThreadSlot& slot = thread_slot;
    std::uint64_t generation = config_generation.load();
    if (slot.connection && slot.generation == generation) {
        if (status) *status = Status::Ok();
        return slot.connection.get();
    }
    slot.connection.reset();
    DatabaseConfig wanted;
    {
        std::lock_guard lock(config_mutex);
        wanted = config;
        generation = config_generation.load();
    }
    Status opened;
    if (wanted.engine == Engine::Postgres) {
        slot.connection = OpenPostgres(wanted.conninfo, opened);
        slot.generation = generation;
    } else if (wanted.path.empty()) {
        opened = Status::Error("no database is configured");
    } else {
        slot.connection = OpenSqlite(wanted.path, opened);
        slot.generation = generation;
    }
    if (status) *status = opened;
    if (slot.connection) HoldUserActionReads();
    return slot.connection.get();
}

bool IsThreadConnection(const Connection& connection) {
    return thread_slot.connection.get() == &connection;
}

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool IsServerSetting(std::string_view s) {
    if (StartsWithNoCase(s, "postgresql://") || StartsWithNoCase(s, "postgres://")) return true;
    // libpq's key=value form: a file path holds no "dbname=" or "host=" of its own.
    return s.find('=') != std::string_view::npos && (s.find("dbname=") != std::string_view::npos ||
                                                     s.find("host=") != std::string_view::npos ||
                                                     s.find("service=") != std::string_view::npos);
}

}  // namespace

DatabaseConfig DatabaseConfigFromSetting(const std::string& setting) {
    DatabaseConfig c;
    if (IsServerSetting(setting)) {
        c.engine = Engine::Postgres;
        c.conninfo = setting;
    } else {
        c.engine = Engine::Sqlite;
        c.path = setting;
    }
    return c;
}

std::string RedactConnectionString(const std::string& conninfo) {
    std::string out = conninfo;
    const bool uri = StartsWithNoCase(out, "postgresql://") || StartsWithNoCase(out, "postgres://");
    if (uri) {
        // postgresql://user:secret@host/... : the part between the user's ':' and the '@'.
        std::size_t start = out.find("://") + 3;
        std::size_t at = out.find('@', start);
        std::size_t slash = out.find('/', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            std::size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=... as a URI parameter (&password=x) or a key=value pair (password = 'a b').
    for (std::size_t from = 0;;) {
        std::size_t key = out.find("password", from);
        if (key == std::string::npos) break;
        std::size_t i = key + 8;
        from = i;
        if (key > 0 && !(out[key - 1] == ' ' || out[key - 1] == '?' || out[key - 1] == '&'))
            continue;
        while (i < out.size() && out[i] == ' ') ++i;
        if (i >= out.size() || out[i] != '=') continue;
        ++i;
        while (i < out.size() && out[i] == ' ') ++i;
        std::size_t end = i;
        if (end < out.size() && out[end] == '\'') {
            ++end;
            while (end < out.size() && out[end] != '\'') end += out[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, out.size());
        } else {
            while (end < out.size() && out[end] != ' ' && out[end] != '&') ++end;
        }
        out.replace(i, end - i, "***");
        from = i + 3;
    }
    return out;
}

void CloseThreadConnection() {
    thread_slot.connection.reset();
}

}  // namespace cb::db
