// The stamp's own part of every connection, and the server's triggers that feed it.
#include "platform/db/change_stamp.h"

#include <atomic>
#include <cctype>

namespace cb::db {

namespace {

// Every stamp any connection of the process gives is new: one connection's value never
// matches another's (a connection opened again after one closed included).
std::atomic<std::uint64_t> last_stamp{0};
// Bumped after each commit (or statement outside a transaction) that may have written: the
// other connections of the process see it at their next call, with no wait on the engine.
std::atomic<std::uint64_t> process_changes{0};

// The server keeps the tables' names in lower case.
std::string ServerName(const char* table) {
    std::string name;
    for (const char* p = table; *p; ++p)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return name;
}

}  // namespace

std::uint64_t Connection::ChangeStamp() {
    // Each input is taken before the caller's read, so a change that lands between the two
    // moves the next stamp: at worst the value is read once more.
    bool changed = stamp_ == 0 || own_change_;
    own_change_ = false;
    const std::uint64_t process = process_changes.load(std::memory_order_acquire);
    if (process != process_changes_seen_) {
        process_changes_seen_ = process;
        changed = true;
    }
    // Inside a transaction another connection's commit may not have reached the engine's
    // signal yet (the server holds its notifications back until the transaction ends), and
    // what this one wrote may be undone: nothing is kept there.
    if (depth_ != 0) {
        changed = true;
    } else if (EngineSeesChange()) {
        changed = true;
    }
    if (changed) stamp_ = last_stamp.fetch_add(1, std::memory_order_relaxed) + 1;
    return stamp_;
}

void Connection::NoteOwnChange() {
    own_change_ = true;
    if (depth_ == 0) {
        process_changes.fetch_add(1, std::memory_order_release);
    } else {
        transaction_changed_ = true;
    }
}

void Connection::TransactionEnded(bool committed) {
    // A rollback undoes writes this connection may have read back since.
    if (!committed) own_change_ = true;
    if (committed && transaction_changed_) process_changes.fetch_add(1, std::memory_order_release);
    transaction_changed_ = false;
}

std::vector<std::string> ChangeStampStatements(Engine engine) {
    if (engine != Engine::Postgres) return {};
    std::string tables;
    for (const char* t : kStampedTables)
        tables += (tables.empty() ? "'" : ", '") + ServerName(t) + "'";
    return {
        std::string("CREATE OR REPLACE FUNCTION cb_change_stamp() RETURNS trigger LANGUAGE "
                    "plpgsql AS $$ BEGIN PERFORM pg_notify('") +
            kStampChannel + "', TG_TABLE_SCHEMA); RETURN NULL; END $$",
        // Only the tables this database holds (a program may link only some of them).
        "DO $d$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY[" + tables +
            "] LOOP IF to_regclass(quote_ident(t)) IS NOT NULL THEN EXECUTE format('CREATE OR "
            "REPLACE TRIGGER cb_change_stamp AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I "
            "FOR EACH STATEMENT EXECUTE FUNCTION cb_change_stamp()', t); END IF; END LOOP; END "
            "$d$",
    };
}

const std::string& ServerStampWatchSql() {
    static const std::string sql = [] {
        std::string values;
        for (const char* t : kStampedTables)
            values +=
                (values.empty() ? "(to_regclass('" : ", (to_regclass('") + ServerName(t) + "'))";
        return std::string("LISTEN ") + kStampChannel +
               "; SELECT coalesce(bool_and(t IS NULL OR EXISTS (SELECT 1 FROM pg_trigger g "
               "WHERE g.tgrelid = t AND g.tgname = 'cb_change_stamp' AND g.tgenabled <> 'D')), "
               "true), coalesce(string_agg(DISTINCT n.nspname, chr(1)), '') FROM (VALUES " +
               values +
               ") v(t) LEFT JOIN pg_class c ON c.oid = t LEFT JOIN pg_namespace n ON n.oid = "
               "c.relnamespace";
    }();
    return sql;
}

void ServerStampWatch::Take(const char* triggered, const char* schema_list) {
    schemas.clear();
    on = triggered != nullptr && schema_list != nullptr && *triggered == 't';
    if (!on) return;
    std::string_view rest = schema_list;
    while (!rest.empty()) {
        const std::size_t end = rest.find(kSeparator);
        schemas.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

bool ServerStampWatch::Counts(std::string_view notice) const {
    for (const std::string& s : schemas) {
        if (s == notice) return true;
    }
    return false;
}

bool StatementMayWrite(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '('))
        ++i;
    static constexpr std::string_view kSelect = "select";
    if (sql.size() - i < kSelect.size()) return true;
    for (std::size_t k = 0; k < kSelect.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(sql[i + k])) != kSelect[k]) return true;
    }
    const std::size_t after = i + kSelect.size();
    return after < sql.size() &&
           (std::isalnum(static_cast<unsigned char>(sql[after])) || sql[after] == '_');
}

}  // namespace cb::db
