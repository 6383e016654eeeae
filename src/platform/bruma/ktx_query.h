// The SELECT behind an SQL list: the primary table and its joins, each table named by its
// record prefix as alias (so a filter's CAC5."ConnType" and its correlated subqueries work),
// the filter in force and an order made total by the tables' keys. Rows are read a page at
// a time by key (keyset paging): each page starts after, or at, the sort values of a row
// already shown, so a page costs the same near the end of a million rows as at the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bruma/table_decl.h"
#include "platform/db/connection.h"

namespace cb::bruma {

using KtxRow = std::vector<db::SqlValue>;  // one value per column of the query, in column order

class KtxQuery {
  public:
    // 3 (what every list of the module passes) and any value but 1 join with a left outer
    // join, so a row whose joined row is missing still shows (with blanks there); 1 joins inner.
    static constexpr int kInnerJoin = 1;

    struct Column {
        const TableDecl* table = nullptr;
        std::string alias;  // the record prefix, "CAC5"
        const ColumnDecl* decl = nullptr;
        std::string sql;  // CAC5."ListID"
    };

    void SetPrimary(const TableDecl& table, std::string_view alias);
    const TableDecl* primary() const { return primary_; }
    const std::string& primary_alias() const { return primary_alias_; }

    // A joined table: its key's columns equal the linking fields ("CAC5:COAID", or several
    // separated by commas for a key of several columns), which may belong to the primary or
    // to a table joined before. False (with the reason) when a name is not known.
    bool AddJoin(const TableDecl& table, std::string_view alias, const KeyDecl& key,
                 std::string_view linking_fields, std::string* error);
    void SetJoinType(int join_type) {
        join_type_ = join_type;
        select_text_.clear();
        ForgetAll();
    }

    // The column of a field name "CAC5:ListID" (a Timestamp's _DATE/_TIME field names its
    // column), added to the select list when it is not there yet. -1 when the prefix or the
    // field is not one of the query's tables.
    int AddField(std::string_view field_name);
    int AddColumn(const TableDecl& table, std::string_view alias, const ColumnDecl& column);
    // A value of each row that is no column of the tables: an SQL expression over the
    // tables' aliases in the engine's dialect (a correlated subquery, say), read with every
    // row but loaded into no record buffer (its column has no table and no declaration).
    int AddExpression(std::string sql);
    const std::vector<Column>& columns() const { return columns_; }
    // The field's SQL name as the filter writes it: CAC5."ListID"; "" when unknown.
    std::string SqlName(std::string_view field_name) const;

    // The WHERE text, in the engine's dialect already.
    void SetFilter(std::string where) {
        filter_ = std::move(where);
        ForgetAll();
    }
    const std::string& filter() const { return filter_; }

    // Orders by the given columns (indexes into columns()), then by the tables' keys so that
    // no two rows are equal. `bound_columns` of the leading ones form one index (the sort
    // field's key): a page then starts with one range seek on it.
    void SetOrder(std::vector<int> sort_columns, int bound_columns, bool descending);
    const std::vector<int>& order() const { return order_; }
    bool descending() const { return descending_; }
    // The order values of a row: its key in the list's order.
    KtxRow OrderKey(const KtxRow& row) const;

    // Up to `limit` rows after `from` (a row's order key, or a shorter prefix of it) in the
    // list's order, or before it when `backwards` (given nearest first). `inclusive` admits
    // rows equal to `from` on its columns. No `from`: from the start (or from the end).
    // The rows are written over what `out` holds, reusing its storage.
    //
    // The limit is written into the statement (one statement per limit). A fetch whose limit
    // varies from call to call (the rows that fill up a short page: 1 to a page less one)
    // asks for `any_limit`: on SQLite the limit is then a bound value of one statement of
    // that shape, so each count does not prepare a statement of its own.
    db::Status Fetch(const std::optional<KtxRow>& from, bool inclusive, bool backwards,
                     std::size_t limit, std::vector<KtxRow>& out, bool any_limit = false) const;

    // The row whose primary key equals the values (the primary key's columns in key order).
    db::Status FindByPrimaryKey(const KtxRow& key_values, std::optional<KtxRow>& out) const;
    // Indexes into columns() of the primary table's primary key, empty when it has none.
    const std::vector<int>& primary_key_columns() const { return primary_key_; }

