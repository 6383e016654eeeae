// The list's own SELECT and its keyset pages. Values always travel as bound parameters; only
// the declarations' identifiers and the filter text (translated once when it is set) are
// written into the statement.
#include "platform/bruma/ktx_query.h"

#include <algorithm>
#include <cctype>

#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

bool IsNull(const db::SqlValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

// A field name's column: "CAT4:Stamp_DATE" names the Timestamp column Stamp.
const ColumnDecl* ColumnOfField(const TableDecl& table, std::string_view field) {
    if (const FieldDecl* f = table.FindField(field)) return &table.column(f->column);
    return table.FindColumn(field);
}

// A token of a filter text, as far as finding its plain comparisons needs.
struct Token {
    enum Kind { Word, Quoted, Text, Number, Compare, Open, Close, Dot, Other } kind;
    std::size_t at, size;
};

std::vector<Token> Tokens(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    auto is_word = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    };
    while (i < s.size()) {
        const char c = s[i];
        const std::size_t start = i;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token::Kind kind = Token::Other;
        if (c == '\'' || c == '"') {
            // A text or a quoted name; a doubled quote stays inside.
            ++i;
            while (i < s.size()) {
                if (s[i] == c && (i + 1 >= s.size() || s[i + 1] != c)) break;
                i += s[i] == c ? 2 : 1;
            }
            i = std::min(i + 1, s.size());
            kind = c == '\'' ? Token::Text : Token::Quoted;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            kind = i < s.size() && is_word(s[i]) ? Token::Other : Token::Number;
            while (i < s.size() && is_word(s[i])) ++i;
        } else if (is_word(c)) {
            while (i < s.size() && is_word(s[i])) ++i;
            kind = Token::Word;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            while (i < s.size() && (s[i] == '<' || s[i] == '>' || s[i] == '=' || s[i] == '!')) ++i;
            kind = Token::Compare;
        } else {
            ++i;
            kind = c == '('   ? Token::Open
                   : c == ')' ? Token::Close
                   : c == '.' ? Token::Dot
                              : Token::Other;
        }
        out.push_back(Token{kind, start, i - start});
    }
    return out;
}

std::string_view NameOf(std::string_view s, const Token& t) {
    std::string_view name = s.substr(t.at, t.size);
    if (t.kind == Token::Quoted && name.size() >= 2) name = name.substr(1, name.size() - 2);
    return name;
}

// Whether the filter names the column anywhere (as `alias.column`, quoted or not).
bool FilterNames(std::string_view filter, std::string_view column) {
    const std::vector<Token> t = Tokens(filter);
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i - 1].kind == Token::Dot &&
            (t[i].kind == Token::Word || t[i].kind == Token::Quoted) &&
            NameEquals(NameOf(filter, t[i]), column))
            return true;
    }
    return false;
}

}  // namespace

