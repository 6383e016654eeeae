// What a table declaration yields at run time: the table's metadata (name, record prefix,
// SQL table, columns, keys), the typed fields of its record buffer, and the registry every
// declaration joins. The macros that write these live in table.h; this file is what the file
// managers, the carrier, lists and schema creation read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/runtime/value.h"

namespace cb::bruma {

enum class ColumnType { Text, CString, Byte, Short, Long, Decimal, Real, Date, Time, Timestamp };
enum class KeyKind { Unique, Dup, Primary };
enum class TableKind { Table, Alias, View };

// Number of characters (UTF-8 code points) of a text, and its first n characters.
std::size_t TextLength(std::string_view text);
std::string_view ClipText(std::string_view text, std::size_t n);

// A text field of at most N characters. Text fields (kPadded) are blank-padded in the module's
// sense: trailing blanks never count, so they are dropped on assignment and "AB" equals "AB  ".
// CString fields keep their text as given (clipped to N).
template <int N, bool kPadded>
class TextField {
  public:
    static constexpr int kSize = N;
    TextField() = default;
    TextField(std::string_view text) { assign(text); }    // NOLINT: behaves like the text it holds
    TextField(const char* text) { assign(text); }         // NOLINT
    TextField(const std::string& text) { assign(text); }  // NOLINT
    TextField& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    TextField& operator=(const char* text) {
        assign(text);
        return *this;
    }
    TextField& operator=(const std::string& text) {
        assign(text);
        return *this;
    }

    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }
    operator std::string_view() const { return text_; }    // NOLINT
    operator const std::string&() const { return text_; }  // NOLINT
    // The text as the module sees a padded field: exactly N characters.
    std::string padded() const {
        std::string s = text_;
        std::size_t n = TextLength(s);
        if (n < static_cast<std::size_t>(N)) s.append(N - n, ' ');
        return s;
    }

    friend bool operator==(const TextField& a, std::string_view b) { return a.text_ == Norm(b); }
    friend auto operator<=>(const TextField& a, std::string_view b) {
        return std::string_view(a.text_) <=> Norm(b);
    }
    friend bool operator==(const TextField& a, const TextField& b) { return a.text_ == b.text_; }
    friend auto operator<=>(const TextField& a, const TextField& b) { return a.text_ <=> b.text_; }
    friend bool operator==(const TextField& a, const char* b) { return a == std::string_view(b); }
    friend bool operator==(const TextField& a, const std::string& b) {
        return a == std::string_view(b);
    }

  private:
    static std::string_view Norm(std::string_view s) {
        if constexpr (kPadded) return Clip(s);
        return s;
    }
    void assign(std::string_view text) {
        text = ClipText(text, N);
        text_.assign(Norm(text));
    }
    std::string text_;
};

template <int N>
using Text = TextField<N, true>;
template <int N>
using CString = TextField<N, false>;

// One field of the record buffer, reached through the buffer's address. A Timestamp column has
// two fields (<Column>_DATE and <Column>_TIME); every other column has one field of its name.
struct FieldDecl {
    std::string name;
    ValueType type;
    int size = 0;    // characters of a text field, else 0
    int column = 0;  // the column it belongs to, first 1
    Value (*get)(const void* record) = nullptr;
    void (*set)(void* record, const Value& v) = nullptr;
    // The field shown in a picture, as the picture shows its Value, read where it is stored
    // (no Value in between: a list formats every cell of a page this way).
    void (*format)(const void* record, const ParsedPicture& picture, std::string& out) = nullptr;
};

struct ColumnDecl {
    std::string name;
    ColumnType type;
    int size = 0;             // characters of Text/CString
    int number = 0;           // first 1
    std::vector<int> fields;  // indexes into TableDecl::fields
    db::SqlValue (*to_sql)(const void* record) = nullptr;
    // false when the engine's value cannot be read into the field as it is (an amount a
    // double would alter, a number the field cannot hold); the field is then left at 0.
    bool (*from_sql)(void* record, const db::SqlValue& v) = nullptr;
};

