// A connection to the database engine, one per thread. The embedded SQLite file is the
// default engine; a PostgreSQL connection implements the same interface. SQL given here is
// the engine's own dialect: the original dialect is translated first (see dialect.h).
// No call throws: every failure comes back as a Status with the driver's error 90.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/message.h"

namespace cb::db {

inline constexpr int kDriverError = 90;

// The collation of the module's text columns: trailing blanks and the case of letters do not
// count ('ABC  ' = 'abc'), as on the original server. The DDL declares every text column with
// it ("TEXT COLLATE CBTEXT"); every connection registers it.
inline constexpr const char* kTextCollation = "CBTEXT";

struct Status {
    int code = 0;         // 0 = success, kDriverError = the engine refused or failed
    std::string message;  // the engine's message text
    bool ok() const { return code == 0; }
    static Status Ok() { return {}; }
    static Status Error(std::string message) { return {kDriverError, std::move(message)}; }
};

// A value as the engine stores it. Amounts travel as REAL on SQLite (numeric on PostgreSQL),
// dates as 'YYYY-MM-DD' text, times as 'HH:MM:SS' text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<SqlValue>> rows;
};

enum class Engine { Sqlite, Postgres };

// One query text prepared once and run again and again with new parameters, its rows read
// into storage the caller keeps from run to run (a value's text reuses the room it had), so
// a list that reads the same few statement shapes page after page builds, hashes and
// allocates nothing per page. It belongs to the connection that prepared it: once that
// connection is closed it is no longer usable and a run fails with error 90.
class PreparedQuery {
  public:
    virtual ~PreparedQuery() = default;
    // Runs with the parameters and writes up to max_rows rows over out[0..]: `rows` says
    // how many; entries past it keep their storage for the next run.
    virtual Status Run(std::span<const SqlValue> params, std::size_t max_rows,
                       std::vector<std::vector<SqlValue>>& out, std::size_t& rows) = 0;
    virtual bool Usable() const = 0;
    // Asks the engine to plan the statement once for any values and keep that plan. The
    // server otherwise plans it anew with each run's values for as long as it judges its plan
    // for any values dearer; over several joins that planning costs more than the run. Only
    // for a statement whose plan does not depend on its values (a list page's, whose values
    // only say where the page starts). SQLite plans a prepared statement once anyway.
    virtual void PlanForAnyValues() {}
};

class Connection {
  public:
    virtual ~Connection() = default;
    virtual Engine engine() const = 0;

    // Prepares one query for repeated runs (nullptr and the status when the engine refuses
    // it). An engine without its own form runs the text through Query each time.
    virtual std::unique_ptr<PreparedQuery> PrepareQuery(std::string_view sql, Status& status);

    // Runs one or more statements with no result (DDL, "x; y;" batches). No parameters.
    virtual Status ExecBatch(std::string_view sql) = 0;
    // Runs one statement with bound parameters (?1.. or ?); prepared once and reused.
    virtual Status Exec(std::string_view sql, std::span<const SqlValue> params = {}) = 0;
    // Runs one query and appends up to max_rows rows to out (columns are filled too).
    virtual Status Query(std::string_view sql, std::span<const SqlValue> params, Rows& out,
                         std::size_t max_rows = std::numeric_limits<std::size_t>::max()) = 0;

    virtual std::int64_t LastInsertRowId() = 0;
    virtual std::int64_t Changes() = 0;  // rows changed by the last Exec

    // Transactions nest: the outermost Begin starts one, inner ones are savepoints, the same
    // on every engine. A failed Commit leaves the level open for Rollback, unless the engine
    // had already ended the transaction (it then reports that, never success).
    // The engine hears of the outermost transaction with its first statement: the begin (and
    // its lock) is sent just before that statement, so every statement of the transaction runs
    // inside it as before, and one that sends nothing (a routine that only computes, a read
    // that found its answer elsewhere) costs the engine nothing. A begin that fails fails that
    // statement and every later one of the transaction.
    Status Begin();
    Status Commit();
    Status Rollback();
    int TransactionDepth() const { return depth_; }

    // Tables and views this connection has found there (a window's opening tests each of its
    // tables), so that the next window opening the same one sends nothing to find it again.
    // A change of the schema through this connection (a batch, a CREATE, DROP or ALTER)
    // forgets them all; a table dropped by another program shows at its next statement.
    bool RelationKnown(std::string_view name) const;
    void NoteRelation(std::string_view name);

    // The change stamp (change_stamp.h): two calls give the same value only when no stamped
    // table can have changed in between, by this connection or any other; two connections
    // never give the same value. A value read from a stamped table is kept while it holds.
    std::uint64_t ChangeStamp();
    // For tests: called with the text of each statement this connection runs, as given (the
    // stamp's own question and transaction control are not told); empty to stop.
    void ObserveStatements(std::function<void(std::string_view)> observer) {
        observer_ = std::move(observer);
    }

