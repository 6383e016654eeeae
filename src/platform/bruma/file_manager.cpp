// Reads and writes of declared tables through the calling thread's connection. Values are
// always bound as parameters; only the declaration's own identifiers are written into SQL.
#include "platform/bruma/file_manager.h"

#include <algorithm>

#include "platform/bruma/field_checks.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

// Results of the operations besides 0; callers test only for non-0.
constexpr int kNoRecord = 33;      // GetNext past the last row, or not positioned
constexpr int kNotFound = 35;      // GetByKey / ProbeByKey found no row
constexpr int kDuplicateKey = 40;  // a write would duplicate a unique key
constexpr int kRowChanged = 89;    // the row last read is no longer there as it was read
constexpr std::size_t kBatchRows = 64;

bool IsNull(const db::SqlValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

bool LooksLikeDuplicate(const std::string& message) {
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("unique") != std::string::npos ||
           lower.find("duplicate") != std::string::npos ||
           lower.find("primary key") != std::string::npos;
}

// "col IS ?n": equality that also holds between two NULLs and still uses the column's index.
std::string Same(const std::string& column, int param, db::Engine engine) {
    if (engine == db::Engine::Postgres) {
        // The server seeks no index for IS NOT DISTINCT FROM; it plans each statement with its
        // values, where this form folds to "column = value" (or to IS NULL) and seeks.
        const std::string p = "$" + std::to_string(param);
        return "(" + column + " = " + p + " OR (" + column + " IS NULL AND " + p + " IS NULL))";
    }
    return column + " IS ?" + std::to_string(param);
}

}  // namespace

FileManager::FileManager(const TableDecl& decl) : decl_(decl), errors_(&LibraryErrors()) {}

int FileManager::Fail(int message_number, const std::string& detail) {
    errors_->ThrowFile(message_number, decl_.name, detail);
    return last_code_;
}

void FileManager::Keep(const db::Status& status) {
    last_code_ = status.code;
    last_message_ = status.message;
}

db::Connection* FileManager::Connect(int& rc) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) {
        Keep(status);
        rc = Fail(kMsgOpenFailed, status.message);
    }
    return db;
}

db::Connection* FileManager::StartWrite(int message_number, bool over_last_row, int& rc) {
    if (decl_.kind == TableKind::View) {
        last_code_ = db::kDriverError;
        last_message_ = "a view cannot be written";
        rc = Fail(message_number, last_message_);
        return nullptr;
    }
    if (over_last_row && decl_.PrimaryKey() == nullptr) {
        // Without a unique key a row cannot be told from an identical one: a write over "the
        // row last read" could change or remove every copy, so none is made.
        last_code_ = db::kDriverError;
        last_message_ = "the table " + decl_.name +
                        " has no unique key: a row of it cannot be changed or removed alone";
        rc = Fail(message_number, last_message_);
        return nullptr;
    }
    if (over_last_row && !last_row_) {
        last_code_ = kNoRecord;
        last_message_.clear();
        rc = Fail(kMsgNoRowRead, "");
        return nullptr;
    }
    return Connect(rc);
}

namespace {

// The unique key a refused write collides with, as the engine names it: SQLite lists the
// columns ("UNIQUE constraint failed: CABANKS.BankID"), the server the index ("cabanks_pkey",
// "catrhdr_trno_"); the primary key when neither can be told.
const KeyDecl* CollidingKey(const TableDecl& decl, const std::string& message) {
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    auto lowered = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string table = lowered(decl.sql_table);
    for (const KeyDecl& k : decl.keys) {
        if (!k.unique) continue;
        const std::string index = table + (k.primary ? "_pkey" : "_" + lowered(k.name));
        if (lower.find("\"" + index + "\"") != std::string::npos) return &k;
        std::string columns;
        for (int n : k.columns) {
            if (!columns.empty()) columns += ", ";
            columns += table + "." + lowered(decl.column(n).name);
        }
        const std::size_t at = lower.find(columns);
        // The whole list, not the first columns of a longer key's.
        if (at != std::string::npos &&
            lower.compare(at + columns.size(), table.size() + 3, ", " + table + ".") != 0)
            return &k;
    }
    return decl.PrimaryKey();
}

}  // namespace