    // The select list and joins every fetch starts with.
    std::string SelectText(bool pg) const;
    // The last statement a fetch ran and its parameters (to ask the engine for its plan).
    const std::string& last_sql() const;
    std::vector<db::SqlValue> last_params() const {
        return {params_.begin(), params_.begin() + static_cast<std::ptrdiff_t>(param_count_)};
    }

  private:
    // One statement shape (which comparisons, in which direction, over which missing values):
    // its text, built once, and its prepared form on the connection that prepared it.
    struct Shape {
        std::string sql;
        std::unique_ptr<db::PreparedQuery> prepared;
        const db::Connection* on = nullptr;
    };
    // Writes one statement's WHERE part (only when its shape has no text yet) and always
    // its parameters.
    class Builder;
    template <class BuildWhere>
    // `with_missing_first`: a read downwards from a first value, which goes on with the rows
    // without one (ThenMissingFirst); set true when this statement read them too.
    db::Status Run(std::uint64_t shape, const BuildWhere& build, bool desc, std::size_t limit,
                   bool any_limit, std::vector<KtxRow>& out,
                   bool* with_missing_first = nullptr) const;
    std::string StatementText(const std::string& where, bool desc, bool pg) const;
    // The steps of Fetch from a row's order values: the statement that reads after them
    // depends on which are known and on the direction.
    struct Start;
    bool KeyedAfterFirst(std::size_t p) const;
    // Whether the order's i-th column is ordered and compared by its amount key.
    bool ByAmountKey(std::size_t i, bool pg) const;
    // Whether the filter bounds the order's first column too (a column of the primary table):
    // on the server such an order's statements are planned with their values.
    bool FilterBoundsFirst() const;
    db::Status FetchByRowValue(const Start& s, std::size_t limit, std::vector<KtxRow>& out) const;
    db::Status FetchAfterOne(const Start& s, std::size_t limit, std::vector<KtxRow>& out) const;
    db::Status FetchAfterTerms(const Start& s, std::size_t limit, std::vector<KtxRow>& out) const;
    static void WriteAfter(Builder& b, const Start& s);
    db::Status ThenMissingFirst(const db::Status& first, const Start& s, std::size_t limit,
                                std::vector<KtxRow>& out) const;
    // The filter as a statement of the current order writes it (ranges on other columns of
    // the primary table kept out of the engine's index choice; in a statement that reads from
    // a row's key, `keyed`, those on the order's first column too).
    std::string FilterForOrder(bool pg, bool keyed) const;
    void Forget() const {
        shapes_.clear();
        last_shape_ = nullptr;
    }
    // After a change of the select list or the tables: no statement of before still holds.
    void ForgetAll() {
        Forget();
        orders_.clear();
        order_id_ = 0;
    }
    struct Join {
        const TableDecl* table;
        std::string alias;
        const KeyDecl* key;
        std::vector<int> key_columns;      // column numbers of the joined table
        std::vector<std::string> linking;  // SQL names of the linking fields
    };
    const TableDecl* TableOfAlias(std::string_view alias) const;
    void AddTieBreak();

    const TableDecl* primary_ = nullptr;
    std::string primary_alias_;
    std::vector<Join> joins_;
    int join_type_ = 3;
    std::vector<Column> columns_;
    std::string filter_;
    std::vector<int> order_;  // total: sort columns, then the keys' columns
    int bound_ = 1;
    bool descending_ = false;
    std::vector<int> primary_key_;
    mutable std::string select_text_;    // built once per set of columns and joins
    mutable std::string order_text_[2];  // ORDER BY upwards, downwards
    struct ShapeKey {
        std::uint64_t shape;
        std::size_t limit;  // 0: the limit is a bound value
        std::size_t order;  // into orders_
        bool operator==(const ShapeKey&) const = default;
    };
    struct ShapeHash {
        std::size_t operator()(const ShapeKey& k) const {
            return std::hash<std::uint64_t>()((k.shape * 31 + k.limit) * 31 + k.order);
        }
    };
    mutable std::unordered_map<ShapeKey, Shape, ShapeHash> shapes_;
    mutable const Shape* last_shape_ = nullptr;
    // Every order the list was read in (its columns and bound), so that going back to one
    // finds its statements still prepared; order_id_ is the current one's place.
    std::vector<std::pair<std::vector<int>, int>> orders_;
    std::size_t order_id_ = 0;
    mutable std::vector<db::SqlValue> params_;  // the last run's, reused: values keep their room
    mutable std::size_t param_count_ = 0;
};

}  // namespace cb::bruma