// SQLite plans a statement without statistics: a range in the filter (the voucher lists'
// site and entity ranges) looks as selective to it as the page's own bound on the order's
// first column, and it may walk the range's index and sort every admitted row for each page.
// A range on another column of the primary table is therefore kept out of the index choice
// (a unary plus, which changes no value, no type and no collation of a column compared with
// a literal of its own kind): the engine walks the index of the list's order and tests the
// range on the rows it passes. A statement that starts at a row's key (the page after the one
// shown, a search, a step past the edge), `keyed`, keeps the filter's range on the order's
// first column out too: the walk starts at the key, not at the start of the filter's range.
// Only plain terms of the filter's top level ANDs, `alias.column <op> literal` (with the
// collation the translator gives a text), are written so; everything else stays as it is.
std::string KtxQuery::FilterForOrder(bool pg, bool keyed) const {
    if (pg || filter_.empty() || order_.empty()) return filter_;
    const Column& first = columns_[static_cast<std::size_t>(order_.front())];
    if (first.table != primary_) return filter_;
    const std::string_view s = filter_;
    const std::vector<Token> t = Tokens(s);
    std::vector<std::size_t> plus;  // where a plus goes
    // The terms between ANDs at one depth; a term wholly in parentheses is looked into.
    auto term = [&](std::size_t b, std::size_t e) {
        // alias . column <op> literal [COLLATE name]
        if (e - b >= 7 && t[e - 2].kind == Token::Word &&
            NameEquals(NameOf(s, t[e - 2]), "collate") && t[e - 1].kind == Token::Word) {
            e -= 2;
        }
        if (e - b != 5 && e - b != 6) return;
        if (t[b].kind != Token::Word && t[b].kind != Token::Quoted) return;
        if (t[b + 1].kind != Token::Dot) return;
        if (t[b + 2].kind != Token::Word && t[b + 2].kind != Token::Quoted) return;
        const std::string_view op = s.substr(t[b + 3].at, t[b + 3].size);
        if (t[b + 3].kind != Token::Compare ||
            !(op == "<" || op == "<=" || op == ">" || op == ">="))
            return;
        const bool negative = e - b == 6;
        if (negative && s.substr(t[b + 4].at, t[b + 4].size) != "-") return;
        const Token& literal = t[e - 1];
        if (!NameEquals(NameOf(s, t[b]), primary_alias_)) return;
        const ColumnDecl* column = primary_->FindColumn(NameOf(s, t[b + 2]));
        if (column == nullptr || (column == first.decl && !keyed)) return;
        // SQLite keeps texts, days and times as text.
        const bool text = column->type == ColumnType::Text || column->type == ColumnType::CString ||
                          column->type == ColumnType::Date || column->type == ColumnType::Time ||
                          column->type == ColumnType::Timestamp;
        const bool number = !text;
        if (!(text && literal.kind == Token::Text && !negative) &&
            !(number && literal.kind == Token::Number))
            return;
        plus.push_back(t[b].at);
    };
    auto is_and = [&](const Token& k) {
        return k.kind == Token::Word && NameEquals(NameOf(s, k), "and");
    };
    auto walk = [&](auto& self, std::size_t b, std::size_t e) -> void {
        int depth = 0;
        std::size_t start = b;
        for (std::size_t i = b; i <= e; ++i) {
            if (i < e && t[i].kind == Token::Open) ++depth;
            if (i < e && t[i].kind == Token::Close) --depth;
            if (i < e && !(depth == 0 && is_and(t[i]))) continue;
            if (start < i) {
                // (a and b) as one term: its own terms.
                int d = 0;
                std::size_t close = start;
                if (t[start].kind == Token::Open) {
                    for (std::size_t k = start; k < i; ++k) {
                        if (t[k].kind == Token::Open) ++d;
                        if (t[k].kind == Token::Close && --d == 0) {
                            close = k;
                            break;
                        }
                    }
                }
                if (t[start].kind == Token::Open && close == i - 1) {
                    self(self, start + 1, i - 1);
                } else {
                    term(start, i);
                }
            }
            start = i + 1;
        }
    };
    walk(walk, 0, t.size());
    if (plus.empty()) return filter_;
    std::string out;
    out.reserve(filter_.size() + plus.size());
    std::size_t from = 0;
    for (std::size_t at : plus) {
        out.append(s.substr(from, at - from));
        out += '+';
        from = at;
    }
    out.append(s.substr(from));
    return out;
}

void KtxQuery::SetPrimary(const TableDecl& table, std::string_view alias) {
    primary_ = &table;
    primary_alias_ = std::string(alias);
    select_text_.clear();
    ForgetAll();
    order_text_[0].clear();
    order_text_[1].clear();
    joins_.clear();
    columns_.clear();
    order_.clear();
    primary_key_.clear();
    if (const KeyDecl* pk = table.PrimaryKey()) {
        for (int n : pk->columns) primary_key_.push_back(AddColumn(table, alias, table.column(n)));
    }
}

const TableDecl* KtxQuery::TableOfAlias(std::string_view alias) const {
    if (primary_ != nullptr && NameEquals(alias, primary_alias_)) return primary_;
    for (const Join& j : joins_)
        if (NameEquals(alias, j.alias)) return j.table;
    return nullptr;
}

int KtxQuery::AddColumn(const TableDecl& table, std::string_view alias, const ColumnDecl& column) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].decl == &column && NameEquals(columns_[i].alias, alias))
            return static_cast<int>(i);
    }
    std::string sql;
    sql.reserve(alias.size() + column.name.size() + 5);
    db::AppendSqlIdentifier(sql, alias);
    sql += '.';
    db::AppendSqlIdentifier(sql, column.name);
    columns_.push_back(Column{&table, std::string(alias), &column, std::move(sql)});
    select_text_.clear();
    ForgetAll();
    return static_cast<int>(columns_.size() - 1);
}

int KtxQuery::AddExpression(std::string sql) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].decl == nullptr && columns_[i].sql == sql) return static_cast<int>(i);
    }
    columns_.push_back(Column{nullptr, {}, nullptr, std::move(sql)});
    select_text_.clear();
    ForgetAll();
    return static_cast<int>(columns_.size() - 1);
}

