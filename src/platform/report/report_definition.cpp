// Reads report files. The format is JSON so that a report reads as a short, plain description
// (see docs/reports.md); every key is checked so a misspelt one fails loudly.
#include "platform/report/report_definition.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/runtime/text.h"

namespace cb::report {
namespace {

using json = nlohmann::json;

// Thrown at the first fault by the readers below and caught in ParseReportDefinition, which hands
// `message` on unchanged. The message therefore has to name its place itself, and each throw puts
// `where` or `at` in front. It does not derive from std::exception, so it needs its own catch.
struct ReadError {
    std::string message;
};

// Runs before an object's fields are read. Keys are compared exactly, so "Title" is refused where
// "title" is allowed. A new key has to join the caller's list as well as be read, or files that
// use it fail.
void CheckKeys(const json& object, std::initializer_list<const char*> allowed,
               const std::string& where) {
    if (!object.is_object()) throw ReadError{where + ": expected an object"};
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) throw ReadError{where + ": unknown key \"" + key + "\""};
    }
}

// An absent optional key and "" give the same result. `required` asks only that the key be there:
// "" passes, so callers that need some text test for it themselves. A null is not a text and
// fails.
std::string Text(const json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) throw ReadError{where + ": \"" + key + "\" is missing"};
        return {};
    }
    if (!it->is_string()) throw ReadError{where + ": \"" + key + "\" must be a text"};
    return it->get<std::string>();
}

// `otherwise` stands in only for an absent key; 0, 1 or "true" in the file is an error.
bool Flag(const json& object, const char* key, const std::string& where, bool otherwise) {
    auto it = object.find(key);
    if (it == object.end()) return otherwise;
    if (!it->is_boolean()) throw ReadError{where + ": \"" + key + "\" must be true or false"};
    return it->get<bool>();
}

// The query may be one text or a list of lines, joined by line breaks, for readability.
std::string Query(const json& object, const std::string& where) {
    auto it = object.find("query");
    if (it == object.end()) throw ReadError{where + ": \"query\" is missing"};
    if (it->is_string()) return it->get<std::string>();
    if (!it->is_array()) throw ReadError{where + ": \"query\" must be a text or a list of texts"};
    std::string sql;
    for (const json& line : *it) {
        if (!line.is_string()) throw ReadError{where + ": every line of \"query\" must be a text"};
        // The break keeps the last word of one line from running into the next. It is added only
        // once there is text, so leading empty lines vanish: ["", "SELECT 1", "", "FROM t"] gives
        // "SELECT 1", an empty line, "FROM t".
        if (!sql.empty()) sql += '\n';
        sql += line.get<std::string>();
    }
    return sql;
}

// An absent "type" arrives here as "" and means text. Names match in lower case only.
ColumnType ReadType(const std::string& name, const std::string& where) {
    if (name.empty() || name == "text") return ColumnType::Text;
    if (name == "int") return ColumnType::Int;
    if (name == "amount") return ColumnType::Amount;
    if (name == "real") return ColumnType::Real;
    if (name == "date") return ColumnType::Date;
    if (name == "time") return ColumnType::Time;
    throw ReadError{where + ": unknown type \"" + name + "\""};
}

ReportColumn ReadColumn(const json& c, const std::string& where) {
    CheckKeys(
        c, {"field", "header", "type", "picture", "width", "align", "total", "total_by", "running"},
        where);
    ReportColumn col;
    col.field = Text(c, "field", where, true);
    if (Trim(col.field).empty()) throw ReadError{where + ": \"field\" is empty"};
    col.header = Text(c, "header", where, false);
    col.type = ReadType(Text(c, "type", where, false), where);
    col.picture = Text(c, "picture", where, false);
    if (c.contains("width")) {
        // The integer test comes first, so get<int> is never asked of a text or a list. Both
        // bounds are allowed; 72.5 and "72" are refused. Without the key the struct's default
        // width stays.
        if (!c["width"].is_number_integer() || c["width"].get<int>() < 10 ||
            c["width"].get<int>() > 800)
            throw ReadError{where + ": \"width\" must be a whole number of points, 10 to 800"};
        col.width = c["width"].get<int>();
    }
    // Decides both the default alignment and whether the column may be totalled, so the type must
    // be read before either.
    bool numeric = col.type == ColumnType::Int || col.type == ColumnType::Amount ||
                   col.type == ColumnType::Real;
    std::string align = Text(c, "align", where, false);
    if (align.empty()) {
        col.right = numeric;
    } else if (align == "left" || align == "right") {
        col.right = align == "right";
    } else {
        throw ReadError{where + ": \"align\" must be \"left\" or \"right\""};
    }
    col.total = Flag(c, "total", where, false);
    if (col.total && !numeric)
        throw ReadError{where + ": only int, amount and real columns can be totalled"};
    // Trimmed before the test below, so a blank "total_by" counts as none and does not demand
    // "total".
    col.total_by = Trim(Text(c, "total_by", where, false));
    if (!col.total_by.empty() && !col.total)
        throw ReadError{where + ": \"total_by\" needs \"total\": true"};
    if (c.contains("running")) {
        const json& r = c["running"];
        const std::string at = where + " running";
        if (!r.is_object()) throw ReadError{at + ": must be an object"};
        CheckKeys(r, {"plus", "minus"}, at);
        // Text insists that both keys are there; the test below also refuses names that are blank
        // once trimmed.
        ReportColumn::Running running{std::string(Trim(Text(r, "plus", at, true))),
                                      std::string(Trim(Text(r, "minus", at, true)))};
        if (running.plus.empty() || running.minus.empty())
            throw ReadError{at + ": \"plus\" and \"minus\" name result columns"};
        // The type defaults to text, so a running column must say "type": "amount" itself.
        if (col.type != ColumnType::Amount)
            throw ReadError{where + ": a running balance is an amount column"};
        // Each cell already carries the rows before it: from 100, adding 10 and then 5 shows 110
        // and 115, and their sum, 225, is no balance.
        if (col.total) throw ReadError{where + ": a running balance is not totalled"};
        col.running = running;
    }
    return col;
}

