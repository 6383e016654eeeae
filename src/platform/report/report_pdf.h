// Lays a report's rows out on pages and writes them as PDF (libharu). Every page repeats the
// title and the column headers; a group starts with its header line and, when a column is
// totalled, ends with its sums; the grand total closes the report. Nothing here reads the
// database: the rows come from RunReportQuery.
#pragma once

#include <string>

#include "platform/db/connection.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_query.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/value.h"

namespace cb::report {

// When the report was printed, for the page header (a test fixes it).
struct RenderInfo {
    Date printed_date;
    Time printed_time;
};

// The PDF file's bytes in `pdf`; error 90 when a field the definition names is not a column of
// the result, or when the PDF library fails. `pages` (may be null) receives the page count.
db::Status RenderReportPdf(const ReportDefinition& definition, const ReportData& data,
                           const RenderInfo& info, std::string& pdf, int* pages = nullptr);

// A result value read as the column's type (a date from 'YYYY-MM-DD', an amount exactly to
// four places), and the text it prints as under the column's picture, without padding.
Value ReadCell(ColumnType type, const db::SqlValue& value);
std::string CellText(const ReportColumn& column, const Value& value);

// UTF-8 text in the PDF's single-byte encoding (WinAnsi); a character it lacks becomes '?'.
std::string ToWinAnsi(std::string_view utf8);

}  // namespace cb::report