int KtxQuery::AddField(std::string_view field_name) {
    const std::size_t colon = field_name.find(':');
    if (colon == std::string_view::npos) return -1;
    const std::string_view alias = Trim(field_name.substr(0, colon));
    const TableDecl* table = TableOfAlias(alias);
    if (table == nullptr) return -1;
    const ColumnDecl* column = ColumnOfField(*table, Trim(field_name.substr(colon + 1)));
    if (column == nullptr) return -1;
    // The alias as the query spells it, so one column is never selected twice.
    const std::string& spelled = table == primary_ ? primary_alias_ : [&]() -> const std::string& {
        for (const Join& j : joins_)
            if (NameEquals(alias, j.alias)) return j.alias;
        return primary_alias_;
    }();
    return AddColumn(*table, spelled, *column);
}

std::string KtxQuery::SqlName(std::string_view field_name) const {
    const std::size_t colon = field_name.find(':');
    if (colon == std::string_view::npos) return {};
    const std::string_view alias = Trim(field_name.substr(0, colon));
    const TableDecl* table = TableOfAlias(alias);
    if (table == nullptr) return {};
    const ColumnDecl* column = ColumnOfField(*table, Trim(field_name.substr(colon + 1)));
    if (column == nullptr) return {};
    return std::string(alias) + "." + db::SqlIdentifier(column->name);
}

bool KtxQuery::AddJoin(const TableDecl& table, std::string_view alias, const KeyDecl& key,
                       std::string_view linking_fields, std::string* error) {
    Join j{&table, std::string(alias), &key, key.columns, {}};
    std::string_view rest = linking_fields;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view one = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (one.empty()) continue;
        const std::string sql = SqlName(one);
        if (sql.empty()) {
            if (error)
                *error = "the linking field " + std::string(one) +
                         " is not a field of the list's tables";
            return false;
        }
        j.linking.push_back(sql);
    }
    if (j.linking.empty() || j.linking.size() > j.key_columns.size()) {
        if (error)
            *error = "the join of " + std::string(alias) + " names " +
                     std::to_string(j.linking.size()) + " linking fields for a key of " +
                     std::to_string(j.key_columns.size()) + " columns";
        return false;
    }
    joins_.push_back(std::move(j));
    select_text_.clear();
    ForgetAll();
    return true;
}

void KtxQuery::AddTieBreak() {
    auto add = [&](int column) {
        if (std::find(order_.begin(), order_.end(), column) == order_.end())
            order_.push_back(column);
    };
    if (!primary_key_.empty()) {
        for (int c : primary_key_) add(c);
    } else {
        // A view without a unique key: every column of it, so equal rows are equal everywhere.
        for (const ColumnDecl& c : primary_->columns) add(AddColumn(*primary_, primary_alias_, c));
    }
    // A join on a key that is not unique can give one primary row several rows.
    for (const Join& j : joins_) {
        if (j.key->unique && j.linking.size() == j.key_columns.size()) continue;
        if (const KeyDecl* pk = j.table->PrimaryKey()) {
            for (int n : pk->columns) add(AddColumn(*j.table, j.alias, j.table->column(n)));
        }
    }
}

void KtxQuery::SetOrder(std::vector<int> sort_columns, int bound_columns, bool descending) {
    order_.clear();
    order_text_[0].clear();
    order_text_[1].clear();
    for (int c : sort_columns)
        if (std::find(order_.begin(), order_.end(), c) == order_.end()) order_.push_back(c);
    bound_ = std::max(1, std::min<int>(bound_columns, static_cast<int>(order_.size())));
    descending_ = descending;
    if (primary_ != nullptr) AddTieBreak();  // may add columns: then every statement is new
    // The statements of an order read before are kept: reversing or going back to a column
    // reads with statements prepared already.
    const std::pair<std::vector<int>, int> order{order_, bound_};
    const auto known = std::find(orders_.begin(), orders_.end(), order);
    order_id_ = static_cast<std::size_t>(known - orders_.begin());
    if (known == orders_.end()) orders_.push_back(order);
}

KtxRow KtxQuery::OrderKey(const KtxRow& row) const {
    KtxRow key;
    key.reserve(order_.size());
    for (int c : order_) key.push_back(row.at(static_cast<std::size_t>(c)));
    return key;
}

