// Binding and running a report's query. The scan for ":Name" knows the lexical forms that can
// hold a colon without it being a parameter (string literals, quoted identifiers, comments),
// so a colon in '12:30' is never taken for one.
#include "platform/report/report_query.h"

#include <cctype>

#include "platform/db/dialect.h"
#include "platform/runtime/text.h"

namespace cb::report {
namespace {

// A digit cannot start a name, so an unquoted ":30" is copied as plain text. The cast matters
// because std::isalpha is undefined for a negative char, which a byte of UTF-8 text can be.
bool NameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool NamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The end of a literal or quoted name that starts at i with `quote`; a doubled quote stays
// inside. An unterminated one runs to the end (the translator reports it).
std::size_t SkipQuoted(std::string_view s, std::size_t i, char quote) {
    // For 'it''s' starting at 0, the quotes at 3 and 4 are a pair and are stepped over together;
    // the one at 6 closes the literal and 7 is returned.
    for (++i; i < s.size(); ++i) {
        if (s[i] != quote) continue;
        if (i + 1 < s.size() && s[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return s.size();
}

// Opening parentheses are peeled off first, so "((select 1))" counts as starting with "select".
// The character after the word must not continue a name, so "selection" does not match.
bool StartsWithWord(std::string_view sql, std::string_view word) {
    sql = Trim(sql);
    while (!sql.empty() && sql.front() == '(') sql = Trim(sql.substr(1));
    if (sql.size() < word.size()) return false;
    if (!EqualsIgnoreCase(sql.substr(0, word.size()), word)) return false;
    return sql.size() == word.size() || !NamePart(sql[word.size()]);
}

}  // namespace

// One pass over the text: each turn either copies a whole lexical piece unchanged or swaps one
// parameter for its number. On an error `out` and `order` keep what was built so far, so use them
// only when the status is ok.
db::Status BindNamedParameters(std::string_view sql, const ReportDefinition& definition,
                               std::string& out, std::vector<std::string>& order) {
    out.clear();
    order.clear();
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t next = i + 1;
        if (c == '\'' || c == '"') {
            next = SkipQuoted(sql, i, c);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            next = sql.find('\n', i);
            if (next == std::string_view::npos) next = sql.size();
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '/') {
            next = sql.find('\n', i);
            if (next == std::string_view::npos) next = sql.size();
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            next = sql.find("*/", i + 2);
            next = next == std::string_view::npos ? sql.size() : next + 2;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons are consumed at once; otherwise the next turn would read ":text" as a
            // parameter.
            next = i + 2;  // a cast ("x::text"), not a parameter
        } else if (c == ':' && i + 1 < sql.size() && NameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && NamePart(sql[end])) ++end;
            std::string_view name = sql.substr(i + 1, end - i - 1);
            const ReportParameter* p = definition.FindParameter(name);
            if (!p) {
                return db::Status::Error("the report's query names the parameter :" +
                                         std::string(name) + ", which the report does not declare");
            }
            // Numbers go by the declared name, not the spelling in the query. With From and To
            // declared, ":From, :To, :From" becomes "?1, ?2, ?1" and `order` holds two names.
            std::size_t n = 0;
            while (n < order.size() && !EqualsIgnoreCase(order[n], p->name)) ++n;
            if (n == order.size()) order.push_back(p->name);
            out += '?';
            out += std::to_string(n + 1);
            i = end;
            continue;
        }
        out.append(sql.substr(i, next - i));
        i = next;
    }
    return db::Status::Ok();
}

db::Status RunReportQuery(const ReportDefinition& definition,
                          const std::vector<ParameterValue>& values, db::Connection& db,
                          ReportData& data) {
    // Cleared first and filled only after the query succeeds, so any error return leaves `data`
    // empty.
    data = {};
    std::string bound;
    std::vector<std::string> order;
    if (db::Status s = BindNamedParameters(definition.query, definition, bound, order); !s.ok())
        return s;

    db::Translation t = db::TranslateOriginalSql(bound, db.engine());
    if (!t.status.ok()) return t.status;
    // The count is tested first, since statements[0] exists only when there is one. The check
    // reads the translated text, the same text that is run below.
    if (t.statements.size() != 1 || t.statements[0].kind != db::TranslatedStatement::Kind::Sql ||
        !(StartsWithWord(t.statements[0].sql, "select") ||
          StartsWithWord(t.statements[0].sql, "with"))) {
        return db::Status::Error("a report's query must be one SELECT statement");
    }

    // Filled in the sequence of `order`, so params[0] belongs to ?1, params[1] to ?2; skipping a
    // name would shift every later value.
    std::vector<db::SqlValue> params;
    for (const std::string& name : order) {
        const ParameterValue* given = nullptr;
        for (const ParameterValue& v : values)
            if (EqualsIgnoreCase(v.name, name)) given = &v;
        if (!given) return db::Status::Error("the report needs a value for its parameter " + name);
        // The kind of the value given decides how it is bound, not the declared parameter's kind.
        // An empty text is bound as an empty string, not as NULL.
        if (given->kind == ReportParameter::Kind::Date) {
            if (given->date.IsNull()) {
                params.emplace_back(std::monostate{});
            } else {
                params.emplace_back(given->date.ToIso());
            }
        } else {
            params.emplace_back(given->text);
        }
    }

    db::Rows rows;
    if (db::Status s = db.Query(t.statements[0].sql, params, rows); !s.ok()) return s;
    data.columns = std::move(rows.columns);
    data.rows = std::move(rows.rows);
    return db::Status::Ok();
}

}  // namespace cb::report
