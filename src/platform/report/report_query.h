// The query of a report: its ":Name" parameters become bound parameters of the engine (never
// text pasted into the statement), the text goes through the dialect translator, and the one
// statement runs as a query on the caller's connection. A report reads; anything but a single
// SELECT is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/report/report_definition.h"
#include "platform/runtime/date_time.h"

namespace cb::report {

// A value handed to the report for one of its parameters.
struct ParameterValue {
    std::string name;
    ReportParameter::Kind kind = ReportParameter::Kind::Text;
    std::string text;  // Kind::Text
    Date date;         // Kind::Date; no date binds NULL
};

struct ReportData {
    std::vector<std::string> columns;
    std::vector<std::vector<db::SqlValue>> rows;
};

// Replaces every ":Name" outside literals, quoted names and comments by "?n", n numbering the
// distinct names in order of first use; `order` receives the names in that order. Error 90
// for a name the definition does not declare.
db::Status BindNamedParameters(std::string_view sql, const ReportDefinition& definition,
                               std::string& out, std::vector<std::string>& order);

// Runs the report's query with the values given (matched to the declared parameters by name,
// case not counting; the last value given for a name wins). A parameter the query uses and no
// value was given for is an error that names it.
db::Status RunReportQuery(const ReportDefinition& definition,
                          const std::vector<ParameterValue>& values, db::Connection& db,
                          ReportData& data);

}  // namespace cb::report
