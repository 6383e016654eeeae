// The PostgreSQL server behind Connection (libpq). What the layers above send is written for
// both engines: quoted identifiers in their declared case, parameters as ?N or $N. This file
// makes that text the server's own before it leaves (see NormaliseForServer), reads the
// server's values back into the same SqlValue shapes SQLite gives, and keeps SQLite's
// transaction behaviour: one writing transaction at a time, a failed statement inside a
// transaction undoing only itself. Nothing throws past the interface: every failure is error
// 90 with the server's message, never a success.
#include <libpq-fe.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/db/change_stamp.h"
#include "platform/db/connection.h"
#include "platform/db/pg_support.h"
#include "platform/db/routines.h"

namespace cb::db {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid, fixed by the server).
constexpr Oid kBoolOid = 16, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kOidOid = 26,
              kTextOid = 25, kUnknownOid = 705, kFloat4Oid = 700, kFloat8Oid = 701,
              kNumericOid = 1700;

// A statement that fails on a serialisation conflict or a deadlock outside a transaction
// was undone as a whole by the server, so sending it again is safe; a few tries, then the
// server's message as error 90.
constexpr int kStatementRetries = 3;

bool IsIdentStart(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

std::string ShortestDouble(double x) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    return std::string(buffer, end);
}

// A numeric as the closest SqlValue that keeps every digit: a whole number as int64, a
// fraction as a double when the double reads back as the same decimal text (what SQLite's
// REAL gives), else the exact text ("123456789012345.1234"), which amounts read exactly.
SqlValue NumericValue(std::string_view text) {
    std::string t(text);
    if (auto dot = t.find('.'); dot != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    if (t.find('.') == std::string::npos) {
        std::int64_t n = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (ec == std::errc() && end == t.data() + t.size()) return n;
        return t;  // beyond int64 (or NaN): the text as the server wrote it
    }
    // A double gives back at most 15 significant digits for sure (what the amounts of SQLite
    // are read by); more stay text.
    int digits = 0;
    bool leading = true;
    for (char c : t) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    double d = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (digits <= 15 && ec == std::errc() && end == t.data() + t.size()) {
        std::string back = ShortestDouble(d);
        if (back == t || (t.rfind("0.", 0) == 0 && back == t.substr(1)) ||
            (t.rfind("-0.", 0) == 0 && back == "-" + t.substr(2))) {
            return d;
        }
    }
    return t;
}

// A value read over the storage a previous run left in `into`: text reuses its room.
void ReadValueInto(const PGresult* r, int row, int col, Oid type, SqlValue& into) {
    if (PQgetisnull(r, row, col)) {
        into = std::monostate{};
        return;
    }
    const char* v = PQgetvalue(r, row, col);
    const auto length = static_cast<std::size_t>(PQgetlength(r, row, col));
    switch (type) {
        case kBoolOid:
            into = std::int64_t{length == 1 && v[0] == 't' ? 1 : 0};
            return;
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid:
        case kOidOid: {
            std::int64_t n = 0;
            std::from_chars(v, v + length, n);
            into = n;
            return;
        }
        case kFloat4Oid:
        case kFloat8Oid: {
            double d = 0;
            std::from_chars(v, v + length, d);
            into = d;
            return;
        }
        case kNumericOid:
            into = NumericValue(std::string_view(v, length));
            return;
        default:
            if (auto* text = std::get_if<std::string>(&into)) {
                text->assign(v, length);
            } else {
                into.emplace<std::string>(v, length);
            }
    }
}

SqlValue ReadValue(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return std::monostate{};
    const char* v = PQgetvalue(r, row, col);
    std::string_view text(v, static_cast<std::size_t>(PQgetlength(r, row, col)));
    switch (PQftype(r, col)) {
        case kBoolOid:
            return std::int64_t{text == "t" ? 1 : 0};
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid:
        case kOidOid: {
            std::int64_t n = 0;
            std::from_chars(text.data(), text.data() + text.size(), n);
            return n;
        }
        case kFloat4Oid:
        case kFloat8Oid: {
            double d = 0;
            std::from_chars(text.data(), text.data() + text.size(), d);
            return d;
        }
        case kNumericOid:
            return NumericValue(text);
        default:
            return std::string(text);
    }
}

// The server's message for a failed result: the primary text, and the detail where the
// server gives one ("Key (k)=(A) already exists."), since that names the offending value.
// The name as the statement wrote it: the server reports names folded to lower case.
std::string AsWritten(std::string name, std::string_view sql) {
    if (name.empty() || sql.empty()) return name;
    std::string lower_sql(sql);
    for (char& c : lower_sql) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto at = lower_sql.find(name);
    return at == std::string::npos ? name : std::string(sql.substr(at, name.size()));
}

std::string ResultMessage(const PGresult* r, PGconn* conn, std::string_view sql = {}) {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) {
        std::string m = conn ? PQerrorMessage(conn) : "the server gave no result";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        return m.empty() ? std::string("the server gave no result") : m;
    }
    std::string m = primary;
    if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) {
        m += " (";
        m += detail;
        m += ")";
    }
    // The commonest refusals lead with the words SQLite uses, so that the module's messages
    // (and whoever reads them) meet one wording on both engines; the server's text follows.
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    std::string_view code = state ? state : "";
    auto quoted = [&] {
        auto open = m.find('"');
        auto close = open == std::string::npos ? open : m.find('"', open + 1);
        return close == std::string::npos ? std::string() : m.substr(open + 1, close - open - 1);
    };
    if (code == "42P01") return "no such table: " + AsWritten(quoted(), sql) + " (" + m + ")";
    if (code == "42703") {
        // 'column "x" does not exist', or 'column t.x does not exist' with a table before it.
        std::string name = quoted();
        if (name.empty() && m.rfind("column ", 0) == 0) {
            name = m.substr(7, m.find(' ', 7) - 7);
            name = name.substr(name.rfind('.') + 1);
        }
        return "no such column: " + AsWritten(name, sql) + " (" + m + ")";
    }
    if (code == "42883" && m.rfind("function ", 0) == 0) {
        std::string name = m.substr(m.find(' ') + 1);
        name = name.substr(0, name.find('('));
        return "no such function: " + AsWritten(name, sql) + " (" + m + ")";
    }
    if (m.find("cannot insert multiple commands") != std::string::npos) {
        return "more than one statement in the SQL text (" + m + ")";
    }
    if (code == "23505") return "UNIQUE constraint failed (" + m + ")";
    if (code == "23502") return "NOT NULL constraint failed (" + m + ")";
    return m;
}