// The first fault ends the reading, and the throw drops the half-filled definition, so a caller
// gets a complete one or none.
ReportDefinition Read(const json& root, const std::string& where) {
    CheckKeys(root,
              {"title", "orientation", "parameters", "query", "columns", "groups", "grand_total"},
              where);
    ReportDefinition d;
    d.title = Text(root, "title", where, true);
    std::string orientation = Text(root, "orientation", where, false);
    if (orientation == "landscape") {
        d.landscape = true;
    } else if (!orientation.empty() && orientation != "portrait") {
        throw ReadError{where + ": \"orientation\" must be \"portrait\" or \"landscape\""};
    }
    if (root.contains("parameters")) {
        const json& ps = root["parameters"];
        if (!ps.is_array()) throw ReadError{where + ": \"parameters\" must be a list"};
        for (std::size_t i = 0; i < ps.size(); ++i) {
            // Places count from 1: the second entry is reported as "parameter 2".
            std::string at = where + " parameter " + std::to_string(i + 1);
            CheckKeys(ps[i], {"name", "type"}, at);
            ReportParameter p;
            p.name = Text(ps[i], "name", at, true);
            if (p.name.empty()) throw ReadError{at + ": \"name\" is empty"};
            // Plain ASCII ranges, whatever the locale: an accented letter is refused, as are
            // spaces and hyphens.
            for (char ch : p.name) {
                bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                          (ch >= '0' && ch <= '9') || ch == '_';
                if (!ok) throw ReadError{at + ": a name is letters, digits and _"};
            }
            std::string type = Text(ps[i], "type", at, false);
            if (type == "date") {
                p.kind = ReportParameter::Kind::Date;
            } else if (!type.empty() && type != "text") {
                throw ReadError{at + ": \"type\" must be \"text\" or \"date\""};
            }
            // Looked up before `p` is added, so it cannot match itself. Case is ignored: "From"
            // and "FROM" clash.
            if (d.FindParameter(p.name))
                throw ReadError{at + ": \"" + p.name + "\" is named twice"};
            d.parameters.push_back(std::move(p));
        }
    }
    d.query = Query(root, where);
    // Also catches an empty list and one of blank lines. The SQL itself is not examined here.
    if (Trim(d.query).empty()) throw ReadError{where + ": \"query\" is empty"};
    // `contains` must come first: on a const json, operator[] with a missing key is undefined
    // behaviour.
    if (!root.contains("columns") || !root["columns"].is_array() || root["columns"].empty())
        throw ReadError{where + ": \"columns\" must be a list of at least one column"};
    const json& cs = root["columns"];
    for (std::size_t i = 0; i < cs.size(); ++i)
        d.columns.push_back(ReadColumn(cs[i], where + " column " + std::to_string(i + 1)));
    if (root.contains("groups")) {
        const json& gs = root["groups"];
        if (!gs.is_array()) throw ReadError{where + ": \"groups\" must be a list"};
        for (std::size_t i = 0; i < gs.size(); ++i) {
            std::string at = where + " group " + std::to_string(i + 1);
            CheckKeys(gs[i], {"field", "label", "totals"}, at);
            ReportGroup g;
            g.field = Text(gs[i], "field", at, true);
            g.label = Text(gs[i], "label", at, false);
            // Footers are on unless switched off, the reverse of a column's "total".
            g.totals = Flag(gs[i], "totals", at, true);
            d.groups.push_back(std::move(g));
        }
    }
    // Stays true even when no column is totalled, so it says nothing by itself about there being
    // sums; HasTotals tells that.
    d.grand_total = Flag(root, "grand_total", where, true);
    return d;
}

}  // namespace

bool ReportDefinition::HasTotals() const {
    for (const ReportColumn& c : columns)
        if (c.total) return true;
    return false;
}

// The pointer leads into `parameters` and is good only until that vector changes or the definition
// goes.
const ReportParameter* ReportDefinition::FindParameter(std::string_view name) const {
    for (const ReportParameter& p : parameters)
        if (EqualsIgnoreCase(p.name, name)) return &p;
    return nullptr;
}

// `error` may be null and is left alone on success.
std::optional<ReportDefinition> ParseReportDefinition(std::string_view text, std::string_view where,
                                                      std::string* error) {
    std::string at(where);
    try {
        return Read(json::parse(text), at);
    } catch (const ReadError& e) {
        // This message already begins with the place; the JSON library's below does not, so `at`
        // is added there.
        if (error) *error = e.message;
    } catch (const json::exception& e) {
        if (error) *error = at + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace cb::report