std::string KtxQuery::SelectText(bool pg) const {
    // In an order led by a column of a joined table the engine sorts every row the filter
    // admits before it returns a page: the expressions (AddExpression) are left out there,
    // NULL in their place, so as not to be computed for every such row; a reader of one takes
    // NULL for "not read". The server keeps them: it computes a subquery of the select list
    // after the sort and the limit, for the page's rows only. Built only when a statement is
    // prepared; the full text is kept.
    const bool expressions = pg || order_.empty() ||
                             columns_[static_cast<std::size_t>(order_.front())].table == primary_;
    if (expressions && !select_text_.empty()) return select_text_;
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += columns_[i].decl != nullptr || expressions ? columns_[i].sql : "NULL";
    }
    sql += " FROM " + db::SqlIdentifier(primary_->sql_table) + " AS " +
           db::SqlIdentifier(primary_alias_);
    for (const Join& j : joins_) {
        sql += join_type_ == kInnerJoin ? " JOIN " : " LEFT JOIN ";
        sql += db::SqlIdentifier(j.table->sql_table) + " AS " + db::SqlIdentifier(j.alias) + " ON ";
        for (std::size_t i = 0; i < j.linking.size(); ++i) {
            if (i > 0) sql += " AND ";
            sql += db::SqlIdentifier(j.alias) + "." +
                   db::SqlIdentifier(j.table->column(j.key_columns[i]).name) + " = " + j.linking[i];
        }
    }
    if (expressions) select_text_ = sql;
    return sql;
}

// SQLite orders an amount kept as its exact text (16 digits and more) after every number, so
// the engine's own order of an amount column is not the amounts' order: the list orders and
// compares such a column by cb_amount_key(column), eight bytes that sort as the amounts do,
// and each value it starts from by the same function. Writing the key itself (rather than
// leaving the column to the connection's amount pass, which would order by the key but
// compare with cb_amount_cmp) keeps the order, the page's bound and the row comparison one
// expression, which the schema's index on that expression (CATRHDR_ListAmountKey_) serves.
// The server's numeric orders as the amounts do: the column as it is.
bool KtxQuery::ByAmountKey(std::size_t i, bool pg) const {
    return !pg && columns_[static_cast<std::size_t>(order_[i])].decl->type == ColumnType::Decimal;
}

bool KtxQuery::FilterBoundsFirst() const {
    if (order_.empty()) return false;
    const Column& first = columns_[static_cast<std::size_t>(order_.front())];
    return first.table == primary_ && FilterNames(filter_, first.decl->name);
}

// One statement's parameters, and its WHERE text when the shape is new. The text and the
// parameters come from one walk, so placeholders and values always agree.
class KtxQuery::Builder {
  public:
    Builder(const KtxQuery& q, bool pg, std::string* text) : q_(q), pg_(pg), text_(text) {}
    bool text() const { return text_ != nullptr; }
    bool pg() const { return pg_; }
    void Sql(std::string_view s) {
        if (text_) text_->append(s);
    }
    // The i-th column of the order.
    void Col(std::size_t i) {
        if (!text_) return;
        const std::string& sql = q_.columns_[static_cast<std::size_t>(q_.order_[i])].sql;
        if (q_.ByAmountKey(i, pg_)) {
            text_->append("cb_amount_key(");
            text_->append(sql);
            text_->append(")");
        } else {
            text_->append(sql);
        }
    }
    // A value of the i-th column of the order, compared as the column is.
    void Value(std::size_t i, const db::SqlValue& v) {
        const bool key = q_.ByAmountKey(i, pg_);
        if (key) Sql("cb_amount_key(");
        Param(v);
        if (key) Sql(")");
    }
    void Column(std::size_t column) {
        if (text_) text_->append(q_.columns_[column].sql);
    }
    void Param(const db::SqlValue& v) {
        std::vector<db::SqlValue>& params = q_.params_;
        if (count_ < params.size()) {
            params[count_] = v;  // a text keeps the room it had
        } else {
            params.push_back(v);
        }
        ++count_;
        if (text_) {
            text_->append(pg_ ? "$" : "?");
            text_->append(std::to_string(count_));
        }
    }
    std::size_t count() const { return count_; }
    void EndText() { text_ = nullptr; }

  private:
    const KtxQuery& q_;
    bool pg_;
    std::string* text_;
    std::size_t count_ = 0;
};

std::string KtxQuery::StatementText(const std::string& where, bool desc, bool pg) const {
    std::string& order_by = order_text_[desc ? 1 : 0];
    if (order_by.empty()) {
        order_by = " ORDER BY ";
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (i > 0) order_by += ", ";
            const std::string& column = columns_[static_cast<std::size_t>(order_[i])].sql;
            order_by += ByAmountKey(i, pg) ? "cb_amount_key(" + column + ")" : column;
            // No value (NULL) counts as the lowest, on every engine.
            order_by += desc ? (pg ? " DESC NULLS LAST" : " DESC") : (pg ? " ASC NULLS FIRST" : "");
        }
    }
    const std::string filter = FilterForOrder(pg, !where.empty());
    std::string sql = SelectText(pg);
    sql.reserve(sql.size() + filter.size() + where.size() + order_by.size() + 32);
    if (!filter.empty() || !where.empty()) {
        sql += " WHERE ";
        if (!filter.empty()) sql += "(" + filter + ")";
        if (!filter.empty() && !where.empty()) sql += " AND ";
        sql += where;
    }
    sql += order_by;
    return sql;
}

