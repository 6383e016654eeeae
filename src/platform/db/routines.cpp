// The routine registry and the entry point for original-dialect SQL. A routine runs inside a
// TransactionGuard (but one registered as never writing), so one that fails half way leaves
// nothing behind; a
// statement that calls a routine inside itself runs in a transaction too, so that the
// routine's savepoint nests in it and the statement and the routine stand or fall together.
#include "platform/db/routines.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "platform/db/dialect.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

struct Registered {
    Routine routine;
    RoutineWrites writes = RoutineWrites::Maybe;
};

struct Registry {
    std::shared_mutex mutex;
    std::map<std::string, Registered> routines;           // by lower-case name
    std::map<std::string, std::string> server_functions;  // by lower-case name
    std::atomic<std::uint64_t> generation{0};
};

Registry& TheRegistry() {
    static Registry registry;  // built on first use: routines register from static objects too
    return registry;
}

std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

const SqlValue kNull{};

// Evaluates argument expressions to values, in one query.
// An argument written as a quoted text, a whole number of up to 18 digits or NULL: its value
// as both engines would give it back, read here instead of asked of the engine (a round trip
// to the server for each call with such arguments, a label's report number say).
std::optional<SqlValue> LiteralValue(std::string_view a) {
    a = Trim(a);
    if (a.size() >= 2 && a.front() == '\'' && a.back() == '\'') {
        std::string text;
        for (std::size_t i = 1; i + 1 < a.size(); ++i) {
            if (a[i] == '\'') {
                if (i + 2 >= a.size() || a[i + 1] != '\'') return std::nullopt;  // two texts
                ++i;
            }
            text += a[i];
        }
        return SqlValue{std::move(text)};
    }
    if (a.size() == 4 && std::toupper(static_cast<unsigned char>(a[0])) == 'N' &&
        std::toupper(static_cast<unsigned char>(a[1])) == 'U' &&
        std::toupper(static_cast<unsigned char>(a[2])) == 'L' &&
        std::toupper(static_cast<unsigned char>(a[3])) == 'L')
        return SqlValue{};
    const std::string_view digits = !a.empty() && a.front() == '-' ? a.substr(1) : a;
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t n = 0;
    std::from_chars(a.data(), a.data() + a.size(), n);
    return SqlValue{n};
}

Status EvaluateArguments(Connection& db, const std::vector<std::string>& args,
                         std::vector<SqlValue>& values) {
    values.clear();
    if (args.empty()) return Status::Ok();
    for (const std::string& a : args) {
        std::optional<SqlValue> v = LiteralValue(a);
        if (!v) break;
        values.push_back(std::move(*v));
    }
    if (values.size() == args.size()) return Status::Ok();
    values.clear();
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) sql += ", ";
        sql += args[i];
    }
    Rows rows;
    if (Status s = db.Query(sql, {}, rows, 1); !s.ok()) return s;
    if (rows.rows.empty()) return Status::Error("the arguments of the call gave no value");
    values = std::move(rows.rows.front());
    return Status::Ok();
}

bool CallsRoutine(const TranslatedStatement& st) {
    for (const std::string& name : st.functions) {
        if (HasRoutine(name)) return true;
    }
    return false;
}

Status RunStatement(Connection& db, const TranslatedStatement& st, Rows* result) {
    using Kind = TranslatedStatement::Kind;
    if (st.kind == Kind::Nothing) return Status::Ok();
    if (st.kind == Kind::Call || (st.single_function_call && HasRoutine(st.routine))) {
        std::vector<SqlValue> values;
        if (Status s = EvaluateArguments(db, st.args, values); !s.ok()) return s;
        Rows rows;
        if (Status s = CallRoutine(db, st.routine, values, &rows); !s.ok()) return s;
        if (!result) return Status::Ok();
        if (st.kind == Kind::Call) {
            if (st.wants_result) *result = std::move(rows);
            return Status::Ok();
        }
        // A function's value: the first value of the first row, or NULL.
        Rows value;
        value.columns.push_back(st.routine);
        SqlValue v;
        if (!rows.rows.empty() && !rows.rows.front().empty()) v = rows.rows.front().front();
        value.rows.push_back({std::move(v)});
        *result = std::move(value);
        return Status::Ok();
    }
    Rows rows;
    if (CallsRoutine(st)) {
        TransactionGuard guard(db);
        if (!guard.begin_status().ok()) return guard.begin_status();
        if (Status s = db.Query(st.sql, {}, rows); !s.ok()) return s;
        if (Status s = guard.Commit(); !s.ok()) return s;
    } else if (Status s = db.Query(st.sql, {}, rows); !s.ok()) {
        return s;
    }
    if (result && !rows.columns.empty()) *result = std::move(rows);
    return Status::Ok();
}

}  // namespace