struct KeyDecl {
    std::string name;
    KeyKind kind;
    bool primary = false;      // declared Primary, or the first Unique key of a table without one
    bool unique = false;       // Unique or Primary
    std::vector<int> columns;  // column numbers, first 1
};

struct TableDecl {
    std::string name;       // "CABANKS"
    std::string prefix;     // "CAB"
    std::string sql_table;  // the table in the database (an alias names its base table)
    TableKind kind = TableKind::Table;
    std::string view_sql;  // views only: the select defining it
    std::vector<ColumnDecl> columns;
    std::vector<FieldDecl> fields;
    std::vector<KeyDecl> keys;
    void* (*buffer)() = nullptr;  // the calling thread's record buffer
    void (*clear)(void* record) = nullptr;
    // Fields by their name in capitals, for FindField (lists look their fields up by name).
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> field_index;

    const ColumnDecl& column(int number) const {
        return columns.at(static_cast<std::size_t>(number - 1));
    }
    const ColumnDecl* FindColumn(std::string_view name) const;  // case-insensitive
    const FieldDecl* FindField(std::string_view name) const;    // case-insensitive
    const KeyDecl* FindKey(std::string_view name) const;        // case-insensitive
    const KeyDecl* PrimaryKey() const;  // nullptr when the table has no unique key
};

// A key of a table as code names it: CAB.KEY1. Constant, so it can be a static member of the
// record type; the metadata is reached through the declaration's accessor.
struct Key {
    const TableDecl& (*decl_fn)();
    int index;  // into TableDecl::keys
    const TableDecl& table() const { return decl_fn(); }
    const KeyDecl& decl() const { return decl_fn().keys[static_cast<std::size_t>(index)]; }
};

// The table as a whole (CABANKS), for code that names the file rather than a key or the buffer.
struct TableRef {
    const TableDecl& (*decl_fn)();
    const TableDecl& decl() const { return decl_fn(); }
};

// The registry of every declaration linked into the program (each registers itself at start).
void RegisterTable(const TableDecl& decl);
const std::vector<const TableDecl*>& RegisteredTables();
const TableDecl* FindTable(std::string_view name);            // by declaration name
const TableDecl* FindTableByPrefix(std::string_view prefix);  // "CAB"

// By-name access to the calling thread's buffers: "CAB:BankID" (case-insensitive).
// false when no declared field has that name.
bool GetField(std::string_view qualified_name, Value& out);
bool SetField(std::string_view qualified_name, const Value& v);
// Blanks every field of the calling thread's buffer of the table.
void ClearBuffer(const TableDecl& decl);

// Column values of a buffer as the engine stores them, in column order, and back.
std::vector<db::SqlValue> ReadColumns(const TableDecl& decl, const void* record);
// WriteColumns reads every column; when one cannot be read it says which (in `error`, when
// given) and returns false.
bool WriteColumns(const TableDecl& decl, void* record, const std::vector<db::SqlValue>& row,
                  std::string* error = nullptr);
// The message refusing a write of the buffer's values, or empty. Every engine now holds every
// amount exactly, so it is empty; the writes keep asking, the place for a value no engine
// could hold.
std::string UnstorableValue(const TableDecl& decl, const void* record);

// The statements that create a table (with its indexes) or a view, "if not exists", for the
// engine in use. An alias creates nothing (its base table's declaration does).
std::vector<std::string> CreateStatements(const TableDecl& decl, db::Engine engine);