const std::string& KtxQuery::last_sql() const {
    static const std::string none;
    return last_shape_ != nullptr ? last_shape_->sql : none;
}

// Runs the statement of one shape: its text is built and prepared the first time the shape
// is used on this connection; every later run only binds the values and reads the rows over
// `out`. The row limit is written into the text (the engine plans a constant limit better
// than a bound one), so a page and a single row are two shapes. A limit that varies from run
// to run (`any_limit`: what fills up a short page) is a bound value on SQLite, where the
// statement's plan is the same for any small limit and a statement prepared per count costs
// some 30 times its run; the server keeps one text per limit, prepared on first use there.
//
// On the server a read downwards from a first value, in an order led by a column of the
// primary table, reads the rows without a first value in the same statement: the two ordered
// reads as one UNION ALL, ordered again as the page is and cut to the page, so that a page
// that comes up short at the list's end costs one round trip, not two. The second part is a
// seek in the order's index (no value sorts first there); in an order led by a joined column
// it would be a second walk of every admitted row (such a read takes them in its own walk,
// below). The rows stay a statement of their own where the filter bounds the order's first
// column: such a statement is planned with its values at every run, and the second part would
// double that planning for every read downwards, where the statement of their own is needed
// only at the list's end.
//
// In an order led by a joined column (the partner view's name, the type account's currency)
// the server computes the column for every admitted row and sorts them: there is no index to
// seek. A test of the column that rejects a missing value (`c1 >= v1`, a row comparison) lets
// the server join the table inner instead of left; a view's computed column (the partner
// name's subquery) is then written out once for each place the statement names it, the sort,
// the bound and the row comparison, and computed that many times for every row. So on the
// server such a read keeps the test from proving the joined row is there: upwards it is
// written `coalesce((test), false)` (a row passes exactly when the test holds), downwards
// `((test) OR c1 IS NULL)`, which also reads the rows without a first value, last in that
// order, in the same statement and the same walk: the page that comes up short at the list's
// end costs one statement and one pass over the rows, not two.
template <class BuildWhere>
db::Status KtxQuery::Run(std::uint64_t shape, const BuildWhere& build, bool desc, std::size_t limit,
                         bool any_limit, std::vector<KtxRow>& out, bool* with_missing_first) const {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) return status;
    const bool pg = db->engine() == db::Engine::Postgres;
    const bool bound_limit = any_limit && !pg;
    const bool led_by_primary =
        !order_.empty() && columns_[static_cast<std::size_t>(order_.front())].table == primary_;
    const bool along =
        with_missing_first != nullptr && pg && desc && led_by_primary && !FilterBoundsFirst();
    const bool joined = with_missing_first != nullptr && pg && !order_.empty() && !led_by_primary;
    if (with_missing_first != nullptr) *with_missing_first = along || (joined && desc);
    constexpr std::uint64_t kAlong = std::uint64_t{1} << 62;
    constexpr std::uint64_t kJoined = std::uint64_t{1} << 61;
    const std::uint64_t key =
        (shape | (along ? kAlong : 0) | (joined ? kJoined : 0)) << 1 | (desc ? 1u : 0u);
    Shape& s = shapes_[ShapeKey{key, bound_limit ? 0 : limit, order_id_}];
    const bool fresh = !s.prepared || s.on != db || !s.prepared->Usable();
    std::string where;
    Builder b(*this, pg, fresh ? &where : nullptr);
    build(b);
    b.EndText();
    if (bound_limit) b.Param(static_cast<std::int64_t>(limit));
    param_count_ = b.count();
    if (fresh) {
        s.prepared.reset();
        if (joined) {
            where = desc ? "((" + where + ") OR " +
                               columns_[static_cast<std::size_t>(order_.front())].sql + " IS NULL)"
                         : "coalesce((" + where + "), false)";
        }
        s.sql = StatementText(where, desc, pg) + " LIMIT " +
                (bound_limit ? "?" + std::to_string(b.count()) : std::to_string(limit));
        if (along) {
            const std::string n = std::to_string(limit);
            std::string order_by;
            for (std::size_t i = 0; i < order_.size(); ++i)
                order_by +=
                    (i ? ", " : " ORDER BY ") + std::to_string(order_[i] + 1) + " DESC NULLS LAST";
            const std::string missing = StatementText(
                columns_[static_cast<std::size_t>(order_.front())].sql + " IS NULL", desc, pg);
            s.sql = "SELECT * FROM ((" + s.sql + ") UNION ALL (" + missing + " LIMIT " + n +
                    ")) AS cb_page" + order_by + " LIMIT " + n;
        }
        s.prepared = db->PrepareQuery(s.sql, status);
        // The values only say where the page starts: one plan, along the order's index, serves
        // them all (the server would plan each run with its values otherwise). Not where the
        // filter bounds the order's first column too (the lists' site and entity ranges): for
        // a literal bound and a value's bound on one column the server's plan for any values
        // counts a range of half a percent of the rows and may sort the few it expects.
        if (s.prepared && !(pg && FilterBoundsFirst())) s.prepared->PlanForAnyValues();
        s.on = db;
        if (!s.prepared) {
            last_shape_ = &s;
            out.clear();
            return status;
        }
    }
    last_shape_ = &s;
    std::size_t rows = 0;
    status = s.prepared->Run(std::span<const db::SqlValue>(params_.data(), param_count_), limit,
                             out, rows);
    out.resize(status.ok() ? rows : 0);
    return status;
}