std::optional<std::int64_t> WholeNumber(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // 2^63 is the first double past the range; every double below it in size converts.
        constexpr double kLimit = 9223372036854775808.0;
        if (!std::isfinite(*d) || std::trunc(*d) != *d || *d >= kLimit || *d < -kLimit)
            return std::nullopt;
        return static_cast<std::int64_t>(*d);
    }
    const auto* s = std::get_if<std::string>(&v);
    if (s == nullptr) return std::nullopt;
    std::string_view text = Trim(*s);
    if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
        // A fraction of zeros only: the text of a whole number with decimals written out.
        if (text.find_first_not_of('0', point + 1) != std::string_view::npos) return std::nullopt;
        text = text.substr(0, point);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return out;
}

std::string ValueText(const SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
        return std::string(buffer, end);
    }
    return {};
}

void RoutineCall::Return(SqlValue value) {
    result.columns.assign(1, "value");
    result.rows.clear();
    result.rows.push_back({std::move(value)});
}

const SqlValue& RoutineCall::Arg(std::size_t i) const {
    return i < args.size() ? args[i] : kNull;
}

void RegisterRoutine(std::string_view name, Routine routine, RoutineWrites writes) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    r.routines[Key(name)] = Registered{std::move(routine), writes};
    ++r.generation;
}

void RegisterServerFunction(std::string_view name, std::string definition) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    r.server_functions[Key(name)] = std::move(definition);
    ++r.generation;
}

std::vector<std::pair<std::string, std::string>> ServerFunctionDefinitions() {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    return {r.server_functions.begin(), r.server_functions.end()};
}

bool HasRoutine(std::string_view name) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    return r.routines.contains(Key(name));
}

bool RoutineMayWrite(std::string_view name) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    const auto found = r.routines.find(Key(name));
    return found != r.routines.end() && found->second.writes != RoutineWrites::Never;
}

Routine FindRoutine(std::string_view name) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    const auto found = r.routines.find(Key(name));
    return found == r.routines.end() ? Routine() : found->second.routine;
}

namespace {

Status Invoke(Connection& db, std::string_view name, std::span<const SqlValue> args, Rows* result,
              bool inside_statement) {
    Registered registered;
    {
        Registry& r = TheRegistry();
        std::shared_lock lock(r.mutex);
        auto found = r.routines.find(Key(name));
        if (found == r.routines.end()) {
            return Status::Error("Procedure '" + std::string(name) + "' not found");
        }
        registered = found->second;  // a copy: the lock is not held while the routine runs
    }
    const Routine& routine = registered.routine;
    Rows rows;
    // A routine that never writes has nothing to undo: no transaction (and no lock) of its own.
    std::optional<TransactionGuard> guard;
    if (registered.writes != RoutineWrites::Never) {
        guard.emplace(db);
        if (!guard->begin_status().ok() && !(inside_statement && db.TransactionDepth() > 0)) {
            return guard->begin_status();
        }
    }
    Status status;
    try {
        RoutineCall call{db, args, rows};
        status = routine(call);
    } catch (const std::exception& e) {
        status = Status::Error(std::string(name) + ": " + e.what());
    } catch (...) {
        status = Status::Error(std::string(name) + ": unexpected failure");
    }
    if (!status.ok()) {
        status.code = kDriverError;  // callers test for the driver's error, whatever failed
        return status;               // the guard (or the enclosing transaction) undoes it all
    }
    if (guard && guard->begin_status().ok()) {
        if (Status s = guard->Commit(); !s.ok()) return s;
    }
    if (result) *result = std::move(rows);
    return Status::Ok();
}

}  // namespace

Status CallRoutine(Connection& db, std::string_view name, std::span<const SqlValue> args,
                   Rows* result) {
    return Invoke(db, name, args, result, false);
}

Status CallRoutineInsideStatement(Connection& db, std::string_view name,
                                  std::span<const SqlValue> args, Rows* result) {
    return Invoke(db, name, args, result, true);
}

Status RunOriginalSql(Connection& db, std::string_view original_sql, Rows* result) {
    if (result) *result = Rows{};
    try {
        const std::shared_ptr<const Translation> translation =
            RememberedTranslation(original_sql, db.engine());
        if (!translation->status.ok()) return translation->status;
        for (const TranslatedStatement& st : translation->statements) {
            if (Status s = RunStatement(db, st, result); !s.ok()) return s;
        }
        return Status::Ok();
    } catch (const std::exception& e) {
        return Status::Error(e.what());
    }
}

std::uint64_t RoutineRegistryGeneration() {
    return TheRegistry().generation.load();
}

std::vector<std::string> RoutineNames() {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.routines.size());
    for (const auto& [name, routine] : r.routines) names.push_back(name);
    return names;
}

}  // namespace cb::db
