// The list's own SELECT and its keyset pages. Values always travel as bound parameters; only
// the declarations' identifiers and the filter text (translated once when it is set) are
// written into the statement.
#include "platform/bruma/ktx_query.h"

#include <algorithm>

#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

bool IsNull(const db::SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

// A field name's column: "CAT4:Stamp_DATE" names the Timestamp column Stamp.
const ColumnDecl* ColumnOfField(const TableDecl& table, std::string_view field) {
    if (const FieldDecl* f = table.FindField(field)) return &table.column(f->column);
    return table.FindColumn(field);
}

// Builds the parameter list and its placeholders for one statement.
class Params {
public:
    explicit Params(db::Engine engine) : pg_(engine == db::Engine::Postgres) {}
    std::string Add(const db::SqlValue& v) {
        values.push_back(v);
        std::string placeholder(pg_ ? "$" : "?");
        placeholder += std::to_string(values.size());
        return placeholder;
    }
    std::vector<db::SqlValue> values;

private:
    bool pg_;
};

}  // namespace

void KtxQuery::SetPrimary(const TableDecl& table, std::string_view alias) {
    primary_ = &table;
    primary_alias_ = std::string(alias);
    select_text_.clear();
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
        if (columns_[i].decl == &column && NameEquals(columns_[i].alias, alias)) return static_cast<int>(i);
    }
    columns_.push_back(Column{&table, std::string(alias), &column,
                              db::SqlIdentifier(alias) + "." + db::SqlIdentifier(column.name)});
    select_text_.clear();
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
            if (error) *error = "the linking field " + std::string(one) + " is not a field of the list's tables";
            return false;
        }
        j.linking.push_back(sql);
    }
    if (j.linking.empty() || j.linking.size() > j.key_columns.size()) {
        if (error) *error = "the join of " + std::string(alias) + " names " + std::to_string(j.linking.size()) +
                            " linking fields for a key of " + std::to_string(j.key_columns.size()) + " columns";
        return false;
    }
    joins_.push_back(std::move(j));
    select_text_.clear();
    return true;
}

void KtxQuery::AddTieBreak() {
    auto add = [&](int column) {
        if (std::find(order_.begin(), order_.end(), column) == order_.end()) order_.push_back(column);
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
    if (primary_ != nullptr) AddTieBreak();
}

KtxRow KtxQuery::OrderKey(const KtxRow& row) const {
    KtxRow key;
    key.reserve(order_.size());
    for (int c : order_) key.push_back(row.at(static_cast<std::size_t>(c)));
    return key;
}

std::string KtxQuery::SelectText() const {
    if (!select_text_.empty()) return select_text_;
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += columns_[i].sql;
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
    select_text_ = sql;
    return sql;
}

db::Status KtxQuery::Run(const std::string& where, const std::vector<db::SqlValue>& params, bool desc,
                         std::size_t limit, std::vector<KtxRow>& out) const {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) return status;
    const bool pg = db->engine() == db::Engine::Postgres;
    std::string& order_by = order_text_[desc ? 1 : 0];
    if (order_by.empty()) {
        order_by = " ORDER BY ";
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (i > 0) order_by += ", ";
            order_by += columns_[static_cast<std::size_t>(order_[i])].sql;
            // No value (NULL) counts as the lowest, on every engine.
            order_by += desc ? (pg ? " DESC NULLS LAST" : " DESC") : (pg ? " ASC NULLS FIRST" : "");
        }
    }
    std::string sql = SelectText();
    sql.reserve(sql.size() + filter_.size() + where.size() + order_by.size() + 32);
    if (!filter_.empty() || !where.empty()) {
        sql += " WHERE ";
        if (!filter_.empty()) sql += "(" + filter_ + ")";
        if (!filter_.empty() && !where.empty()) sql += " AND ";
        sql += where;
    }
    sql += order_by;
    sql += " LIMIT " + std::to_string(limit);
    db::Rows rows;
    status = db->Query(sql, params, rows, limit);
    last_sql_ = std::move(sql);
    last_params_ = params;
    if (!status.ok()) return status;
    for (auto& r : rows.rows) out.push_back(std::move(r));
    return status;
}