std::string SqlState(const PGresult* r) {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

bool IsConflict(const std::string& state) {
    return state == "40001" || state == "40P01";  // serialization_failure, deadlock_detected
}

struct Result {
    PGresult* r = nullptr;
    Result() = default;
    explicit Result(PGresult* p) : r(p) {}
    Result(Result&& o) noexcept : r(std::exchange(o.r, nullptr)) {}
    Result& operator=(Result&& o) noexcept {
        if (this != &o) {
            PQclear(r);
            r = std::exchange(o.r, nullptr);
        }
        return *this;
    }
    ~Result() { PQclear(r); }
    bool ok() const {
        auto s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
    }
};

// A statement prepared on the server under a name of its own. Prepared without types, the
// server gave every parameter the type its place in the text asks for and reads any value's
// text as that; only a text that leaves a parameter's type open (`?1 IS NULL`, `select ?1`,
// where the server refuses or takes text) is prepared with the types of the values of a run (whole
// numbers and doubles typed, text left to the server), and again when a run's values are of other
// kinds.
struct ServerStatement {
    std::string name;
    bool typed = false;
    std::vector<Oid> types;
};

class PgPreparedQuery;

constexpr const char* kBeginText = "BEGIN ISOLATION LEVEL READ COMMITTED";
constexpr const char* kLockText = "SELECT pg_advisory_xact_lock(hashtext(current_schema()))";
// True while the transaction has no transaction number: it has written nothing yet.
constexpr const char* kNothingWrittenText = "SELECT pg_current_xact_id_if_assigned() IS NULL";
// The session's choice of plan for a prepared statement with values: one plan for any values
// kept (a statement that asked for it, PreparedQuery::PlanForAnyValues), or the server's own
// choice, which plans with the values while it judges its plan for any values dearer.
constexpr const char* kAnyValuesPlanText = "SET plan_cache_mode = force_generic_plan";
constexpr const char* kServerPlanText = "SET plan_cache_mode = auto";

class PgConnection final : public Connection {
  public:
    explicit PgConnection(PGconn* conn) : conn_(conn) {}
    ~PgConnection() override { PQfinish(conn_); }

    Engine engine() const override { return Engine::Postgres; }

    Status ExecBatch(std::string_view sql) override {
        try {
            ForgetRelations();
            stamp_watch_known_ = false;  // the stamped tables' triggers, perhaps
            SyncRoutines();
            // One statement at a time, as SQLite runs a batch: a failure stops the batch and
            // what ran before it stays (the server would undo the whole text otherwise).
            std::vector<std::string> statements;
            NormaliseForServer(sql, nullptr, &statements);
            for (const std::string& text : statements) {
                Status s = Send(text, {}, nullptr, 0, false);
                StatementRan(text, false);
                if (!s.ok()) return s;
            }
            return Status::Ok();
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }

    Status Exec(std::string_view sql, std::span<const SqlValue> params) override {
        try {
            ForgetRelationsOnSchemaChange(sql);
            Status s = Send(sql, params, nullptr, 0);
            StatementRan(sql, !StatementMayWrite(sql));
            return s;
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }

    Status Query(std::string_view sql, std::span<const SqlValue> params, Rows& out,
                 std::size_t max_rows) override {
        try {
            Status s = Send(sql, params, &out, max_rows);
            StatementRan(sql, !StatementMayWrite(sql));
            return s;
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }

    std::unique_ptr<PreparedQuery> PrepareQuery(std::string_view sql, Status& status) override;

    // The server has no row number of a table's own: nothing in the module reads it back.
    std::int64_t LastInsertRowId() override { return 0; }
    std::int64_t Changes() override { return changes_; }

  protected:
    Status BeginTransaction() override {
        // Read committed, and one writing transaction of this schema at a time (the lock
        // ends with the transaction): a transaction that reads a value and then writes
        // what it computed from it (the voucher counter) cannot interleave with another,
        // as with SQLite's BEGIN IMMEDIATE. Single statements need no such lock: the
        // server re-checks an UPDATE's WHERE on the newest row (the optimistic writes).
        // One round trip for both; the first statement of a transaction sends them in front of
        // itself instead (SendInTransaction).
        if (Status s = Plain(std::string(kBeginText) + "; " + kLockText); !s.ok()) {
            if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Plain("ROLLBACK");
            return s;
        }
        return Status::Ok();
    }

    Status CommitTransaction(bool& ended) override {
        Status s = CommitNow(ended);
        if (s.ok()) {
            mode_set_in_transaction_ = false;
        } else {
            ModeUndone();
        }
        return s;
    }

    // The session's choice of plans set in a transaction that did not commit is gone with it:
    // it may plan for any values again.
    void ModeUndone() {
        if (std::exchange(mode_set_in_transaction_, false)) any_values_plans_ = true;
    }

    Status CommitNow(bool& ended) {
        Settle();
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            // The server already refuses the transaction: COMMIT would answer ROLLBACK.
            // Report it, never as success. The transaction stays open for Rollback.
            return Status::Error("the transaction was rolled back by the database");
        }
        // A transaction that wrote nothing (the server gave it no transaction number: no row,
        // lock of a row or table was written) has nothing a commit could refuse or lose: its
        // COMMIT goes out without waiting for the answer, which the next use of the connection
        // takes first. The server ends it, and its lock, as soon as it reads it.
        if (nothing_written_ && PQtransactionStatus(conn_) == PQTRANS_INTRANS &&
            PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1) {
            commit_in_flight_ = true;
            nothing_written_ = false;
            ended = true;
            return Status::Ok();
        }
        nothing_written_ = false;
        Result r(PQexec(conn_, "COMMIT"));
        if (!r.ok()) return Status::Error(ResultMessage(r.r, conn_));
        ended = true;
        // COMMIT of a transaction in error answers "ROLLBACK" as its command tag.
        if (std::strcmp(PQcmdStatus(r.r), "ROLLBACK") == 0) {
            return Status::Error("the transaction was rolled back by the database");
        }
        return Status::Ok();
    }

    Status RollbackTransaction() override {
        Settle();
        nothing_written_ = false;
        ModeUndone();
        if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return Status::Ok();
        return Plain("ROLLBACK");
    }

    Status RunControl(const std::string& sql) override {
        // A savepoint rolled back takes a choice of plans set after it with it.
        if (sql.rfind("ROLLBACK", 0) == 0) ModeUndone();
        return Plain(sql);
    }

    // The change stamp's question (change_stamp.h): the stamped tables' notifications that
    // have reached the socket, read without a round trip. The first question of a
    // connection (and the first after a batch, which may make or drop triggers) listens and
    // asks whether the triggers are there: without them no value is kept.
    bool EngineSeesChange() override {
        if (!stamp_watch_known_) {
            Settle();  // a COMMIT's answer still to be taken goes first
            Result r(PQexec(conn_, ServerStampWatchSql().c_str()));
            const bool row = r.ok() && PQntuples(r.r) == 1;
            stamp_watch_.Take(row ? PQgetvalue(r.r, 0, 0) : nullptr,
                              row ? PQgetvalue(r.r, 0, 1) : nullptr);
            stamp_watch_known_ = true;
        }
        if (!stamp_watch_.on || PQconsumeInput(conn_) != 1) return true;
        bool seen = false;
        while (PGnotify* n = PQnotifies(conn_)) {
            seen = seen || stamp_watch_.Counts(n->extra);
            PQfreemem(n);
        }
        return seen;
    }

  public:
    Status Setup() {
        // ISO dates ('2017-03-01'), no notices on the client's stream.
        if (Status s = Plain("SET DateStyle = ISO, YMD; SET client_min_messages = warning;"
                             " SET extra_float_digits = 1");
            !s.ok())
            return s;
        if (Status s = InstallServerSupport(*this); !s.ok()) return s;
        SyncRoutines();
        return Status::Ok();
    }

    // Runs `send` inside the transaction begun (a pending begin sent first).
    template <typename F>
    Status InTransaction(F&& send) {
        if (Status s = BeginIfPending(); !s.ok()) return s;
        return send();
    }

    // Runs text as it stands (the server support's own DDL, with $$ bodies).
    Status Plain(const std::string& sql) {
        Settle();
        nothing_written_ = false;  // text as it stands may write
        Result r(PQexec(conn_, sql.c_str()));
        if (!r.ok()) return Status::Error(ResultMessage(r.r, conn_));
        // A text that sets the session's choice of plans itself is left to stand: the next
        // statement changes it again only when it asks for the other choice.
        if (MentionsPlanMode(sql)) {
            any_values_plans_ = false;
            mode_set_in_transaction_ = false;
        }
        return Status::Ok();
    }

    static bool MentionsPlanMode(std::string_view sql) {
        constexpr std::string_view name = "plan_cache_mode";
        for (std::size_t at = sql.find_first_of("pP"); at != std::string_view::npos;
             at = sql.find_first_of("pP", at + 1)) {
            if (sql.size() - at < name.size()) return false;
            std::size_t i = 0;
            while (i < name.size() &&
                   std::tolower(static_cast<unsigned char>(sql[at + i])) == name[i])
                ++i;
            if (i == name.size()) return true;
        }
        return false;
    }

  private:
    friend class PgPreparedQuery;

    Status RunPrepared(PgPreparedQuery& query, std::span<const SqlValue> params,
                       std::size_t max_rows, std::vector<std::vector<SqlValue>>& out,
                       std::size_t& rows);

    // A statement its query no longer needs, kept for the next query of the same text (a list
    // opened again), up to a limit; beyond it the server forgets it.
    void Idle(std::string sql, ServerStatement statement) {
        if (statement.name.empty()) return;
        if (idle_.size() < kIdleLimit && !idle_.contains(sql)) {
            idle_.emplace(std::move(sql), std::move(statement));
        } else {
            Plain("DEALLOCATE " + statement.name);
        }
    }

    static void Collect(const PGresult* r, Rows& out, std::size_t max_rows) {
        int fields = PQnfields(r);
        out.columns.clear();
        for (int i = 0; i < fields; ++i) out.columns.emplace_back(PQfname(r, i));
        int n = PQntuples(r);
        for (int row = 0; row < n && static_cast<std::size_t>(row) < max_rows; ++row) {
            std::vector<SqlValue> values;
            values.reserve(static_cast<std::size_t>(fields));
            for (int c = 0; c < fields; ++c) values.push_back(ReadValue(r, row, c));
            out.rows.push_back(std::move(values));
        }
    }

    // A text run through Query or Exec more than once is kept prepared on the server under a
    // name of its own (per kinds of values: a number where text was is another statement), so
    // that its later runs are only bound and run, as a prepared query's are; the server
    // neither parses nor analyses it again. A text seen once is only noted: a statement that
    // writes its values into the text (a different text each time) is never prepared for
    // nothing.
    struct KeptText {
        std::string text;  // the server's form
        int count = 0;
        std::vector<bool> used;
        std::vector<std::pair<std::vector<Oid>, std::string>> names;  // value kinds, statement
    };

    // Only statements the server prepares and plans: not control statements, not DDL.
    static bool Preparable(std::string_view sql) {
        std::size_t i = sql.find_first_not_of(" \t\r\n(");
        if (i == std::string_view::npos) return false;
        std::string word;
        for (;
             i < sql.size() && word.size() < 8 && std::isalpha(static_cast<unsigned char>(sql[i]));
             ++i)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
        return word == "select" || word == "insert" || word == "update" || word == "delete" ||
               word == "with" || word == "values";
    }

    // The kept entry of a text from its second run on (nullptr the first time or for a text
    // that is not to be kept).
    KeptText* KeepText(std::string_view sql) {
        std::string key(sql);
        if (auto found = kept_.find(key); found != kept_.end()) return &found->second;
        if (!Preparable(sql)) return nullptr;
        if (seen_.insert(key).second) {
            if (seen_.size() > kSeenLimit) seen_.clear();
            return nullptr;
        }
        seen_.erase(key);
        if (kept_order_.size() >= kKeptLimit) {
            auto oldest = kept_.find(kept_order_.front());
            kept_order_.pop_front();
            if (oldest != kept_.end()) {
                for (const auto& named : oldest->second.names) Plain("DEALLOCATE " + named.second);
                kept_.erase(oldest);
            }
        }
        kept_order_.push_back(key);
        KeptText& entry = kept_[key];
        entry.text = NormaliseForServer(sql, &entry.count, nullptr, &entry.used);
        return &entry;
    }

    std::string NewStatementName() { return "cb_q" + std::to_string(++statements_named_); }

    // The command that sets the session's choice of plans (see kAnyValuesPlanText).
    std::function<int()> PlanModeCommand(bool any_values) {
        return [this, any_values] {
            return PQsendQueryParams(conn_, any_values ? kAnyValuesPlanText : kServerPlanText, 0,
                                     nullptr, nullptr, nullptr, nullptr, 0);
        };
    }

    Status Send(std::string_view sql, std::span<const SqlValue> params, Rows* out,
                std::size_t max_rows, bool keep = true) {
        Settle();
        SyncRoutines();
        KeptText* kept = keep ? KeepText(sql) : nullptr;
        int count = 0;
        std::vector<bool> used;
        std::string text;
        if (kept) {
            count = kept->count;
        } else {
            text = NormaliseForServer(sql, &count, nullptr, &used);
        }
        if (static_cast<std::size_t>(count) != params.size()) {
            return Status::Error("statement expects " + std::to_string(count) + " parameters, " +
                                 std::to_string(params.size()) + " given");
        }
        std::vector<std::string> texts;
        std::vector<const char*> values;
        std::vector<Oid> types;
        Bind(params, kept ? kept->used : used, texts, values, types);
        const int n = static_cast<int>(params.size());
        // The statement kept for these kinds of values, or the name it is to be kept under.
        std::string* name = nullptr;
        bool fresh = false;
        if (kept) {
            for (auto& named : kept->names)
                if (named.first == types) name = &named.second;
            if (name == nullptr) {
                kept->names.emplace_back(types, std::string());
                name = &kept->names.back().second;
            }
            fresh = name->empty();
        }
        const std::string& server_text = kept ? kept->text : text;
        std::string state;
        Status status;
        for (int attempt = 0;; ++attempt) {
            state.clear();
            std::string new_name = fresh ? NewStatementName() : std::string();
            auto prepare = [&] {
                return PQsendPrepare(conn_, new_name.c_str(), server_text.c_str(), n, types.data());
            };
            auto run = [&]() -> std::function<int()> {
                if (name != nullptr) {
                    return [&] {
                        const std::string& which = fresh ? new_name : *name;
                        return PQsendQueryPrepared(conn_, which.c_str(), n, values.data(), nullptr,
                                                   nullptr, 0);
                    };
                }
                return [&] {
                    return PQsendQueryParams(conn_, server_text.c_str(), n, types.data(),
                                             values.data(), nullptr, nullptr, 0);
                };
            }();
            bool prepared = false;
            // Inside a transaction a failed statement must undo only itself (as on SQLite), not
            // leave the whole transaction refusing every later statement.
            if (TransactionDepth() > 0) {
                std::vector<std::function<int()>> before;
                if (fresh) before.push_back(prepare);
                status = SendInTransaction(
                    before, run, sql,
                    [&](const PGresult* r) {
                        if (out) Collect(r, *out, max_rows);
                    },
                    &prepared, &state);
            } else {
                // A statement prepared now goes with its run, one round trip, behind the
                // server's own choice of plans again when a list's page left the session
                // planning for any values; any other as it always went.
                std::vector<Result> results;
                const bool mode = any_values_plans_;
                if (fresh || mode) {
                    std::vector<std::function<int()>> commands;
                    if (mode) commands.push_back(PlanModeCommand(false));
                    if (fresh) commands.push_back(prepare);
                    commands.push_back(run);
                    if (!Pipeline(commands, results)) {
                        std::string m = PQerrorMessage(conn_);
                        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
                        return Status::Error("the connection to the database server is lost: " + m);
                    }
                    if (mode) {
                        if (results.front().ok()) any_values_plans_ = false;
                        results.erase(results.begin());
                    }
                } else if (name != nullptr) {
                    results.emplace_back(PQexecPrepared(conn_, name->c_str(), n, values.data(),
                                                        nullptr, nullptr, 0));
                } else {
                    results.emplace_back(PQexecParams(conn_, server_text.c_str(), n, types.data(),
                                                      values.data(), nullptr, nullptr, 0));
                }
                prepared = fresh && results.front().ok();
                const Result& failed = fresh && !prepared ? results.front() : results.back();
                if (failed.ok()) {
                    const char* tuples = PQcmdTuples(failed.r);
                    changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
                    if (out) Collect(failed.r, *out, max_rows);
                    status = Status::Ok();
                    state.clear();
                } else {
                    state = SqlState(failed.r);
                    status = Status::Error(ResultMessage(failed.r, conn_, sql));
                    if (PQstatus(conn_) != CONNECTION_OK)
                        status.message =
                            "the connection to the database server is lost: " + status.message;
                }
            }
            if (fresh && prepared) {
                *name = new_name;
                fresh = false;
            }
            if (status.ok() || PQstatus(conn_) != CONNECTION_OK) return status;
            // The server forgot the kept statement, or a table under it changed its columns
            // (the result it was prepared for is gone): prepared again once, as a new one.
            if (name != nullptr && !name->empty() && attempt == 0 &&
                (state == "26000" || state == "0A000")) {
                if (state == "0A000") Plain("DEALLOCATE " + *name);
                name->clear();
                fresh = true;
                continue;
            }
            // Outside a transaction the server undid the whole statement: try it again.
            if (TransactionDepth() == 0 && IsConflict(state) && attempt + 1 < kStatementRetries)
                continue;
            return status;
        }
    }

    // Sends the commands as one pipeline (one round trip) and reads each one's result in order
    // into `results`: a command after a failed one has the server's "aborted" result. False
    // when libpq could not send them (the connection is gone).
    bool Pipeline(const std::vector<std::function<int()>>& commands, std::vector<Result>& results) {
        Settle();
        results.clear();
        if (PQenterPipelineMode(conn_) != 1) return false;
        bool sent = true;
        for (const auto& send : commands) {
            if (sent && send() != 1) sent = false;
        }
        if (sent && PQpipelineSync(conn_) != 1) sent = false;
        if (sent) {
            for (std::size_t i = 0; i < commands.size(); ++i) {
                Result first;
                while (PGresult* r = PQgetResult(conn_)) {
                    if (first.r == nullptr) {
                        first = Result(r);
                    } else {
                        PQclear(r);
                    }
                }
                results.push_back(std::move(first));
            }
            while (PGresult* r = PQgetResult(conn_)) {
                const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                PQclear(r);
                if (sync) break;
            }
        }
        PQexitPipelineMode(conn_);
        return sent;
    }

    // One statement of a transaction between its savepoint and the savepoint's release, in one
    // round trip, with the transaction's begin and lock in front when they are still to be
    // sent and `before` (a statement's preparing) after the savepoint. A statement that fails
    // undoes only itself (as on SQLite); the transaction goes on. `read` takes its rows.
    Status SendInTransaction(const std::vector<std::function<int()>>& before,
                             const std::function<int()>& statement, std::string_view sql,
                             const std::function<void(const PGresult*)>& read,
                             bool* before_ok = nullptr, std::string* failed_state = nullptr) {
        nothing_written_ = false;  // known again only from this statement's own answer
        const bool begin = BeginPending();
        if (!begin) {
            if (Status s = BeginIfPending(); !s.ok()) return s;  // a begin that failed
        }
        auto control = [this](const char* text) -> std::function<int()> {
            return [this, text] {
                return PQsendQueryParams(conn_, text, 0, nullptr, nullptr, nullptr, nullptr, 0);
            };
        };
        std::vector<std::function<int()>> commands;
        // The server's own choice of plans again, in front of the statement. A setting made in
        // a transaction goes with its rollback (a pipeline's commands before its BEGIN belong
        // to the transaction too), so it counts for good only once the transaction commits.
        const bool mode = any_values_plans_;
        if (mode) commands.push_back(control(kServerPlanText));
        if (begin) {
            commands.push_back(control(kBeginText));
            commands.push_back(control(kLockText));
        }
        commands.push_back(control("SAVEPOINT cb_statement"));
        commands.insert(commands.end(), before.begin(), before.end());
        const std::size_t at = commands.size();
        commands.push_back(statement);
        commands.push_back(control("RELEASE SAVEPOINT cb_statement"));
        // Whether the transaction has written anything so far (see CommitTransaction).
        commands.push_back(control(kNothingWrittenText));
        std::vector<Result> results;
        if (!Pipeline(commands, results)) {
            std::string m = PQerrorMessage(conn_);
            while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
            Status lost = Status::Error("the connection to the database server is lost: " + m);
            if (begin) BeginSent(lost);
            return lost;
        }
        // The begin, the lock, the savepoint: a failure here leaves no transaction to go on in.
        for (std::size_t i = 0; i < at - before.size(); ++i) {
            if (results[i].ok()) continue;
            Status failed = Status::Error(ResultMessage(results[i].r, conn_));
            if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Plain("ROLLBACK");
            if (begin) BeginSent(failed);
            return failed;
        }
        if (begin) BeginSent(Status::Ok());
        if (mode) {
            any_values_plans_ = false;
            mode_set_in_transaction_ = true;
        }
        const std::size_t first_before = at - before.size();
        bool prepared = true;
        for (std::size_t i = first_before; i < at; ++i) prepared = prepared && results[i].ok();
        if (before_ok) *before_ok = prepared;
        const Result& failed_result = [&]() -> const Result& {
            for (std::size_t i = first_before; i < at; ++i) {
                if (!results[i].ok()) return results[i];
            }
            return results[at];
        }();
        if (!failed_result.ok()) {
            if (failed_state) *failed_state = SqlState(failed_result.r);
            Status failed = Status::Error(ResultMessage(failed_result.r, conn_, sql));
            if (PQstatus(conn_) != CONNECTION_OK) {
                failed.message = "the connection to the database server is lost: " + failed.message;
                return failed;
            }
            Plain("ROLLBACK TO SAVEPOINT cb_statement; RELEASE SAVEPOINT cb_statement");
            return failed;
        }
        const char* tuples = PQcmdTuples(results[at].r);
        changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
        read(results[at].r);
        if (!results[at + 1].ok()) return Status::Error(ResultMessage(results[at + 1].r, conn_));
        const Result& probe = results[at + 2];
        nothing_written_ = probe.ok() && PQntuples(probe.r) == 1 &&
                           std::strcmp(PQgetvalue(probe.r, 0, 0), "t") == 0;
        return Status::Ok();
    }

    // Numbers travel typed (a whole number as bigint, a double as double precision); text
    // goes untyped, so the server reads it as the column's type: a date, an amount written
    // exactly as numeric, a code. `texts` keeps the values' text alive for `values`.
    static void Bind(std::span<const SqlValue> params, const std::vector<bool>& used,
                     std::vector<std::string>& texts, std::vector<const char*>& values,
                     std::vector<Oid>& types) {
        texts.resize(params.size());
        values.assign(params.size(), nullptr);
        types.assign(params.size(), 0);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlValue& p = params[i];
            if (std::holds_alternative<std::monostate>(p)) continue;
            if (auto* n = std::get_if<std::int64_t>(&p)) {
                char buffer[24];
                auto end = std::to_chars(buffer, buffer + sizeof buffer, *n).ptr;
                texts[i].assign(buffer, end);
                types[i] = kInt8Oid;
            } else if (auto* d = std::get_if<double>(&p)) {
                texts[i] = ShortestDouble(*d);
                types[i] = kFloat8Oid;
            } else {
                const std::string& s = std::get<std::string>(p);
                texts[i].assign(s, 0, s.find('\0'));  // the server's text ends at a NUL
                // A parameter the text never names has nothing to take its type from.
                if (i >= used.size() || !used[i]) types[i] = kTextOid;
            }
            values[i] = texts[i].c_str();
        }
    }

    // Routines registered after this connection opened get their server functions.
    // The installer's own statements come back here: marked as synchronised first, they pass.
    void SyncRoutines() {
        std::uint64_t generation = RoutineRegistryGeneration();
        if (generation == routines_generation_) return;
        routines_generation_ = generation;
        if (!InstallServerFunctions(*this).ok())
            routines_generation_ = static_cast<std::uint64_t>(-1);
    }

    // Takes the answer to a COMMIT sent without waiting (CommitTransaction) before the
    // connection is used again.
    void Settle() {
        if (!commit_in_flight_) return;
        commit_in_flight_ = false;
        while (PGresult* r = PQgetResult(conn_)) PQclear(r);
    }

    static constexpr std::size_t kIdleLimit = 256;
    static constexpr std::size_t kKeptLimit = 256, kSeenLimit = 1024;

    PGconn* conn_;
    std::unordered_map<std::string, ServerStatement> idle_;
    std::unordered_map<std::string, KeptText> kept_;  // texts run more than once
    std::deque<std::string> kept_order_;              // their keys, the oldest first
    std::unordered_set<std::string> seen_;            // texts run once
    std::uint64_t statements_named_ = 0;
    std::int64_t changes_ = 0;
    bool nothing_written_ = false;   // the open transaction's last statement found nothing written
    bool commit_in_flight_ = false;  // a COMMIT's answer is still to be taken
    // The session may plan prepared statements for any values (set only outside a
    // transaction, so no rollback brings it back unseen); the next statement that did not ask
    // for it sets the server's own choice again first.
    bool any_values_plans_ = false;
    bool mode_set_in_transaction_ = false;  // the server's choice set again in the open transaction
    std::uint64_t routines_generation_ = static_cast<std::uint64_t>(-1);
    ServerStampWatch stamp_watch_;
    bool stamp_watch_known_ = false;
};

// One query's text made the server's own once, prepared on the server at its first run, run
// by name after it, its rows read over the storage of the previous run.
class PgPreparedQuery final : public PreparedQuery {
  public:
    PgPreparedQuery(PgConnection& connection, std::string sql, std::weak_ptr<const bool> alive)
        : connection_(connection), sql_(std::move(sql)), alive_(std::move(alive)) {}
    ~PgPreparedQuery() override {
        if (!alive_.expired()) connection_.Idle(std::move(sql_), std::move(statement_));
    }
    Status Run(std::span<const SqlValue> params, std::size_t max_rows,
               std::vector<std::vector<SqlValue>>& out, std::size_t& rows) override {
        rows = 0;
        if (!Usable()) return Status::Error("the connection of the prepared query was closed");
        try {
            Status s = connection_.RunPrepared(*this, params, max_rows, out, rows);
            connection_.StatementRan(sql_, !StatementMayWrite(sql_));
            return s;
        } catch (const std::exception& e) {
            return Status::Error(e.what());
        }
    }
    bool Usable() const override { return !alive_.expired(); }
    void PlanForAnyValues() override { any_values_ = true; }

  private:
    friend class PgConnection;

    PgConnection& connection_;
    std::string sql_;   // as given: the key of the connection's idle statements
    std::string text_;  // the server's form
    int parameters_ = 0;
    std::vector<bool> used_;
    bool any_values_ = false;  // planned once for any values (PlanForAnyValues)
    ServerStatement statement_;
    std::weak_ptr<const bool> alive_;
    // A run's bound values, kept for the next run's room.
    std::vector<std::string> texts_;
    std::vector<const char*> values_;
    std::vector<Oid> types_;
};

std::unique_ptr<PreparedQuery> PgConnection::PrepareQuery(std::string_view sql, Status& status) {
    try {
        Settle();
        SyncRoutines();
        auto query = std::make_unique<PgPreparedQuery>(*this, std::string(sql), alive_);
        std::vector<std::string> statements;
        query->text_ = NormaliseForServer(sql, &query->parameters_, &statements, &query->used_);
        if (statements.size() > 1) {
            status = Status::Error("more than one statement in the SQL text");
            return nullptr;
        }
        if (auto idle = idle_.find(query->sql_); idle != idle_.end()) {
            query->statement_ = std::move(idle->second);
            idle_.erase(idle);
            status = Status::Ok();
            return query;
        }
        // Prepared now, as SQLite prepares, so that a text the server refuses is refused here.
        std::string name = "cb_q" + std::to_string(++statements_named_);
        // Preparing belongs to no transaction: only one open on the server needs the savepoint
        // (a refused text would leave it refusing everything after).
        const bool open = PQtransactionStatus(conn_) != PQTRANS_IDLE;
        if (open) {
            if (Status s = Plain("SAVEPOINT cb_statement"); !s.ok()) {
                status = s;
                return nullptr;
            }
        }
        Result prepared(
            PQprepare(conn_, name.c_str(), query->text_.c_str(), query->parameters_, nullptr));
        const std::string state = SqlState(prepared.r);
        if (open) {
            if (!prepared.ok()) Plain("ROLLBACK TO SAVEPOINT cb_statement");
            Plain("RELEASE SAVEPOINT cb_statement");
        }
        if (prepared.ok()) {
            // A parameter the server made text had no type from its place (`select ?1`): the
            // values' types then decide, as for a statement sent with them (Send).
            Result described(PQdescribePrepared(conn_, name.c_str()));
            bool open_type = !described.ok();
            for (int i = 0; !open_type && i < PQnparams(described.r); ++i) {
                const Oid type = PQparamtype(described.r, i);
                open_type = type == kTextOid || type == kUnknownOid;
            }
            if (open_type) {
                Plain("DEALLOCATE " + name);
            } else {
                query->statement_.name = std::move(name);
            }
        } else if (state != "42P18") {  // 42P18: a parameter's type is left open, see above
            status = Status::Error(ResultMessage(prepared.r, conn_, sql));
            return nullptr;
        }
        status = Status::Ok();
        return query;
    } catch (const std::exception& e) {
        status = Status::Error(e.what());
        return nullptr;
    }
}

Status PgConnection::RunPrepared(PgPreparedQuery& query, std::span<const SqlValue> params,
                                 std::size_t max_rows, std::vector<std::vector<SqlValue>>& out,
                                 std::size_t& rows) {
    Settle();
    SyncRoutines();
    if (static_cast<std::size_t>(query.parameters_) != params.size()) {
        return Status::Error("statement expects " + std::to_string(query.parameters_) +
                             " parameters, " + std::to_string(params.size()) + " given");
    }
    Bind(params, query.used_, query.texts_, query.values_, query.types_);
    ServerStatement& statement = query.statement_;
    // Values of other kinds than those it was prepared for (a number where text was): again.
    if (!statement.name.empty() && statement.typed && statement.types != query.types_) {
        Plain("DEALLOCATE " + statement.name);
        statement.name.clear();
    }
    const int count = static_cast<int>(params.size());
    auto read_rows = [&](const PGresult* r) {
        const int fields = PQnfields(r);
        const int n = PQntuples(r);
        for (int i = 0; i < n && rows < max_rows; ++i, ++rows) {
            if (out.size() <= rows) out.emplace_back();
            std::vector<SqlValue>& row = out[rows];
            row.resize(static_cast<std::size_t>(fields));
            for (int c = 0; c < fields; ++c)
                ReadValueInto(r, i, c, PQftype(r, c), row[static_cast<std::size_t>(c)]);
        }
    };
    // Inside a transaction a failed statement must undo only itself, as Send does: the
    // statement (prepared first when it has no name yet) between its savepoint and release.
    if (TransactionDepth() > 0) {
        std::vector<std::function<int()>> before;
        std::string name = statement.name;
        if (name.empty()) {
            name = "cb_q" + std::to_string(++statements_named_);
            before.push_back([&] {
                return PQsendPrepare(conn_, name.c_str(), query.text_.c_str(), count,
                                     query.types_.data());
            });
        }
        bool prepared = false;
        Status status = SendInTransaction(
            before,
            [&] {
                return PQsendQueryPrepared(conn_, name.c_str(), count, query.values_.data(),
                                           nullptr, nullptr, 0);
            },
            query.sql_, read_rows, &prepared);
        if (!before.empty() && prepared) {
            statement.name = std::move(name);
            statement.typed = true;
            statement.types = query.types_;
        }
        return status;
    }
    Status status;
    for (int attempt = 0;; ++attempt) {
        if (statement.name.empty()) {
            std::string name = "cb_q" + std::to_string(++statements_named_);
            Result prepared(
                PQprepare(conn_, name.c_str(), query.text_.c_str(), count, query.types_.data()));
            if (!prepared.ok()) {
                status = Status::Error(ResultMessage(prepared.r, conn_, query.sql_));
                break;
            }
            statement.name = std::move(name);
            statement.typed = true;
            statement.types = query.types_;
        }
        // A statement without values has one plan anyway; one with values that asked for a plan
        // for any values is run in that mode, the mode set in front of it in one round trip
        // when the session is in the other.
        const bool any_values = query.any_values_ && count > 0;
        Result r;
        if (any_values != any_values_plans_) {
            any_values_plans_ = true;  // until the server's answer says which holds
            const std::string& name = statement.name;
            std::vector<Result> results;
            if (!Pipeline({PlanModeCommand(any_values),
                           [&] {
                               return PQsendQueryPrepared(conn_, name.c_str(), count,
                                                          query.values_.data(), nullptr, nullptr,
                                                          0);
                           }},
                          results)) {
                std::string m = PQerrorMessage(conn_);
                while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
                status = Status::Error("the connection to the database server is lost: " + m);
                break;
            }
            if (results.front().ok()) any_values_plans_ = any_values;
            r = std::move(results.back());
        } else {
            r = Result(PQexecPrepared(conn_, statement.name.c_str(), count, query.values_.data(),
                                      nullptr, nullptr, 0));
        }
        if (r.ok()) {
            const char* tuples = PQcmdTuples(r.r);
            changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
            read_rows(r.r);
            status = Status::Ok();
            break;
        }
        const std::string state = SqlState(r.r);
        status = Status::Error(ResultMessage(r.r, conn_, query.sql_));
        if (PQstatus(conn_) != CONNECTION_OK) {
            status.message = "the connection to the database server is lost: " + status.message;
            break;
        }
        // The server forgot the statement, or a table under it changed its columns: prepared
        // again once. Outside a transaction a conflict was undone whole: sent again.
        if (attempt == 0 && (state == "26000" || state == "0A000")) {
            statement.name.clear();
            continue;
        }
        if (IsConflict(state) && attempt + 1 < kStatementRetries) continue;
        break;
    }
    return status;
}

}  // namespace

std::string NormaliseForServer(std::string_view sql, int* parameters,
                               std::vector<std::string>* statements, std::vector<bool>* used) {
    std::string out;
    auto mark = [&](int number) {
        if (!used || number < 1) return;
        if (used->size() < static_cast<std::size_t>(number))
            used->resize(static_cast<std::size_t>(number));
        (*used)[static_cast<std::size_t>(number) - 1] = true;
    };
    std::size_t statement_start = 0;
    auto end_statement = [&] {
        if (!statements) return;
        std::string piece = out.substr(statement_start);
        statement_start = out.size();
        if (piece.find_first_not_of(" \t\r\n;") == std::string::npos) return;
        statements->push_back(std::move(piece));
    };
    out.reserve(sql.size() + 8);
    int next_param = 0, highest = 0;
    std::string last_word;  // the word before the current token, lower case
    const std::size_t n = sql.size();
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < n ? sql[k] : '\0'; };
    while (i < n) {
        char c = sql[i];
        if (!std::isspace(static_cast<unsigned char>(c)) && !IsIdentStart(c) && c != '"')
            last_word.clear();
        if (c == '\'') {  // a string literal, quotes doubled inside: copied as it stands
            std::size_t j = i + 1;
            while (j < n && !(sql[j] == '\'' && at(j + 1) != '\'')) j += sql[j] == '\'' ? 2 : 1;
            out.append(sql.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '"') {  // an identifier: the server's case, as SQLite ignores case
            std::size_t j = i + 1;
            // A collation's name is the server's own, as written: COLLATE "C".
            const bool keep = last_word == "collate";
            out.push_back('"');
            while (j < n && !(sql[j] == '"' && at(j + 1) != '"')) {
                if (sql[j] == '"') {
                    out += "\"\"";
                    j += 2;
                    continue;
                }
                out.push_back(
                    keep ? sql[j]
                         : static_cast<char>(std::tolower(static_cast<unsigned char>(sql[j]))));
                ++j;
            }
            out.push_back('"');
            i = j + 1;
        } else if (c == '-' && at(i + 1) == '-') {
            while (i < n && sql[i] != '\n') out.push_back(sql[i++]);
        } else if (c == '/' && at(i + 1) == '*') {
            auto close = sql.find("*/", i + 2);
            std::size_t stop = close == std::string_view::npos ? n : close + 2;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '$' && (at(i + 1) == '$' || IsIdentStart(at(i + 1)))) {
            // A dollar-quoted body ($$ ... $$, $tag$ ... $tag$) as it stands.
            std::size_t tag_end = sql.find('$', i + 1);
            if (tag_end == std::string_view::npos) {
                out.append(sql.substr(i));
                break;
            }
            std::string_view tag = sql.substr(i, tag_end + 1 - i);
            auto close = sql.find(tag, tag_end + 1);
            std::size_t stop = close == std::string_view::npos ? n : close + tag.size();
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if ((c == '?' || c == '$') && std::isdigit(static_cast<unsigned char>(at(i + 1)))) {
            std::size_t j = i + 1;
            int number = 0;
            while (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) {
                number = number * 10 + (sql[j] - '0');
                ++j;
            }
            highest = std::max(highest, number);
            next_param = number;
            mark(number);
            out += "$" + std::to_string(number);
            i = j;
        } else if (c == '?') {
            ++next_param;
            highest = std::max(highest, next_param);
            mark(next_param);
            out += "$" + std::to_string(next_param);
            ++i;
        } else if (c == ';' && statements) {
            out.push_back(c);
            ++i;
            end_statement();
        } else if (IsIdentStart(c)) {  // a word: copied whole, so "x$1" stays one name
            std::size_t j = i;
            while (j < n && (IsIdentStart(sql[j]) ||
                             std::isdigit(static_cast<unsigned char>(sql[j])) || sql[j] == '$'))
                ++j;
            out.append(sql.substr(i, j - i));
            last_word.clear();
            for (std::size_t k = i; k < j; ++k)
                last_word.push_back(
                    static_cast<char>(std::tolower(static_cast<unsigned char>(sql[k]))));
            i = j;
            continue;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    if (parameters) *parameters = highest;
    end_statement();
    return out;
}

std::unique_ptr<Connection> OpenPostgres(const std::string& conninfo, Status& status) {
    try {
        PGconn* conn = PQconnectdb(conninfo.c_str());
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            // libpq's message names the host and the reason, never the password.
            std::string m = conn ? PQerrorMessage(conn) : "out of memory";
            while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
            status = Status::Error("cannot connect to the database server: " + m);
            PQfinish(conn);
            return nullptr;
        }
        auto connection = std::make_unique<PgConnection>(conn);
        status = connection->Setup();
        if (!status.ok()) return nullptr;
        return connection;
    } catch (const std::exception& e) {
        status = Status::Error(e.what());
        return nullptr;
    }
}

Status RunServerText(Connection& db, const std::string& sql) {
    if (db.engine() != Engine::Postgres) return Status::Error("not a PostgreSQL connection");
    auto& server = static_cast<PgConnection&>(db);
    return server.InTransaction([&] { return server.Plain(sql); });
}

}  // namespace cb::db