namespace detail {

// Builds a TableDecl from the expansion of a declaration's column list.
class TableBuilder {
  public:
    TableBuilder(const char* name, const char* prefix, const char* sql_table, TableKind kind,
                 const char* view_sql, void* (*buffer)(), void (*clear)(void*));
    void Column(const char* name, ColumnType type, int size, ValueType value_type,
                Value (*get)(const void*), void (*set)(void*, const Value&),
                db::SqlValue (*to_sql)(const void*), bool (*from_sql)(void*, const db::SqlValue&));
    void TimestampColumn(const char* name, Value (*get_date)(const void*),
                         void (*set_date)(void*, const Value&), Value (*get_time)(const void*),
                         void (*set_time)(void*, const Value&), db::SqlValue (*to_sql)(const void*),
                         bool (*from_sql)(void*, const db::SqlValue&));
    // The format functions of the column just added: one field, or a Timestamp's date and time.
    using Format = void (*)(const void*, const ParsedPicture&, std::string&);
    void FieldFormats(Format field);
    void FieldFormats(Format date, Format time);
    void AddKey(const char* name, KeyKind kind, const char* fields);
    TableDecl Build();

  private:
    TableDecl decl_;
    std::vector<std::pair<std::string, std::string>> pending_keys_;
    std::vector<KeyKind> pending_kinds_;
};

// Conversions between a field's C++ type, the runtime's Value and the engine's SqlValue.
template <class T>
struct FieldTraits;

template <int N, bool P>
struct FieldTraits<TextField<N, P>> {
    static constexpr ValueType kType = ValueType::Text;
    static constexpr int kSize = N;
    static Value Get(const TextField<N, P>& f) { return f.str(); }
    static void Format(const TextField<N, P>& f, const ParsedPicture& p, std::string& out) {
        p.FormatText(f.str(), out);
    }
    static void Set(TextField<N, P>& f, const Value& v) { f = ToText(v); }
    static db::SqlValue ToSql(const TextField<N, P>& f) { return f.str(); }
    static bool FromSql(TextField<N, P>& f, const db::SqlValue& v);
};

template <class I>
struct IntTraits {
    static constexpr ValueType kType = ValueType::Int;
    static constexpr int kSize = 0;
    static Value Get(const I& f) { return static_cast<std::int64_t>(f); }
    static void Format(const I& f, const ParsedPicture& p, std::string& out) {
        p.FormatInt(f, out);
    }
    // Text that is not a number of the field's range gives 0: never narrowed, never thrown.
    static void Set(I& f, const Value& v) {
        f = static_cast<I>(
            ToIntWithin(v, std::numeric_limits<I>::min(), std::numeric_limits<I>::max()));
    }
    static db::SqlValue ToSql(const I& f) { return static_cast<std::int64_t>(f); }
    static bool FromSql(I& f, const db::SqlValue& v);
};
template <>
struct FieldTraits<std::uint8_t> : IntTraits<std::uint8_t> {};
template <>
struct FieldTraits<std::int16_t> : IntTraits<std::int16_t> {};
template <>
struct FieldTraits<std::int32_t> : IntTraits<std::int32_t> {};

template <>
struct FieldTraits<Decimal> {
    static constexpr ValueType kType = ValueType::Amount;
    static constexpr int kSize = 0;
    static Value Get(const Decimal& f) { return f; }
    static void Format(const Decimal& f, const ParsedPicture& p, std::string& out) {
        p.FormatAmount(f, out);
    }
    static void Set(Decimal& f, const Value& v) { f = ToAmountOrZero(v); }
    static db::SqlValue ToSql(const Decimal& f);
    static bool FromSql(Decimal& f, const db::SqlValue& v);
};
template <>
struct FieldTraits<double> {
    static constexpr ValueType kType = ValueType::Real;
    static constexpr int kSize = 0;
    static Value Get(const double& f) { return f; }
    static void Format(const double& f, const ParsedPicture& p, std::string& out) {
        p.FormatReal(f, out);
    }
    static void Set(double& f, const Value& v) {
        const auto* s = std::get_if<std::string>(&v);
        f = s != nullptr ? TextToReal(*s) : ToReal(v);
    }
    static db::SqlValue ToSql(const double& f) { return f; }
    static bool FromSql(double& f, const db::SqlValue& v);
};
template <>
struct FieldTraits<Date> {
    static constexpr ValueType kType = ValueType::Date;
    static constexpr int kSize = 0;
    static Value Get(const Date& f) { return f; }
    static void Format(const Date& f, const ParsedPicture& p, std::string& out) {
        p.FormatDay(f, out);
    }
    static void Set(Date& f, const Value& v) {
        f = std::get<Date>(ConvertAssigned(ValueType::Date, v));
    }
    static db::SqlValue ToSql(const Date& f);
    static bool FromSql(Date& f, const db::SqlValue& v);
};
template <>
struct FieldTraits<Time> {
    static constexpr ValueType kType = ValueType::Time;
    static constexpr int kSize = 0;
    static Value Get(const Time& f) { return f; }
    static void Format(const Time& f, const ParsedPicture& p, std::string& out) {
        p.FormatClock(f, out);
    }
    static void Set(Time& f, const Value& v) {
        f = std::get<Time>(ConvertAssigned(ValueType::Time, v));
    }
    static db::SqlValue ToSql(const Time& f);
    static bool FromSql(Time& f, const db::SqlValue& v);
};

std::string SqlValueText(const db::SqlValue& v);
std::int64_t SqlValueInt(const db::SqlValue& v);
double SqlValueReal(const db::SqlValue& v);

template <int N, bool P>
bool FieldTraits<TextField<N, P>>::FromSql(TextField<N, P>& f, const db::SqlValue& v) {
    // A text column's value goes into the field without a copy in between.
    if (const auto* s = std::get_if<std::string>(&v)) {
        f = std::string_view(*s);
    } else {
        f = SqlValueText(v);
    }
    return true;
}
// A whole number as the engine holds it, if it is one (a text that is not a number is 0).
std::optional<std::int64_t> SqlValueWhole(const db::SqlValue& v);
template <class I>
bool IntTraits<I>::FromSql(I& f, const db::SqlValue& v) {
    std::optional<std::int64_t> n = SqlValueWhole(v);
    if (!n || *n < std::numeric_limits<I>::min() || *n > std::numeric_limits<I>::max()) {
        f = 0;
        return false;
    }
    f = static_cast<I>(*n);
    return true;
}

template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

// Accessors of one member, as plain function pointers the metadata can hold.
template <auto M>
struct Member {
    using R = typename MemberOf<decltype(M)>::Record;
    using T = typename MemberOf<decltype(M)>::Type;
    using Traits = FieldTraits<T>;
    static Value Get(const void* r) { return Traits::Get(static_cast<const R*>(r)->*M); }
    static void Set(void* r, const Value& v) { Traits::Set(static_cast<R*>(r)->*M, v); }
    static db::SqlValue ToSql(const void* r) { return Traits::ToSql(static_cast<const R*>(r)->*M); }
    static bool FromSql(void* r, const db::SqlValue& v) {
        return Traits::FromSql(static_cast<R*>(r)->*M, v);
    }
    static void Format(const void* r, const ParsedPicture& p, std::string& out) {
        Traits::Format(static_cast<const R*>(r)->*M, p, out);
    }
};

db::SqlValue TimestampToSql(Date d, Time t);
bool TimestampFromSql(const db::SqlValue& v, Date& d, Time& t);

template <auto D, auto T>
struct TimestampMember {
    using R = typename MemberOf<decltype(D)>::Record;
    static db::SqlValue ToSql(const void* r) {
        auto* rec = static_cast<const R*>(r);
        return TimestampToSql(rec->*D, rec->*T);
    }
    static bool FromSql(void* r, const db::SqlValue& v) {
        auto* rec = static_cast<R*>(r);
        return TimestampFromSql(v, rec->*D, rec->*T);
    }
};

}  // namespace detail
}  // namespace cb::bruma