int FileManager::WriteFailed(int message_number, const db::Status& status) {
    if (LooksLikeDuplicate(status.message)) {
        last_code_ = kDuplicateKey;
        // The user is told which record is there already, by the key's values; the engine's
        // own words go to the log.
        std::vector<std::pair<std::string, std::string>> key;
        if (const KeyDecl* k = CollidingKey(decl_, status.message)) {
            const std::vector<db::SqlValue> row = ReadColumns(decl_, Buffer());
            for (int n : k->columns)
                key.emplace_back(decl_.prefix + ":" + decl_.column(n).name,
                                 detail::SqlValueText(row[static_cast<std::size_t>(n - 1)]));
        }
        errors_->ThrowDuplicate(decl_.name, key, status.message);
        return last_code_;
    }
    return Fail(message_number, status.message);
}

int FileManager::Load(const std::vector<db::SqlValue>& row) {
    std::string error;
    if (WriteColumns(decl_, Buffer(), row, &error)) return 0;
    last_code_ = db::kDriverError;
    last_message_ = error;
    return Fail(kMsgReadFailed, error);
}

int FileManager::RefuseUnstorable(int message_number) {
    std::string refusal = UnstorableValue(decl_, Buffer());
    if (refusal.empty()) return 0;
    last_code_ = db::kDriverError;
    last_message_ = refusal;
    return Fail(message_number, refusal);
}

std::string FileManager::SelectList() const {
    std::string s;
    for (const ColumnDecl& c : decl_.columns) {
        if (!s.empty()) s += ", ";
        s += db::SqlIdentifier(c.name);
    }
    return s;
}

int FileManager::Open() {
    if (open_count_ > 0) {
        ++open_count_;
        return 0;
    }
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db != nullptr && !db->RelationKnown(decl_.sql_table)) {
        db::Rows rows;
        // The table or view is there and readable: a statement that reads no row. LIMIT 0, not
        // a false WHERE: the server plans a view's scan over a large table as a parallel one
        // and starts its workers even under a filter known false (tens of ms a window's
        // opening at a million vouchers); under a LIMIT of 0 nothing below it starts.
        status =
            db->Query("SELECT 1 FROM " + db::SqlIdentifier(decl_.sql_table) + " LIMIT 0", {}, rows);
        if (status.ok()) db->NoteRelation(decl_.sql_table);
    }
    Keep(status);
    if (!status.ok()) return Fail(kMsgOpenFailed, status.message);
    ++open_count_;
    return 0;
}

void FileManager::Close() {
    if (open_count_ > 0) --open_count_;
    if (open_count_ == 0) cursor_ = Cursor{};
}

int FileManager::Read(const Key& key) {
    const KeyDecl& k = key.decl();
    int rc = 0;
    db::Connection* db = Connect(rc);
    if (db == nullptr) return rc;
    // 1. The key's lookup, its text built and prepared the first time on this connection.
    Lookup own;
    Lookup& lookup = [&]() -> Lookup& {
        if (&key.table() != &decl_) return own;  // another table's key: a lookup of its own
        const auto index = static_cast<std::size_t>(key.index);
        if (lookups_.size() <= index) lookups_.resize(index + 1);
        return lookups_[index];
    }();
    if (!lookup.query || lookup.on != db || !lookup.query->Usable()) {
        std::string sql =
            "SELECT " + SelectList() + " FROM " + db::SqlIdentifier(decl_.sql_table) + " WHERE ";
        for (std::size_t i = 0; i < k.columns.size(); ++i) {
            if (i > 0) sql += " AND ";
            sql += Same(db::SqlIdentifier(decl_.column(k.columns[i]).name), static_cast<int>(i + 1),
                        db->engine());
        }
        sql += " LIMIT 1";
        db::Status status;
        lookup.query = db->PrepareQuery(sql, status);
        lookup.on = db;
        if (!lookup.query) {
            Keep(status);
            return Fail(kMsgReadFailed, status.message);
        }
    }
    // 2. The key's values from the buffer, and the row.
    lookup_params_.resize(k.columns.size());
    for (std::size_t i = 0; i < k.columns.size(); ++i)
        lookup_params_[i] = decl_.column(k.columns[i]).to_sql(Buffer());
    std::size_t found = 0;
    const db::Status status = lookup.query->Run(lookup_params_, 1, lookup_rows_, found);
    Keep(status);
    if (!status.ok()) return Fail(kMsgReadFailed, status.message);
    if (found == 0) {
        last_code_ = kNotFound;
        last_message_.clear();
        return kNotFound;
    }
    if (int rc = Load(lookup_rows_.front()); rc != 0) return rc;
    // The row becomes the row last read; the one before gives its room to the next lookup.
    if (!last_row_) last_row_.emplace();
    last_row_->swap(lookup_rows_.front());
    return 0;
}

