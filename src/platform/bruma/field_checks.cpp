// The registry of declared field checks, by SQL table (so an alias has its base's checks).
#include "platform/bruma/field_checks.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

// Keeps the checks declared for columns in one process-wide map and hands out those of a single
// column. Checks are built by the small maker functions, tested against the table's declaration
// and then added under its SQL name. Registering and reading both take this mutex; Registry() does
// not, so its callers must hold it.
std::mutex registry_mutex;
std::map<std::string, std::vector<FieldCheck>>& Registry() {
    static std::map<std::string, std::vector<FieldCheck>> registry;
    return registry;
}

}  // namespace

FieldCheck FieldCheck::InTable(std::string column, std::string table, std::string table_column) {
    FieldCheck c;
    c.kind = Kind::InTable;
    c.column = std::move(column);
    c.table = std::move(table);
    c.table_column = std::move(table_column);
    return c;
}

FieldCheck FieldCheck::Range(std::string column, double min, double max) {
    FieldCheck c;
    c.kind = Kind::Range;
    c.column = std::move(column);
    c.min = min;
    c.max = max;
    return c;
}

FieldCheck FieldCheck::Choice(std::string column, std::initializer_list<const char*> choices) {
    FieldCheck c;
    c.kind = Kind::Choice;
    c.column = std::move(column);
    for (const char* choice : choices) c.choices.emplace_back(choice);
    return c;
}

// Changes a copy, so the call can be chained to a maker.
FieldCheck FieldCheck::Required() const {
    FieldCheck c = *this;
    c.required = true;
    return c;
}

bool RegisterChecks(const TableDecl& decl, std::vector<FieldCheck> checks) {
    for (const FieldCheck& c : checks) {
        if (decl.FindColumn(c.column) == nullptr) {
            std::fprintf(stderr, "table declaration: %s check: no column %s\n", decl.name.c_str(),
                         c.column.c_str());
            // A misspelt column stops the program, before any check of the list is added.
            std::abort();
        }
    }
    std::lock_guard lock(registry_mutex);
    auto& list = Registry()[Upper(decl.sql_table)];
    // Appends, so registering twice for one table keeps both lists.
    list.insert(list.end(), checks.begin(), checks.end());
    return true;
}

std::vector<FieldCheck> ChecksOf(const TableDecl& decl, int column) {
    std::vector<FieldCheck> out;
    // Columns count from 1; a number outside the table gives an empty list.
    if (column < 1 || column > static_cast<int>(decl.columns.size())) return out;
    const std::string& name = decl.column(column).name;
    std::lock_guard lock(registry_mutex);
    auto it = Registry().find(Upper(decl.sql_table));
    if (it == Registry().end()) return out;
    for (const FieldCheck& c : it->second) {
        // Copies, so the result stays valid after the lock is released.
        if (NameEquals(c.column, name)) out.push_back(c);
    }
    return out;
}

}  // namespace cb::bruma
