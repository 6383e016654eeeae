// The triggers that keep CA_BANKSUMS and CA_STATEMENTSUMS. A written row takes its share away
// from the kept row of its old key and adds it to the kept row of its new key; a kept row that
// counts no row any more is removed. A row without an account counts in no figure (each figure
// is of one account) and is not kept.
//
// SQLite runs a trigger per row; the server one per statement, over the rows it wrote
// (transition tables): a statement's shares are added up per key first, so a kept row is
// written once per statement. On the server a row written many times in one transaction is
// slow to find again (each write leaves a version its later writes step over), which row
// triggers of a thousand-row match would do to the one kept row its rows move into.
#include "platform/db/reconciliation_sums.h"

#include <string>
#include <vector>

#include "platform/db/trigger_text.h"

namespace cb::db {

namespace {

// One kept table: the rows' table, the account column, the key columns (each a name and its
// value for row "r.", a blank mapped as the header ca_reconciliation.h says) and the two
// amounts. `watched` lists the columns whose change moves a share.
struct Key {
    const char* name;
    const char* value;  // "@" stands for the row
};
struct Kept {
    const char* table;
    const char* sums;
    const char* account;
    std::vector<Key> keys;
    const char* amounts[2];
    const char* watched;
};

const Kept& Balance() {
    static const Kept k{"CA_BANKBALANCE",
                        "CA_BANKSUMS",
                        "COAID",
                        {{"COAID", "@COAID"},
                         {"Reconcile", "coalesce(@Reconcile, 99)"},
                         {"PeriodID", "coalesce(@PeriodID, 0)"},
                         {"HasPeriod", "CASE WHEN @PeriodID IS NULL THEN 0 ELSE 1 END"},
                         {"BankDate", "coalesce(@BankDate, '1900-01-01')"},
                         {"HasDate", "CASE WHEN @BankDate IS NULL THEN 0 ELSE 1 END"},
                         {"FMatch", "coalesce(@FMatch, 99)"}},
                        {"Debit", "Credit"},
                        "COAID, Reconcile, PeriodID, BankDate, FMatch, Debit, Credit"};
    return k;
}

const Kept& Statement() {
    static const Kept k{"CA_BANKSTATEMENT",
                        "CA_STATEMENTSUMS",
                        "BankID",
                        {{"BankID", "@BankID"},
                         {"FMatch", "coalesce(@FMatch, 99)"},
                         {"BankDate", "coalesce(@BankDate, '1900-01-01')"},
                         {"HasDate", "CASE WHEN @BankDate IS NULL THEN 0 ELSE 1 END"}},
                        {"AmountDb", "AmountCr"},
                        "BankID, FMatch, BankDate, AmountDb, AmountCr"};
    return k;
}

// `value` for row r ("new", "old", or an alias).
std::string Of(const char* value, const std::string& r) {
    std::string out;
    for (const char* c = value; *c != 0; ++c) {
        if (*c == '@')
            out += r + ".";
        else
            out += *c;
    }
    return out;
}

std::string KeyNames(const Kept& k) {
    std::string out;
    for (const Key& key : k.keys) out += (out.empty() ? "" : ", ") + std::string(key.name);
    return out;
}

std::string Insert(const Kept& k) {
    return std::string("INSERT INTO ") + k.sums + " (" + KeyNames(k) + ", Counted, " +
           k.amounts[0] + ", " + k.amounts[1] + ") ";
}

// What a share adds to a kept row that is there.
std::string Upsert(const Kept& k, bool pg) {
    std::string out = " ON CONFLICT (" + KeyNames(k) + ") DO UPDATE SET Counted = " + k.sums +
                      ".Counted + excluded.Counted";
    for (const char* a : k.amounts) {
        const std::string kept = std::string(k.sums) + "." + a, more = std::string("excluded.") + a;
        out += std::string(", ") + a + " = " +
               (pg ? kept + " + " + more : "cb_amount_add(" + kept + ", " + more + ")");
    }
    return out;
}

// --- SQLite: one share per row ------------------------------------------------------------

// Row r (new or old) added to (negative false) or taken from its kept row.
std::string SqliteShare(const Kept& k, const std::string& r, bool negative) {
    std::string select;
    for (const Key& key : k.keys) select += Of(key.value, r) + ", ";
    select += negative ? "-1" : "1";
    for (const char* a : k.amounts) {
        const std::string amount = "coalesce(" + r + "." + a + ", 0)";
        select += ", " + (negative ? "cb_amount_neg(" + amount + ")" : amount);
    }
    return Insert(k) + "SELECT " + select + " WHERE " + r + "." + k.account + " IS NOT NULL" +
           Upsert(k, false);
}

// The kept row of row r's key, once it counts nothing.
std::string SqliteDropEmpty(const Kept& k, const std::string& r) {
    std::string where;
    for (const Key& key : k.keys)
        where += std::string(key.name) + " = " + Of(key.value, r) + " AND ";
    return std::string("DELETE FROM ") + k.sums + " WHERE " + where + "Counted = 0";
}

std::vector<std::string> SqliteStatements(const Kept& k) {
    auto trigger = [&k](const char* suffix, const std::string& event, const std::string& when,
                        const std::string& body) {
        // The connection replaces a trigger of that name when its text differs, else keeps it.
        return std::string("CREATE TRIGGER IF NOT EXISTS ") + k.table + "_SUMS_" + suffix + " " +
               event + " ON " + k.table + " FOR EACH ROW" + (when.empty() ? "" : " WHEN " + when) +
               " BEGIN " + body + "; END";
    };
    return {
        trigger("ADDED", "AFTER INSERT", "", SqliteShare(k, "new", false)),
        trigger("REMOVED", "AFTER DELETE", "",
                SqliteShare(k, "old", true) + "; " + SqliteDropEmpty(k, "old")),
        trigger("CHANGED", std::string("AFTER UPDATE OF ") + k.watched,
                ChangedColumns(k.watched, "IS NOT"),
                SqliteShare(k, "old", true) + "; " + SqliteShare(k, "new", false) + "; " +
                    SqliteDropEmpty(k, "old")),
    };
}

// --- The server: one sum per statement ------------------------------------------------------

// The shares of row set `rows` (added or removed), named as the kept table's columns.
std::string ServerShares(const Kept& k, const char* rows, bool negative) {
    std::string select;
    for (const Key& key : k.keys) select += Of(key.value, "r") + " AS " + key.name + ", ";
    select += std::string(negative ? "-1" : "1") + " AS Counted";
    for (const char* a : k.amounts)
        select += std::string(", ") + (negative ? "-" : "") + "coalesce(r." + a + ", 0) AS " + a;
    return "SELECT " + select + " FROM " + rows + " r WHERE r." + k.account + " IS NOT NULL";
}

// The statement's shares added up per key and brought to the kept rows in key order (two
// writers lock kept rows in the same order), then the kept rows that count nothing removed.
std::string ServerApply(const Kept& k, bool added, bool removed) {
    std::string shares;
    if (added) shares = ServerShares(k, "added", false);
    if (removed) shares += (shares.empty() ? "" : " UNION ALL ") + ServerShares(k, "removed", true);
    const std::string keys = KeyNames(k);
    std::string out = Insert(k) + "SELECT " + keys + ", sum(Counted), sum(" + k.amounts[0] +
                      "), sum(" + k.amounts[1] + ") FROM (" + shares + ") s GROUP BY " + keys +
                      " HAVING sum(Counted) <> 0 OR sum(" + k.amounts[0] + ") <> 0 OR sum(" +
                      k.amounts[1] + ") <> 0 ORDER BY " + keys + Upsert(k, true) + ";";
    if (removed) {
        out += std::string(" DELETE FROM ") + k.sums + " WHERE Counted = 0 AND " + k.account +
               " IN (SELECT " + k.account + " FROM removed);";
    }
    return out;
}

std::string ServerStatement(const Kept& k) {
    std::string name = std::string(k.table) + "_sums";
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string body = "IF TG_OP = 'INSERT' THEN " + ServerApply(k, true, false) +
                             " ELSIF TG_OP = 'DELETE' THEN " + ServerApply(k, false, true) +
                             " ELSE " + ServerApply(k, true, true) + " END IF;";
    return ServerStatementTriggers(name, k.table, body);
}

Status Refill(Connection& db, const Kept& k) {
    std::string keys;
    for (const Key& key : k.keys) keys += (keys.empty() ? "" : ", ") + Of(key.value, "r");
    if (Status s = db.ExecBatch(std::string("DELETE FROM ") + k.sums); !s.ok()) return s;
    return db.ExecBatch(Insert(k) + "SELECT " + keys + ", count(*), coalesce(sum(r." +
                        k.amounts[0] + "), 0), coalesce(sum(r." + k.amounts[1] + "), 0) FROM " +
                        k.table + " r WHERE r." + k.account + " IS NOT NULL GROUP BY " + keys);
}

// Whether the table's triggers are there.
Status TriggersThere(Connection& db, const Kept& k, bool& kept) {
    const bool pg = db.engine() == Engine::Postgres;
    std::string table = k.table;
    for (char& c : table) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string sql =
        pg ? "SELECT count(*) FROM pg_trigger g WHERE g.tgname = '" + table +
                 "_sums_added' AND g.tgrelid = to_regclass('" + table + "')"
           : std::string("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = '") +
                 k.table + "_SUMS_ADDED'";
    Rows rows;
    if (Status s = db.Query(sql, {}, rows); !s.ok()) return s;
    kept =
        !rows.rows.empty() && !rows.rows[0].empty() && rows.rows[0][0] != SqlValue{std::int64_t{0}};
    return Status::Ok();
}

}  // namespace

Status RefillReconciliationSums(Connection& db) {
    for (const Kept* k : {&Balance(), &Statement()}) {
        if (Status s = Refill(db, *k); !s.ok()) return s;
    }
    return Status::Ok();
}

Status KeepReconciliationSums(Connection& db) {
    const bool pg = db.engine() == Engine::Postgres;
    for (const Kept* k : {&Balance(), &Statement()}) {
        bool kept = false;
        if (Status s = TriggersThere(db, *k, kept); !s.ok()) return s;
        const std::vector<std::string> statements =
            pg ? std::vector<std::string>{ServerStatement(*k)} : SqliteStatements(*k);
        for (const std::string& sql : statements) {
            if (Status s = db.ExecBatch(sql); !s.ok()) return s;
        }
        if (!kept) {
            if (Status s = Refill(db, *k); !s.ok()) return s;
        }
    }
    return Status::Ok();
}

}  // namespace cb::db