int FileManager::GetByKey(const Key& key) {
    return Read(key);
}
int FileManager::ProbeByKey(const Key& key) {
    return Read(key);
}

int FileManager::SetAtStart(const Key& key) {
    cursor_ = Cursor{};
    cursor_.active = true;
    cursor_.key = key.index;
    const KeyDecl& k = key.decl();
    cursor_.order = k.columns;
    // A key that admits equal values is made total by the primary key (else every column),
    // so that reading on in batches neither repeats nor skips a row.
    if (!k.unique) {
        const KeyDecl* pk = decl_.PrimaryKey();
        std::vector<int> extra;
        if (pk != nullptr) {
            extra = pk->columns;
        } else {
            for (const ColumnDecl& c : decl_.columns) extra.push_back(c.number);
        }
        for (int n : extra) {
            if (std::find(cursor_.order.begin(), cursor_.order.end(), n) == cursor_.order.end()) {
                cursor_.order.push_back(n);
            }
        }
    }
    last_code_ = 0;
    return 0;
}

int FileManager::Set(const Key& key) {
    SetAtStart(key);
    const KeyDecl& k = key.decl();
    std::vector<db::SqlValue> from;
    for (int n : k.columns) from.push_back(decl_.column(n).to_sql(Buffer()));
    // Only the key's own columns position (inclusive: the tie-breaking columns of rows equal
    // on the key take any value).
    cursor_.from = std::move(from);
    cursor_.inclusive = true;
    return 0;
}

int FileManager::FetchBatch() {
    int rc = 0;
    db::Connection* db = Connect(rc);
    if (db == nullptr) return rc;
    const bool pg = db->engine() == db::Engine::Postgres;
    auto param = [&](std::vector<db::SqlValue>& params, const db::SqlValue& v) {
        params.push_back(v);
        return (pg ? "$" : "?") + std::to_string(params.size());
    };
    std::string sql = "SELECT " + SelectList() + " FROM " + db::SqlIdentifier(decl_.sql_table);
    std::vector<db::SqlValue> params;
    if (cursor_.from) {
        // Rows after `from` in the order's sense, no date (NULL) counting as the lowest value:
        // (c1 > v1) OR (c1 = v1 AND c2 > v2) OR ... [OR all equal, for the first batch].
        const std::vector<db::SqlValue>& from = *cursor_.from;
        std::size_t n = std::min(from.size(), cursor_.order.size());
        std::string any;
        for (std::size_t i = 0; i <= n; ++i) {
            if (i == n && !cursor_.inclusive) break;
            std::string term;
            for (std::size_t j = 0; j < i; ++j) {
                std::string col = db::SqlIdentifier(decl_.column(cursor_.order[j]).name);
                if (!term.empty()) term += " AND ";
                term += IsNull(from[j]) ? col + " IS NULL" : col + " = " + param(params, from[j]);
            }
            if (i < n) {
                std::string col = db::SqlIdentifier(decl_.column(cursor_.order[i]).name);
                if (!term.empty()) term += " AND ";
                term +=
                    IsNull(from[i]) ? col + " IS NOT NULL" : col + " > " + param(params, from[i]);
            }
            if (term.empty()) term = "1 = 1";
            any += (any.empty() ? "(" : " OR (") + term + ")";
        }
        std::string where = any.empty() ? "1 = 0" : any;
        if (n > 0 && !IsNull(from[0])) {
            // A plain lower bound on the first column lets the engine walk the key's index.
            where = db::SqlIdentifier(decl_.column(cursor_.order[0]).name) +
                    " >= " + param(params, from[0]) + " AND (" + where + ")";
        }
        sql += " WHERE " + where;
    }
    sql += " ORDER BY ";
    for (std::size_t i = 0; i < cursor_.order.size(); ++i) {
        if (i > 0) sql += ", ";
        sql +=
            db::SqlIdentifier(decl_.column(cursor_.order[i]).name) + (pg ? " ASC NULLS FIRST" : "");
    }
    sql += " LIMIT " + std::to_string(kBatchRows);
    db::Rows rows;
    const db::Status status = db->Query(sql, params, rows, kBatchRows);
    Keep(status);
    if (!status.ok()) return Fail(kMsgReadFailed, status.message);
    cursor_.batch = std::move(rows.rows);
    cursor_.next = 0;
    cursor_.exhausted = cursor_.batch.size() < kBatchRows;
    return 0;
}

