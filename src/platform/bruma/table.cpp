// Registry, by-name field access, value conversions and DDL of declared tables.
#include "platform/bruma/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/db/dialect.h"
#include "platform/db/quote.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct Registry {
    std::mutex mutex;
    std::vector<const TableDecl*> tables;
    std::unordered_map<std::string, const TableDecl*> by_name;
    std::unordered_map<std::string, const TableDecl*> by_prefix;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: thread buffers outlive statics
    return *registry;
}

// A field of the calling thread's buffer, as the window runtime binds it.
class FieldVariable : public Variable {
  public:
    FieldVariable(const TableDecl& decl, const FieldDecl& field) : decl_(decl), field_(field) {}
    ValueType Type() const override { return field_.type; }
    int Size() const override { return field_.size; }
    Value Get() const override { return field_.get(decl_.buffer()); }
    void Set(const Value& v) override { field_.set(decl_.buffer(), v); }

  private:
    const TableDecl& decl_;
    const FieldDecl& field_;
};

bool SplitQualified(std::string_view name, const TableDecl*& decl, const FieldDecl*& field) {
    std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return false;
    decl = FindTableByPrefix(Trim(name.substr(0, colon)));
    if (decl == nullptr) return false;
    field = decl->FindField(Trim(name.substr(colon + 1)));
    return field != nullptr;
}

Variable* ResolveField(std::string_view name) {
    const TableDecl* decl = nullptr;
    const FieldDecl* field = nullptr;
    if (!SplitQualified(name, decl, field)) return nullptr;
    thread_local std::map<const FieldDecl*, std::unique_ptr<FieldVariable>> variables;
    auto& slot = variables[field];
    if (!slot) slot = std::make_unique<FieldVariable>(*decl, *field);
    return slot.get();
}

void RegisterResolverOnce() {
    static std::once_flag once;
    std::call_once(once, [] { AddVariableResolver(&ResolveField); });
}

[[noreturn]] void BadDeclaration(const std::string& what) {
    std::fprintf(stderr, "table declaration: %s\n", what.c_str());
    std::abort();
}

std::string ColumnSqlType(const ColumnDecl& c, db::Engine engine) {
    const bool pg = engine == db::Engine::Postgres;
    switch (c.type) {
        case ColumnType::Text:
        case ColumnType::CString:
            // bpchar: trailing blanks do not count in comparisons and keys, the value is kept
            // as written; the collation makes case not count (docs/db.md).
            return std::string(pg ? "bpchar COLLATE " : "TEXT COLLATE ") + db::kTextCollation;
        case ColumnType::Byte:
        case ColumnType::Short:
            return pg ? "smallint" : "INTEGER";
        case ColumnType::Long:
            return pg ? "integer" : "INTEGER";
        case ColumnType::Decimal:
            return pg ? "numeric(19,4)" : "NUMERIC";
        case ColumnType::Real:
            return pg ? "double precision" : "REAL";
        case ColumnType::Date:
            return pg ? "date" : "TEXT";
        case ColumnType::Time:
            return pg ? "time" : "TEXT";
        case ColumnType::Timestamp:
            return pg ? "timestamp" : "TEXT";
    }
    return "TEXT";
}

}  // namespace