namespace {

// The statement shapes of a fetch: which statement, to be told apart in the shape key from
// whether rows equal to the start count, how many of its values are given and which of
// them are missing (see KtxQuery::Start::Shape).
enum : std::uint64_t {
    kAll = 0,
    kRowValue = 1,
    kBounded = 2,
    kExact = 3,
    kMissingFirst = 4,
    kByPrimaryKey = 5,
    kSingle = 6,
    kRowValueDown = 7,
};

}  // namespace

// Where a fetch starts, and the direction the engine reads in.
struct KtxQuery::Start {
    const KtxRow& v;      // the order values to read after
    std::size_t p;        // how many of them count (no more than the order has)
    std::uint64_t nulls;  // bit i: v[i] has no value
    bool inclusive;       // rows equal to v count
    bool desc;
    bool any_limit;  // the limit varies from call to call (Fetch)

    std::uint64_t Shape(std::uint64_t kind) const {
        return kind | (inclusive ? 8u : 0u) |
               static_cast<std::uint64_t>(std::min<std::size_t>(p, 63)) << 4 | nulls << 10;
    }
    // Whether any row can follow at all: every term of WriteAfter skipped leaves none.
    bool AnyAfter() const {
        for (std::size_t i = 0; i <= p; ++i) {
            if (i == p && !inclusive) break;
            if (i < p && desc && IsNull(v[i])) continue;
            return true;
        }
        return false;
    }
};

db::Status KtxQuery::Fetch(const std::optional<KtxRow>& from, bool inclusive, bool backwards,
                           std::size_t limit, std::vector<KtxRow>& out, bool any_limit) const {
    if (primary_ == nullptr) {
        out.clear();
        return db::Status::Error("the list has no table");
    }
    if (limit == 0) {
        out.clear();
        return {};
    }
    const bool desc = descending_ != backwards;  // the direction the engine reads in
    if (!from || from->empty())
        return Run(
            kAll, [](Builder&) {}, desc, limit, any_limit, out);

    const KtxRow& v = *from;
    const std::size_t p = std::min(v.size(), order_.size());
    std::uint64_t nulls = 0;
    for (std::size_t i = 0; i < p && i < 48; ++i)
        if (IsNull(v[i])) nulls |= std::uint64_t{1} << i;
    const Start start{v, p, nulls, inclusive, desc, any_limit};
    if (p > 1 && nulls == 0 && (!desc || KeyedAfterFirst(p)))
        return FetchByRowValue(start, limit, out);
    if (p == 1 && nulls == 0) return FetchAfterOne(start, limit, out);
    return FetchAfterTerms(start, limit, out);
}

// Whether the order's columns 1..p-1 all belong to the primary table's key (which always
// holds a value).
bool KtxQuery::KeyedAfterFirst(std::size_t p) const {
    for (std::size_t i = 1; i < p; ++i)
        if (std::find(primary_key_.begin(), primary_key_.end(), order_[i]) == primary_key_.end())
            return false;
    return true;
}