int FileManager::GetNext() {
    if (!cursor_.active) {
        last_code_ = kNoRecord;
        return kNoRecord;
    }
    if (cursor_.next >= cursor_.batch.size()) {
        if (cursor_.exhausted) {
            last_code_ = kNoRecord;
            return kNoRecord;
        }
        if (int rc = FetchBatch(); rc != 0) return rc;
        if (cursor_.batch.empty()) {
            cursor_.exhausted = true;
            last_code_ = kNoRecord;
            return kNoRecord;
        }
    }
    std::vector<db::SqlValue>& row = cursor_.batch[cursor_.next++];
    std::vector<db::SqlValue> at;
    for (int n : cursor_.order) at.push_back(row[static_cast<std::size_t>(n - 1)]);
    cursor_.from = std::move(at);
    cursor_.inclusive = false;
    // A row that cannot be read is passed by, so reading on goes to the next one.
    if (int rc = Load(row); rc != 0) return rc;
    last_row_ = std::move(row);
    last_code_ = 0;
    return 0;
}

db::Status FileManager::Insert(db::Connection& db) {
    const bool pg = db.engine() == db::Engine::Postgres;
    std::string sql =
        "INSERT INTO " + db::SqlIdentifier(decl_.sql_table) + " (" + SelectList() + ") VALUES (";
    for (std::size_t i = 0; i < decl_.columns.size(); ++i) {
        sql += (i > 0 ? ", " : "") + std::string(pg ? "$" : "?") + std::to_string(i + 1);
    }
    sql += ")";
    std::vector<db::SqlValue> values = ReadColumns(decl_, Buffer());
    // The server gives the stored row back with the insert itself.
    db::Rows returned;
    const db::Status status = pg ? db.Query(sql + " RETURNING " + SelectList(), values, returned, 1)
                                 : db.Exec(sql, values);
    Keep(status);
    if (!status.ok()) return status;
    if (pg && !returned.rows.empty()) {
        if (WriteColumns(decl_, Buffer(), returned.rows.front())) {
            values = std::move(returned.rows.front());
        } else {
            WriteColumns(decl_, Buffer(), values);
        }
    }
    // The row as the database stored it: its own rules may have filled a column (a voucher
    // header's temporary number, an allocation's number). The buffer shows that row, and a
    // later write of it compares with what is really stored.
    if (!pg) {
        db::Rows stored;
        const std::vector<db::SqlValue> rowid{db.LastInsertRowId()};
        const db::Status read =
            db.Query("SELECT " + SelectList() + " FROM " + db::SqlIdentifier(decl_.sql_table) +
                         " WHERE rowid = ?1",
                     rowid, stored, 1);
        if (read.ok() && !stored.rows.empty()) {
            if (WriteColumns(decl_, Buffer(), stored.rows.front())) {
                values = std::move(stored.rows.front());
            } else {
                WriteColumns(decl_, Buffer(), values);  // keep what was written
            }
        }
    }
    last_row_ = std::move(values);
    return status;
}

int FileManager::AddRow() {
    int rc = 0;
    db::Connection* db = StartWrite(kMsgAddFailed, false, rc);
    if (db == nullptr) return rc;
    if (int refused = RefuseUnstorable(kMsgAddFailed); refused != 0) return refused;
    const db::Status status = Insert(*db);
    if (!status.ok()) return WriteFailed(kMsgAddFailed, status);
    return 0;
}