  protected:
    // The engine's part of ChangeStamp, asked outside transactions only: true when a stamped
    // table may have changed since it was last asked (or the engine cannot tell).
    virtual bool EngineSeesChange() { return true; }
    // What each engine calls once it has run a statement (its text as given): tells a test's
    // observer and, unless `read_only`, notes a possible change by this connection. Called
    // after the statement, so that another connection of the process that sees the note
    // reads what it wrote.
    void StatementRan(std::string_view sql, bool read_only) {
        if (observer_) observer_(sql);
        if (!read_only) NoteOwnChange();
    }
    void NoteOwnChange();

    // Called by the engines with each text they run outside a prepared query.
    void ForgetRelationsOnSchemaChange(std::string_view sql);
    void ForgetRelations() { relations_.clear(); }

    // What each engine calls before it sends a statement: the outermost transaction's begin
    // when it is still to be sent, else the outcome of the one sent (ok outside a transaction).
    Status BeginIfPending();
    bool BeginPending() const { return begin_pending_; }
    // An engine that sent the pending begin together with its first statement tells the outcome.
    void BeginSent(const Status& outcome) {
        begin_pending_ = false;
        begin_failure_ = outcome;
    }

    // The outermost transaction as the engine starts and ends it. CommitTransaction sets
    // `ended` when the transaction is over afterwards, committed or found rolled back; a
    // rollback always ends it (one the engine already made counts as done).
    virtual Status BeginTransaction() = 0;
    virtual Status CommitTransaction(bool& ended) = 0;
    virtual Status RollbackTransaction() = 0;
    // Runs one transaction-control statement (a savepoint's) as written, past any handling
    // the engine gives ordinary statements.
    virtual Status RunControl(const std::string& sql) = 0;

    // Alive as long as the connection: what a prepared query of the generic form checks.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

  private:
    std::string SavepointName(int level) const { return "cb_sp" + std::to_string(level); }

    int depth_ = 0;
    std::vector<std::string> relations_;  // few: a linear search is the quickest
    bool begin_pending_ = false;          // the outermost Begin is not sent to the engine yet
    Status begin_failure_;                // what the engine answered a begin that failed
    // The change stamp's state (change_stamp.cpp).
    void TransactionEnded(bool committed);
    std::function<void(std::string_view)> observer_;
    std::uint64_t stamp_ = 0;                 // 0: none given yet
    std::uint64_t process_changes_seen_ = 0;  // the process's count of changes at the last call
    bool own_change_ = false;                 // this connection may have changed a table since
    bool transaction_changed_ = false;        // ... inside the transaction now open
};

// All writes of a routine or none: rolls back in its destructor unless Commit() was called.
// While it is open, the thread's boxes that only tell are held back and shown once the
// transaction has ended (cb::MessageHold): no box is ever shown inside a transaction.
class TransactionGuard {
  public:
    explicit TransactionGuard(Connection& c);
    ~TransactionGuard() noexcept(false);
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    const Status& begin_status() const { return begin_; }
    Status Commit();

  private:
    Connection& connection_;
    cb::MessageHold hold_;  // declared before begin_: held from before the transaction begins
    Status begin_;
    bool done_ = false;
};

// Where the process's database is. Set once at start-up (host or test fixture); each thread
// then opens its own connection on first use.
struct DatabaseConfig {
    Engine engine = Engine::Sqlite;
    std::string path;      // SQLite file
    std::string conninfo;  // PostgreSQL connection string (postgresql://..., key=value ...)
};
void ConfigureDatabase(const DatabaseConfig& config);
const DatabaseConfig& CurrentDatabaseConfig();
// This thread's connection, opened on first use (nullptr and the status when it cannot be).
// Once it is open, each user action's reads on it are held (held_reads.h).
Connection* ThreadConnection(Status* status = nullptr);
// Whether the connection is this thread's (without opening one).
bool IsThreadConnection(const Connection& connection);
// Closes this thread's connection (tests reconfigure between cases).
void CloseThreadConnection();

std::unique_ptr<Connection> OpenSqlite(const std::string& path, Status& status);
// A connection to a PostgreSQL server (libpq's connection string: a URI or key=value pairs;
// a password comes from PGPASSFILE/~/.pgpass or the server's peer authentication, or from the
// string itself, which is then never shown: see RedactConnectionString).
std::unique_ptr<Connection> OpenPostgres(const std::string& conninfo, Status& status);

// The database setting read as an engine: a postgresql:// or postgres:// URI, or a libpq
// "key=value" string (one holding "dbname=" or "host="), is the server; anything else is the
// path of an SQLite file.
DatabaseConfig DatabaseConfigFromSetting(const std::string& setting);
// A connection string fit to show or log: any password in it replaced by "***".
std::string RedactConnectionString(const std::string& conninfo);

}  // namespace cb::db