std::size_t TextLength(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string_view ClipText(std::string_view text, std::size_t n) {
    if (text.size() <= n) return text;  // no more characters than bytes
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

const ColumnDecl* TableDecl::FindColumn(std::string_view n) const {
    for (const ColumnDecl& c : columns) {
        if (NameEquals(c.name, n)) return &c;
    }
    return nullptr;
}

namespace {

// A name in ASCII capitals into `out`; false for a name the index does not hold that way (a
// letter beyond ASCII, or one too long for the room).
bool NameKey(std::string_view name, char (&out)[64], std::string_view& key) {
    if (name.size() > sizeof out) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) return false;
        out[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    key = std::string_view(out, name.size());
    return true;
}

}  // namespace

const FieldDecl* TableDecl::FindField(std::string_view n) const {
    char room[64];
    std::string_view key;
    if (!field_index.empty() && NameKey(n, room, key)) {
        const auto found = field_index.find(key);
        return found == field_index.end() ? nullptr
                                          : &fields[static_cast<std::size_t>(found->second)];
    }
    for (const FieldDecl& f : fields) {
        if (NameEquals(f.name, n)) return &f;
    }
    return nullptr;
}

const KeyDecl* TableDecl::FindKey(std::string_view n) const {
    for (const KeyDecl& k : keys) {
        if (NameEquals(k.name, n)) return &k;
    }
    return nullptr;
}

const KeyDecl* TableDecl::PrimaryKey() const {
    for (const KeyDecl& k : keys) {
        if (k.primary) return &k;
    }
    return nullptr;
}

void RegisterTable(const TableDecl& decl) {
    RegisterResolverOnce();
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (!r.by_name.emplace(Upper(decl.name), &decl).second)
        BadDeclaration("table declared twice: " + decl.name);
    if (!r.by_prefix.emplace(Upper(decl.prefix), &decl).second)
        BadDeclaration("prefix used twice: " + decl.prefix);
    r.tables.push_back(&decl);
    for (const ColumnDecl& c : decl.columns) {
        if (c.type == ColumnType::Decimal) db::RegisterAmountColumn(c.name);
    }
}

const std::vector<const TableDecl*>& RegisteredTables() {
    return TheRegistry().tables;
}

const TableDecl* FindTable(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.by_name.find(Upper(name));
    return it == r.by_name.end() ? nullptr : it->second;
}

const TableDecl* FindTableByPrefix(std::string_view prefix) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.by_prefix.find(Upper(prefix));
    return it == r.by_prefix.end() ? nullptr : it->second;
}

bool GetField(std::string_view qualified_name, Value& out) {
    const TableDecl* decl = nullptr;
    const FieldDecl* field = nullptr;
    if (!SplitQualified(qualified_name, decl, field)) return false;
    out = field->get(decl->buffer());
    return true;
}

bool SetField(std::string_view qualified_name, const Value& v) {
    const TableDecl* decl = nullptr;
    const FieldDecl* field = nullptr;
    if (!SplitQualified(qualified_name, decl, field)) return false;
    field->set(decl->buffer(), v);
    return true;
}

void ClearBuffer(const TableDecl& decl) {
    decl.clear(decl.buffer());
}

std::vector<db::SqlValue> ReadColumns(const TableDecl& decl, const void* record) {
    std::vector<db::SqlValue> out;
    out.reserve(decl.columns.size());
    // On the server an amount travels as its exact text, which numeric(19,4) reads digit for
    // digit; SQLite takes a whole amount as an integer and any other as a double.
    const bool pg = db::CurrentDatabaseConfig().engine == db::Engine::Postgres;
    for (const ColumnDecl& c : decl.columns) {
        db::SqlValue v = c.to_sql(record);
        if (pg && c.type == ColumnType::Decimal && !std::holds_alternative<std::int64_t>(v)) {
            v = ToAmount(decl.fields[static_cast<std::size_t>(c.fields.front())].get(record))
                    .ToString();
        }
        out.push_back(std::move(v));
    }
    return out;
}

bool WriteColumns(const TableDecl& decl, void* record, const std::vector<db::SqlValue>& row,
                  std::string* error) {
    std::size_t n = std::min(row.size(), decl.columns.size());
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (decl.columns[i].from_sql(record, row[i]) || !ok) continue;
        ok = false;
        if (error == nullptr) continue;
        const ColumnDecl& c = decl.columns[i];
        *error = decl.name + "." + c.name + ": ";
        if (c.type == ColumnType::Decimal) {
            *error += db::AmountFromSql(row[i]).error;
        } else {
            *error += "the value " + detail::SqlValueText(row[i]) + " does not fit the field";
        }
    }
    return ok;
}

std::string UnstorableValue(const TableDecl&, const void*) {
    // Every engine holds every amount exactly (an amount past a double's digits goes to SQLite
    // as its exact text): there is nothing left to refuse.
    return {};
}