int FileManager::PrimeAutoInc(const Key& key) {
    const KeyDecl& k = key.decl();
    if (k.columns.empty()) return AddRow();
    const ColumnDecl& counter = decl_.column(k.columns.back());
    int rc = 0;
    db::Connection* db = StartWrite(kMsgAddFailed, false, rc);
    if (db == nullptr) return rc;
    const bool pg = db->engine() == db::Engine::Postgres;
    std::string sql = "SELECT MAX(" + db::SqlIdentifier(counter.name) + ") FROM " +
                      db::SqlIdentifier(decl_.sql_table);
    std::vector<db::SqlValue> params;
    for (std::size_t i = 0; i + 1 < k.columns.size(); ++i) {
        const ColumnDecl& c = decl_.column(k.columns[i]);
        sql += (i == 0 ? " WHERE " : " AND ") + db::SqlIdentifier(c.name) + " = " +
               (pg ? "$" : "?") + std::to_string(i + 1);
        params.push_back(c.to_sql(Buffer()));
    }
    // Two stations priming at once read the same highest number; the one whose insert comes
    // second takes the next number instead of failing.
    constexpr int kAttempts = 5;
    db::Status status;
    std::int64_t tried = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        db::Rows rows;
        status = db->Query(sql, params, rows, 1);
        Keep(status);
        if (!status.ok()) return Fail(kMsgAddFailed, status.message);
        std::int64_t highest = 0;
        if (!rows.rows.empty()) {
            const db::SqlValue& v = rows.rows.front().front();
            if (const auto* n = std::get_if<std::int64_t>(&v))
                highest = *n;
            else if (const auto* d = std::get_if<double>(&v))
                highest = static_cast<std::int64_t>(*d);
        }
        tried = std::max(highest + 1, tried + 1);
        counter.from_sql(Buffer(), db::SqlValue{tried});
        if (int refused = RefuseUnstorable(kMsgAddFailed); refused != 0) return refused;
        status = Insert(*db);
        if (status.ok()) return 0;
        if (!LooksLikeDuplicate(status.message)) break;
    }
    return WriteFailed(kMsgAddFailed, status);
}

int FileManager::RemoveMatching(const Key& key, const std::vector<db::SqlValue>& leading) {
    const KeyDecl& k = key.decl();
    int rc = 0;
    db::Connection* db = StartWrite(kMsgRemoveFailed, false, rc);
    if (db == nullptr) return rc;
    std::string sql = "DELETE FROM " + db::SqlIdentifier(decl_.sql_table);
    const std::size_t n = std::min(leading.size(), k.columns.size());
    if (n == 0) return kNotFound;  // no key value: never the whole table
    for (std::size_t i = 0; i < n; ++i) {
        sql += (i == 0 ? " WHERE " : " AND ") +
               Same(db::SqlIdentifier(decl_.column(k.columns[i]).name), static_cast<int>(i + 1),
                    db->engine());
    }
    const std::vector<db::SqlValue> params(leading.begin(),
                                           leading.begin() + static_cast<std::ptrdiff_t>(n));
    const db::Status status = db->Exec(sql, params);
    Keep(status);
    if (!status.ok()) return Fail(kMsgRemoveFailed, status.message);
    return 0;
}

// The WHERE part that finds the row last read only while it is unchanged: the primary key
// first (so the engine uses its index), then every column compared exactly as it was read.
static std::string UnchangedWhere(const TableDecl& decl, const std::vector<db::SqlValue>& row,
                                  int first_param, db::Engine engine,
                                  std::vector<db::SqlValue>& params) {
    std::string where;
    int p = first_param;
    auto add = [&](const ColumnDecl& c, bool exact) {
        if (!where.empty()) where += " AND ";
        std::string col = db::SqlIdentifier(c.name);
        const db::SqlValue& v = row[static_cast<std::size_t>(c.number - 1)];
        bool text = c.type == ColumnType::Text || c.type == ColumnType::CString;
        if (exact && text)
            col += engine == db::Engine::Sqlite ? " COLLATE BINARY" : " COLLATE \"C\"";
        where += Same(col, p++, engine);
        params.push_back(v);
    };
    if (const KeyDecl* pk = decl.PrimaryKey()) {
        for (int n : pk->columns) add(decl.column(n), false);
    }
    for (const ColumnDecl& c : decl.columns) add(c, true);
    return where;
}

