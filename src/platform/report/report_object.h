// The report object of the global library (CRYSTALREPORT of class CRYSTALRPT in the module's
// terms): one per process, shared by every window. A print resets it, loads a report file,
// logs on, hands over the parameters and shows or prints it (QY_CRPREVIEWPRINT), then resets
// it again, so no report stays loaded between prints.
//
// The log-on values (GLO:DSN, GLO:UID, GLO:PWD) are taken and not kept: the engine reads through
// the program's own connection to its database, so it has no use for them, and a secret that is
// never stored can never be shown, logged or written into a report.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_pdf.h"
#include "platform/report/report_query.h"
#include "platform/runtime/date_time.h"

namespace cb::report {

class CrystalRpt {
  public:
    // Forgets the loaded report, its parameters and the log-on.
    void Reset();
    // Loads the report file named (inside the report folder; see report_files.h): true when it
    // was read and is a valid report. False for an empty name, a name reaching outside the
    // folder, a missing file or a broken definition (LoadError tells why); nothing is loaded then.
    bool Load(std::string_view file);
    // Logs the loaded report on to the database. The values are not kept (see above).
    void LogOn(std::string_view data_source, std::string_view text, std::string_view user,
               std::string_view password);
    // A value for a parameter of the report; a second value for the same name replaces the first.
    void StringParameter(std::string_view name, std::string_view value);
    void DateParameter(std::string_view name, Date date);

    bool Loaded() const;
    bool LoggedOn() const;
    std::string FileName() const;  // as loaded; "" when nothing is
    std::string LoadError() const;
    std::optional<ReportDefinition> Definition() const;
    std::vector<ParameterValue> Parameters() const;

    // Runs the loaded report's query on the calling thread's connection and lays it out as PDF.
    // Error 90 when nothing is loaded, it is not logged on, a parameter it needs has no value,
    // or the query fails.
    db::Status Render(const RenderInfo& info, std::string& pdf) const;

  private:
    void Put(ParameterValue value);

    mutable std::mutex mutex_;
    std::optional<ReportDefinition> definition_;
    std::string file_;
    std::string load_error_;
    bool logged_on_ = false;
    std::vector<ParameterValue> parameters_;
};

// The process's report object (CRYSTALREPORT).
CrystalRpt& CrystalReport();

}  // namespace cb::report
