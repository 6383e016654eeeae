// A report definition: what one report file under resources/reports says. A report is a title,
// the parameters it takes, one SQL query (in the module's own dialect) whose parameters are
// bound by name, the columns it prints with their pictures, optional groups and totals. The
// reader is strict: an unknown key, a column without a field, a parameter named twice is an
// error that names the place, so a broken file never prints a half-right report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::report {

// How a result value is read before its picture formats it.
enum class ColumnType { Text, Int, Amount, Real, Date, Time };

struct ReportColumn {
    std::string field;   // a column of the query's result (case does not count)
    std::string header;  // printed above the column
    ColumnType type = ColumnType::Text;
    std::string picture;  // runtime picture ("@s10", "@n-25.2", "@d6-"); "" = plain text
    int width = 80;       // in points (1/72 inch); the text is cut to fit
    bool right = false;   // right-aligned (numbers are by default)
    bool total = false;   // summed in group footers and the grand total (Int, Amount, Real)
    // Summed apart for each value of this result column ("CurrencyID"): amounts in several
    // currencies are never added up; a footer gives one total a currency. "" = one sum.
    std::string total_by;
    // A running balance (an amount column): `field` gives the starting value, read on the
    // report's first row and again on the first row of every group; each row then adds its
    // `plus` column and takes away its `minus` one, and the cell shows the balance after it.
    struct Running {
        std::string plus, minus;  // result columns
    };
    std::optional<Running> running;
};

struct ReportParameter {
    enum class Kind { Text, Date };
    std::string name;  // ":Name" in the query; the name PrintReport passes (case does not count)
    Kind kind = Kind::Text;
};

// Rows whose group field changes start a new group: a header "Label: value" and, when some
// column is totalled, a footer with the group's sums. The query orders the rows. Sums of
// amounts in several currencies mean nothing: such a report groups by currency first and
// switches the footers above that level (and the grand total) off.
struct ReportGroup {
    std::string field;
    std::string label;
    bool totals = true;  // false: no footer (a level whose sums would mix what must not mix)
};

struct ReportDefinition {
    std::string title;
    bool landscape = false;
    std::vector<ReportParameter> parameters;
    std::string query;
    std::vector<ReportColumn> columns;
    std::vector<ReportGroup> groups;
    bool grand_total = true;  // the sums of the whole report, when a column is totalled

    bool HasTotals() const;
    const ReportParameter* FindParameter(std::string_view name) const;
};

// The definition in a report file's text; nullopt with the reason (naming `where`, the file).
std::optional<ReportDefinition> ParseReportDefinition(std::string_view text, std::string_view where,
                                                      std::string* error);

}  // namespace cb::report