int FileManager::PutRow() {
    int rc = 0;
    db::Connection* db = StartWrite(kMsgPutFailed, true, rc);
    if (db == nullptr) return rc;
    if (int refused = RefuseUnstorable(kMsgPutFailed); refused != 0) return refused;
    std::vector<db::SqlValue> values = ReadColumns(decl_, Buffer());
    std::vector<db::SqlValue> params = values;
    std::string sql = "UPDATE " + db::SqlIdentifier(decl_.sql_table) + " SET ";
    for (std::size_t i = 0; i < decl_.columns.size(); ++i) {
        sql += (i > 0 ? ", " : "") + db::SqlIdentifier(decl_.columns[i].name) + " = " +
               (db->engine() == db::Engine::Postgres ? "$" : "?") + std::to_string(i + 1);
    }
    sql += " WHERE " + UnchangedWhere(decl_, *last_row_, static_cast<int>(values.size()) + 1,
                                      db->engine(), params);
    const db::Status status = db->Exec(sql, params);
    Keep(status);
    if (!status.ok()) return WriteFailed(kMsgPutFailed, status);
    if (db->Changes() == 0) {
        last_code_ = kRowChanged;
        return Fail(kMsgRecordChanged, "");
    }
    last_row_ = std::move(values);
    return 0;
}

int FileManager::RemoveRow(int) {
    int rc = 0;
    db::Connection* db = StartWrite(kMsgRemoveFailed, true, rc);
    if (db == nullptr) return rc;
    std::vector<db::SqlValue> params;
    std::string sql = "DELETE FROM " + db::SqlIdentifier(decl_.sql_table) + " WHERE " +
                      UnchangedWhere(decl_, *last_row_, 1, db->engine(), params);
    const db::Status status = db->Exec(sql, params);
    Keep(status);
    if (!status.ok()) return Fail(kMsgRemoveFailed, status.message);
    if (db->Changes() == 0) {
        last_code_ = kRowChanged;
        return Fail(kMsgRecordChanged, "");
    }
    last_row_.reset();
    return 0;
}

int FileManager::CheckField(int column) {
    // 1. A column the table has.
    if (column < 1 || column > static_cast<int>(decl_.columns.size())) return 1;
    const ColumnDecl& c = decl_.column(column);
    const Value value = decl_.fields[static_cast<std::size_t>(c.fields.front())].get(Buffer());
    const std::string text(Clip(ToText(value)));
    const bool number = !std::holds_alternative<std::string>(value);
    const bool blank = number ? ToReal(value) == 0 : text.empty();
    // 2. Each check the declaration gives the column, in declared order.
    for (const FieldCheck& check : ChecksOf(decl_, column)) {
        if (blank && !check.required) continue;
        if (blank) return 1;
        switch (check.kind) {
            case FieldCheck::Kind::Range: {
                const double v = ToReal(value);
                if (v < check.min || v > check.max) return 1;
                break;
            }
            case FieldCheck::Kind::Choice: {
                bool listed = false;
                for (const std::string& choice : check.choices)
                    listed = listed || EqualsIgnoreCase(text, choice);
                if (!listed) return 1;
                break;
            }
            case FieldCheck::Kind::InTable: {
                // The other table's row, by a bound value: a failed query never counts as passed.
                int rc = 0;
                db::Connection* db = Connect(rc);
                if (db == nullptr) return rc;
                const std::string sql = "SELECT 1 FROM " + db::SqlIdentifier(check.table) +
                                        " WHERE " + db::SqlIdentifier(check.table_column) +
                                        (db->engine() == db::Engine::Postgres ? " = $1" : " = ?1") +
                                        " LIMIT 1";
                const db::SqlValue param = c.to_sql(Buffer());
                db::Rows rows;
                const db::Status status = db->Query(sql, std::span(&param, 1), rows, 1);
                Keep(status);
                if (!status.ok()) return Fail(kMsgReadFailed, status.message);
                if (rows.rows.empty()) return 1;
                break;
            }
        }
    }
    return 0;
}

int RelationManager::OpenTable(int) {
    return file_.Open();
}

int RelationManager::CloseTable(int) {
    file_.Close();
    return 0;
}

}  // namespace cb::bruma