db::Status KtxQuery::Fetch(const std::optional<KtxRow>& from, bool inclusive, bool backwards, std::size_t limit,
                           std::vector<KtxRow>& out) const {
    out.clear();
    if (primary_ == nullptr) return db::Status::Error("the list has no table");
    if (limit == 0) return {};
    const bool desc = descending_ != backwards;  // the direction the engine reads in
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) return status;
    if (!from || from->empty()) return Run("", {}, desc, limit, out);

    const KtxRow& v = *from;
    const std::size_t p = std::min(v.size(), order_.size());
    auto col = [&](std::size_t i) { return columns_[static_cast<std::size_t>(order_[i])].sql; };
    Params params(db->engine());
    // Reading upwards from values that are all known, one comparison of the columns as a row
    // is exactly "after v": a row without a value somewhere sorts before v there.
    if (!desc && p > 1 && std::none_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(p), IsNull)) {
        std::string lhs, rhs;
        for (std::size_t i = 0; i < p; ++i) {
            lhs += (i ? ", " : "") + col(i);
            rhs += (i ? ", " : "") + params.Add(v[i]);
        }
        const std::string bound = col(0) + " >= " + params.Add(v[0]);
        return Run(bound + " AND (" + lhs + ") " + (inclusive ? ">=" : ">") + " (" + rhs + ")", params.values,
                   desc, limit, out);
    }
    // Rows after v in the reading direction, no value counting as the lowest:
    // (c1 > v1) OR (c1 = v1 AND c2 > v2) OR ... [OR (c1 = v1 AND ... cp = vp)].
    std::string any;
    for (std::size_t i = 0; i <= p; ++i) {
        if (i == p && !inclusive) break;
        std::string term;
        for (std::size_t j = 0; j < i; ++j) {
            if (!term.empty()) term += " AND ";
            term += IsNull(v[j]) ? col(j) + " IS NULL" : col(j) + " = " + params.Add(v[j]);
        }
        if (i < p) {
            std::string after;
            if (!desc) {
                after = IsNull(v[i]) ? col(i) + " IS NOT NULL" : col(i) + " > " + params.Add(v[i]);
            } else if (!IsNull(v[i])) {
                after = "(" + col(i) + " < " + params.Add(v[i]) + " OR " + col(i) + " IS NULL)";
            } else {
                continue;  // nothing comes after no value when reading downwards
            }
            term += (term.empty() ? "" : " AND ") + after;
        }
        if (term.empty()) term = "1 = 1";
        any += (any.empty() ? "(" : " OR (") + term + ")";
    }
    if (any.empty()) return {};  // nothing can follow
    const std::string exact = "(" + any + ")";
    if (IsNull(v[0])) return Run(exact, params.values, desc, limit, out);

    // A plain bound on the leading columns lets the engine seek in their index. Reading
    // upwards, a row after v is never below v on the bound's columns; reading downwards the
    // rows without a first value come last, so they are read on their own when the first
    // part does not fill the page.
    std::size_t q = std::min<std::size_t>(static_cast<std::size_t>(bound_), p);
    while (q > 1 && std::any_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(q), IsNull)) --q;
    if (desc) q = 1;
    std::string bound;
    if (q == 1) {
        bound = col(0) + (desc ? " <= " : " >= ") + params.Add(v[0]);
    } else {
        std::string lhs, rhs;
        for (std::size_t i = 0; i < q; ++i) {
            lhs += (i ? ", " : "") + col(i);
            rhs += (i ? ", " : "") + params.Add(v[i]);
        }
        bound = "(" + lhs + ") >= (" + rhs + ")";
    }
    std::vector<db::SqlValue> first_params = params.values;
    status = Run(bound + " AND " + exact, first_params, desc, limit, out);
    if (!status.ok() || !desc || out.size() >= limit) return status;
    std::vector<KtxRow> rest;
    status = Run(col(0) + " IS NULL", {}, desc, limit - out.size(), rest);
    for (auto& r : rest) out.push_back(std::move(r));
    return status;
}

db::Status KtxQuery::FindByPrimaryKey(const KtxRow& key_values, std::optional<KtxRow>& out) const {
    out.reset();
    if (primary_ == nullptr) return db::Status::Error("the list has no table");
    if (primary_key_.empty() || key_values.size() != primary_key_.size()) return {};
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) return status;
    Params params(db->engine());
    std::string where;
    for (std::size_t i = 0; i < primary_key_.size(); ++i) {
        const std::string& c = columns_[static_cast<std::size_t>(primary_key_[i])].sql;
        if (!where.empty()) where += " AND ";
        where += IsNull(key_values[i]) ? c + " IS NULL" : c + " = " + params.Add(key_values[i]);
    }
    std::vector<KtxRow> rows;
    status = Run(where, params.values, descending_, 1, rows);
    if (status.ok() && !rows.empty()) out = std::move(rows.front());
    return status;
}

}  // namespace cb::bruma