// From values that are all known, one comparison of the columns as a row. Upwards it is
// exactly "after v": a row without a value somewhere sorts before v there. Downwards (the
// columns after the first being the primary key's) it is exactly "after v" among the rows
// with a first value, and one range of the order's index however many rows share that
// value; the rows without a first value follow on their own.
//
// On SQLite the row comparison stands alone. Beside a plain bound on the first column (which
// it implies) the engine, planning without statistics, finds both ranges as good and takes
// the one written first: with the plain bound the walk starts at the first row of v's first
// value and tests every row sharing it up to v (in the Site ID order every voucher of the site
// before the page, thousands for the step past the last row). The row comparison alone is a
// seek to v itself. An order by the amount key keeps the bound: SQLite seeks an index on an
// expression by a plain comparison only, never by a row comparison led by it (few vouchers
// share an amount). The server's statement keeps the bound: its planner weighs the ranges
// by its statistics.
//
// The server estimates a row comparison by its first column alone, with the comparison's own
// operator: after v strictly, `(c1, ...) > (v1, ...)` counts as `c1 > v1`, no row at all
// after the last value of c1 (or before the first, downwards). Where it plans with the values
// (the filter bounds the order's first column, see Run) it then finds any index serving the
// order as cheap as the order's own for that one row, the primary key too, and in the Site ID
// order walks the last site's vouchers of every kind and period from the row's key. There the
// strict comparison is written as the inclusive one without v itself, `(c...) >= (v...) AND
// (c...) <> (v...)`: the same rows (a row passing the first differs from v where it was
// decided), counted as `c1 >= v1`, and still one range of the order's index.
db::Status KtxQuery::FetchByRowValue(const Start& s, std::size_t limit,
                                     std::vector<KtxRow>& out) const {
    const char* first = s.desc ? " <= " : " >= ";
    bool along = false;
    db::Status status = Run(
        s.Shape(s.desc ? kRowValueDown : kRowValue),
        [&](Builder& b) {
            if (b.pg() || ByAmountKey(0, false)) {
                b.Col(0);
                b.Sql(first);
                b.Value(0, s.v[0]);
                b.Sql(" AND ");
            }
            const bool without_v = b.pg() && !s.inclusive && FilterBoundsFirst();
            auto compare = [&](const char* op) {
                b.Sql("(");
                for (std::size_t i = 0; i < s.p; ++i) {
                    if (i) b.Sql(", ");
                    b.Col(i);
                }
                b.Sql(op);
                for (std::size_t i = 0; i < s.p; ++i) {
                    if (i) b.Sql(", ");
                    b.Value(i, s.v[i]);
                }
                b.Sql(")");
            };
            if (s.inclusive || without_v)
                compare(s.desc ? ") <= (" : ") >= (");
            else
                compare(s.desc ? ") < (" : ") > (");
            if (without_v) {
                b.Sql(" AND ");
                compare(") <> (");
            }
        },
        s.desc, limit, s.any_limit, out, &along);
    return along ? status : ThenMissingFirst(status, s, limit, out);
}

// One known value (the search entry's): one comparison is exactly "after v" upwards, where
// no value sorts first; downwards the rows without a value follow on their own.
db::Status KtxQuery::FetchAfterOne(const Start& s, std::size_t limit,
                                   std::vector<KtxRow>& out) const {
    bool along = false;
    db::Status status = Run(
        s.Shape(kSingle),
        [&](Builder& b) {
            b.Col(0);
            b.Sql(s.desc ? (s.inclusive ? " <= " : " < ") : (s.inclusive ? " >= " : " > "));
            b.Value(0, s.v[0]);
        },
        s.desc, limit, s.any_limit, out, &along);
    return along ? status : ThenMissingFirst(status, s, limit, out);
}

// Rows after v in the reading direction, no value counting as the lowest:
// (c1 > v1) OR (c1 = v1 AND c2 > v2) OR ... [OR (c1 = v1 AND ... cp = vp)].
void KtxQuery::WriteAfter(Builder& b, const Start& s) {
    bool any = false;
    for (std::size_t i = 0; i <= s.p; ++i) {
        if (i == s.p && !s.inclusive) break;
        if (i < s.p && s.desc && IsNull(s.v[i]))
            continue;  // nothing comes after no value downwards
        b.Sql(any ? " OR (" : "((");
        any = true;
        bool term = false;
        for (std::size_t j = 0; j < i; ++j) {
            if (term) b.Sql(" AND ");
            term = true;
            b.Col(j);
            if (IsNull(s.v[j])) {
                b.Sql(" IS NULL");
            } else {
                b.Sql(" = ");
                b.Value(j, s.v[j]);
            }
        }
        if (i < s.p) {
            if (term) b.Sql(" AND ");
            term = true;
            if (!s.desc) {
                b.Col(i);
                if (IsNull(s.v[i])) {
                    b.Sql(" IS NOT NULL");
                } else {
                    b.Sql(" > ");
                    b.Value(i, s.v[i]);
                }
            } else {
                b.Sql("(");
                b.Col(i);
                b.Sql(" < ");
                b.Value(i, s.v[i]);
                b.Sql(" OR ");
                b.Col(i);
                b.Sql(" IS NULL)");
            }
        }
        if (!term) b.Sql("1 = 1");
        b.Sql(")");
    }
    if (any) b.Sql(")");
}