std::vector<std::string> CreateStatements(const TableDecl& decl, db::Engine engine) {
    std::vector<std::string> out;
    if (decl.kind == TableKind::Alias) return out;
    const std::string table = db::SqlIdentifier(decl.sql_table);
    if (decl.kind == TableKind::View) {
        // The server has no CREATE VIEW IF NOT EXISTS; replacing gives the same on every start.
        out.push_back((engine == db::Engine::Postgres ? "CREATE OR REPLACE VIEW "
                                                      : "CREATE VIEW IF NOT EXISTS ") +
                      table + " AS " + decl.view_sql);
        return out;
    }
    // On the server an index keeps no value (NULL) first, in the order the list kit reads
    // (NULLS FIRST, as SQLite orders), so a page is one range of the index, not a sort; the
    // primary key is such a unique index over columns that must hold a value, since a
    // PRIMARY KEY constraint only takes the server's default order.
    const bool pg = engine == db::Engine::Postgres;
    const KeyDecl* pk = decl.PrimaryKey();
    std::string sql = "CREATE TABLE IF NOT EXISTS " + table + " (";
    for (std::size_t i = 0; i < decl.columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql +=
            db::SqlIdentifier(decl.columns[i].name) + " " + ColumnSqlType(decl.columns[i], engine);
        if (pg && pk &&
            std::find(pk->columns.begin(), pk->columns.end(), static_cast<int>(i) + 1) !=
                pk->columns.end())
            sql += " NOT NULL";
    }
    auto key_columns = [&](const KeyDecl& k) {
        std::string s;
        for (std::size_t i = 0; i < k.columns.size(); ++i) {
            if (i > 0) s += ", ";
            s += db::SqlIdentifier(decl.column(k.columns[i]).name);
            if (pg) s += " NULLS FIRST";
        }
        return s;
    };
    if (pk && !pg) sql += ", PRIMARY KEY (" + key_columns(*pk) + ")";
    sql += ")";
    out.push_back(std::move(sql));
    if (pk && pg) {
        out.push_back("CREATE UNIQUE INDEX IF NOT EXISTS " +
                      db::SqlIdentifier(decl.sql_table + "_pkey") + " ON " + table + " (" +
                      key_columns(*pk) + ")");
    }
    for (const KeyDecl& k : decl.keys) {
        if (k.primary) continue;
        std::string columns = key_columns(k);
        if (pg && !k.unique && pk) {
            // SQLite's indexes end in the row's key by themselves; the server's only when told.
            // The list kit orders by the key and then the primary key, so with it the index
            // holds the whole order and a page needs no sort.
            for (int n : pk->columns) {
                if (std::find(k.columns.begin(), k.columns.end(), n) != k.columns.end()) continue;
                columns += ", " + db::SqlIdentifier(decl.column(n).name) + " NULLS FIRST";
            }
        }
        out.push_back(std::string("CREATE ") + (k.unique ? "UNIQUE " : "") +
                      "INDEX IF NOT EXISTS " + db::SqlIdentifier(decl.sql_table + "_" + k.name) +
                      " ON " + table + " (" + columns + ")");
    }
    return out;
}

namespace detail {

TableBuilder::TableBuilder(const char* name, const char* prefix, const char* sql_table,
                           TableKind kind, const char* view_sql, void* (*buffer)(),
                           void (*clear)(void*)) {
    decl_.name = name;
    decl_.prefix = prefix;
    decl_.sql_table = sql_table;
    decl_.kind = kind;
    decl_.view_sql = view_sql;
    decl_.buffer = buffer;
    decl_.clear = clear;
}

void TableBuilder::Column(const char* name, ColumnType type, int size, ValueType value_type,
                          Value (*get)(const void*), void (*set)(void*, const Value&),
                          db::SqlValue (*to_sql)(const void*),
                          bool (*from_sql)(void*, const db::SqlValue&)) {
    ColumnDecl c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.number = static_cast<int>(decl_.columns.size()) + 1;
    c.to_sql = to_sql;
    c.from_sql = from_sql;
    c.fields.push_back(static_cast<int>(decl_.fields.size()));
    decl_.fields.push_back(FieldDecl{name, value_type, size, c.number, get, set});
    decl_.columns.push_back(std::move(c));
}

void TableBuilder::FieldFormats(Format field) {
    decl_.fields.back().format = field;
}

void TableBuilder::FieldFormats(Format date, Format time) {
    decl_.fields[decl_.fields.size() - 2].format = date;
    decl_.fields.back().format = time;
}

void TableBuilder::TimestampColumn(const char* name, Value (*get_date)(const void*),
                                   void (*set_date)(void*, const Value&),
                                   Value (*get_time)(const void*),
                                   void (*set_time)(void*, const Value&),
                                   db::SqlValue (*to_sql)(const void*),
                                   bool (*from_sql)(void*, const db::SqlValue&)) {
    ColumnDecl c;
    c.name = name;
    c.type = ColumnType::Timestamp;
    c.number = static_cast<int>(decl_.columns.size()) + 1;
    c.to_sql = to_sql;
    c.from_sql = from_sql;
    c.fields.push_back(static_cast<int>(decl_.fields.size()));
    decl_.fields.push_back(
        FieldDecl{std::string(name) + "_DATE", ValueType::Date, 0, c.number, get_date, set_date});
    c.fields.push_back(static_cast<int>(decl_.fields.size()));
    decl_.fields.push_back(
        FieldDecl{std::string(name) + "_TIME", ValueType::Time, 0, c.number, get_time, set_time});
    decl_.columns.push_back(std::move(c));
}

void TableBuilder::AddKey(const char* name, KeyKind kind, const char* fields) {
    KeyDecl k;
    k.name = name;
    k.kind = kind;
    k.unique = kind != KeyKind::Dup;
    k.primary = kind == KeyKind::Primary;
    std::string_view rest = fields;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view part = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const ColumnDecl* c = decl_.FindColumn(part);
        if (c == nullptr)
            BadDeclaration(decl_.name + "." + name + ": no column " + std::string(part));
        k.columns.push_back(c->number);
    }
    if (k.columns.empty()) BadDeclaration(decl_.name + "." + name + ": a key needs columns");
    decl_.keys.push_back(std::move(k));
}

