// The field checks a table declaration gives its columns, which CheckField applies: a value
// that must be a key of another table, a number within a range, a value from a choice list.
// Declared next to the table, once:
//
//     CB_DECLARE_CHECKS(CATRTYPE,
//         ::cb::bruma::FieldCheck::InTable("AppSetID", "QYAPPROVALSET", "AppSetID"),
//         ::cb::bruma::FieldCheck::Choice("Numbering", {"1", "2", "3", "4", "5"}))
//
// A blank text or a 0 passes the checks of a column that may be left empty (the default);
// Required() makes it fail them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/bruma/table_decl.h"

namespace cb::bruma {

struct FieldCheck {
    enum class Kind { InTable, Range, Choice };
    Kind kind = Kind::Choice;
    std::string column;                // the checked column of the declaring table
    std::string table;                 // InTable: the SQL table that must hold the value
    std::string table_column;          // InTable: in this column
    double min = 0, max = 0;           // Range, inclusive
    std::vector<std::string> choices;  // Choice: compared without case or trailing blanks
    bool required = false;             // a blank or 0 fails instead of passing

    static FieldCheck InTable(std::string column, std::string table, std::string table_column);
    static FieldCheck Range(std::string column, double min, double max);
    static FieldCheck Choice(std::string column, std::initializer_list<const char*> choices);
    FieldCheck Required() const;
};

// Registers the checks of a declaration (at start-up; a column the table lacks stops the
// program with a message, as a bad key does).
bool RegisterChecks(const TableDecl& decl, std::vector<FieldCheck> checks);
// The checks of a column of the table (first column 1); an alias shares its base's.
std::vector<FieldCheck> ChecksOf(const TableDecl& decl, int column);

}  // namespace cb::bruma

#define CB_DECLARE_CHECKS(NAME, ...)             \
    inline const bool NAME##_checks_registered = \
        ::cb::bruma::RegisterChecks(NAME##_Record::Decl(), {__VA_ARGS__});