// Any other start: the terms of WriteAfter. Where v has a first value, a plain bound on the
// leading columns lets the engine seek in their index. Reading upwards, a row after v is
// never below v on the bound's columns; reading downwards the rows without a first value
// come last, so they are read on their own when the first part does not fill the page.
db::Status KtxQuery::FetchAfterTerms(const Start& s, std::size_t limit,
                                     std::vector<KtxRow>& out) const {
    if (!s.AnyAfter()) {
        out.clear();
        return {};
    }
    if (IsNull(s.v[0]))
        return Run(
            s.Shape(kExact), [&](Builder& b) { WriteAfter(b, s); }, s.desc, limit, s.any_limit,
            out);

    std::size_t q = std::min<std::size_t>(static_cast<std::size_t>(bound_), s.p);
    while (q > 1 && std::any_of(s.v.begin(), s.v.begin() + static_cast<std::ptrdiff_t>(q), IsNull))
        --q;
    if (s.desc) q = 1;
    bool along = false;
    db::Status status = Run(
        s.Shape(kBounded),
        [&](Builder& b) {
            if (q == 1) {
                b.Col(0);
                b.Sql(s.desc ? " <= " : " >= ");
                b.Value(0, s.v[0]);
            } else {
                b.Sql("(");
                for (std::size_t i = 0; i < q; ++i) {
                    if (i) b.Sql(", ");
                    b.Col(i);
                }
                b.Sql(") >= (");
                for (std::size_t i = 0; i < q; ++i) {
                    if (i) b.Sql(", ");
                    b.Value(i, s.v[i]);
                }
                b.Sql(")");
            }
            b.Sql(" AND ");
            WriteAfter(b, s);
        },
        s.desc, limit, s.any_limit, out, &along);
    return along ? status : ThenMissingFirst(status, s, limit, out);
}

// The rows without a first value sort below every other (NULLS LAST downwards): a page read
// downwards from a first value that is not yet full goes on with them. `first` is how the
// part before ended; a failure there, an upward read or a full page ends the fetch as it is.
// What is left of the page varies from call to call: the limit is any limit.
db::Status KtxQuery::ThenMissingFirst(const db::Status& first, const Start& s, std::size_t limit,
                                      std::vector<KtxRow>& out) const {
    const bool desc = s.desc;
    if (!first.ok() || !desc || out.size() >= limit) return first;
    // On the server a column of the primary key always holds a value (the Site ID order's).
    if (std::find(primary_key_.begin(), primary_key_.end(), order_.front()) != primary_key_.end()) {
        db::Status none;
        const db::Connection* db = db::ThreadConnection(&none);
        if (db != nullptr && db->engine() == db::Engine::Postgres) return first;
    }
    std::vector<KtxRow> rest;
    db::Status status = Run(
        kMissingFirst,
        [](Builder& b) {
            b.Col(0);
            b.Sql(" IS NULL");
        },
        desc, limit - out.size(), true, rest);
    for (auto& r : rest) out.push_back(std::move(r));
    return status;
}

db::Status KtxQuery::FindByPrimaryKey(const KtxRow& key_values, std::optional<KtxRow>& out) const {
    out.reset();
    if (primary_ == nullptr) return db::Status::Error("the list has no table");
    if (primary_key_.empty() || key_values.size() != primary_key_.size()) return {};
    std::uint64_t nulls = 0;
    for (std::size_t i = 0; i < key_values.size() && i < 48; ++i)
        if (IsNull(key_values[i])) nulls |= std::uint64_t{1} << i;
    std::vector<KtxRow> rows;
    db::Status status = Run(
        kByPrimaryKey | nulls << 10,
        [&](Builder& b) {
            for (std::size_t i = 0; i < primary_key_.size(); ++i) {
                if (i) b.Sql(" AND ");
                b.Column(static_cast<std::size_t>(primary_key_[i]));
                if (IsNull(key_values[i])) {
                    b.Sql(" IS NULL");
                } else {
                    b.Sql(" = ");
                    b.Param(key_values[i]);
                }
            }
        },
        descending_, 1, false, rows);
    if (status.ok() && !rows.empty()) out = std::move(rows.front());
    return status;
}

}  // namespace cb::bruma