TableDecl TableBuilder::Build() {
    int primaries = 0;
    for (const KeyDecl& k : decl_.keys) primaries += k.primary ? 1 : 0;
    if (primaries > 1) BadDeclaration(decl_.name + ": more than one primary key");
    if (primaries == 0) {
        for (KeyDecl& k : decl_.keys) {
            if (k.kind == KeyKind::Unique) {
                k.primary = true;
                break;
            }
        }
    }
    // Only when every field's name is indexable: otherwise FindField reads the fields in order.
    std::unordered_map<std::string, int, TableDecl::NameHash, std::equal_to<>> index;
    for (std::size_t i = 0; i < decl_.fields.size(); ++i) {
        char room[64];
        std::string_view key;
        if (!NameKey(decl_.fields[i].name, room, key)) {
            index.clear();
            break;
        }
        index.emplace(std::string(key), static_cast<int>(i));  // the first of two same names stays
    }
    decl_.field_index = std::move(index);
    return std::move(decl_);
}

std::string SqlValueText(const db::SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    return {};
}

std::int64_t SqlValueInt(const db::SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v))
        return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    if (const auto* s = std::get_if<std::string>(&v)) return ToInt(Value(*s));
    return 0;
}

double SqlValueReal(const db::SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&v)) return ToReal(Value(*s));
    return 0;
}

std::optional<std::int64_t> SqlValueWhole(const db::SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // 2^63 as a double: the first value past the integers.
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(*d);
    }
    if (const auto* s = std::get_if<std::string>(&v)) return ToInt(Value(*s));
    return 0;
}

// Amounts go in the form the engine keeps them exactly (sqlite_amounts.h): whole ones as
// integers, those a double gives back as REAL, any other on SQLite as its exact text with the
// storage mark and on the server as its exact text; a read that cannot give the amount
// exactly fails instead of giving a near value.
db::SqlValue FieldTraits<Decimal>::ToSql(const Decimal& f) {
    return db::AmountParameter(f);
}

bool FieldTraits<Decimal>::FromSql(Decimal& f, const db::SqlValue& v) {
    db::AmountRead read = db::AmountFromSql(v);
    f = read.amount.value_or(Decimal{});
    return read.amount.has_value();
}

bool FieldTraits<double>::FromSql(double& f, const db::SqlValue& v) {
    f = SqlValueReal(v);
    return true;
}

// No date and no time are stored as NULL, so "is null" finds them in the module's SQL.
db::SqlValue FieldTraits<Date>::ToSql(const Date& f) {
    if (f.IsNull()) return std::monostate{};
    return f.ToIso();
}

bool FieldTraits<Date>::FromSql(Date& f, const db::SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        f = Date::TryParseIso(*s).value_or(Date{});
    } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
        f = Date::FromDayNumber(static_cast<std::int32_t>(*i));
    } else {
        f = Date{};
    }
    return true;
}

db::SqlValue FieldTraits<Time>::ToSql(const Time& f) {
    if (f.IsNull()) return std::monostate{};
    return f.ToHms();
}

bool FieldTraits<Time>::FromSql(Time& f, const db::SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::string_view text = *s;
        // A timestamp's text read into a time: take the time part.
        if (std::size_t sp = text.find(' '); sp != std::string_view::npos)
            text = text.substr(sp + 1);
        f = Time::TryParse(text).value_or(Time{});
    } else {
        f = Time{};
    }
    return true;
}

db::SqlValue TimestampToSql(Date d, Time t) {
    if (d.IsNull()) return std::monostate{};
    std::string text = d.ToIso() + " " + (t.IsNull() ? std::string("00:00:00") : t.ToHms());
    return text;
}

bool TimestampFromSql(const db::SqlValue& v, Date& d, Time& t) {
    d = Date{};
    t = Time{};
    const auto* s = std::get_if<std::string>(&v);
    if (s == nullptr) return true;
    std::string_view text = *s;
    d = Date::TryParseIso(text.substr(0, 10)).value_or(Date{});
    if (text.size() > 11) t = Time::TryParse(text.substr(11)).value_or(Time{});
    return true;
}

}  // namespace detail
}  // namespace cb::bruma
