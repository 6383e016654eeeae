// The shared report object. Its state is guarded by a mutex so that prints on two threads (the
// reconciliation workspace starts threads) never tear it; what one print loads, the other's
// reset may still take away, as with the one report object the module was written for.
#include "platform/report/report_object.h"

#include <fstream>
#include <sstream>

#include "platform/report/report_files.h"
#include "platform/runtime/text.h"

namespace cb::report {

// Clears the load error together with the report, so LoadError gives "" after a reset. One lock
// covers all the fields, so another thread never sees a report without its name or a log-on
// without a report.
void CrystalRpt::Reset() {
    std::lock_guard lock(mutex_);
    definition_.reset();
    file_.clear();
    load_error_.clear();
    logged_on_ = false;
    parameters_.clear();
}

// Reading and parsing work on locals, outside the lock; only the finished result goes into the
// shared state. A failed load also drops the report that was held before.
bool CrystalRpt::Load(std::string_view file) {
    std::optional<ReportDefinition> definition;
    std::string error;
    std::string name(Trim(file));
    if (name.empty()) {
        error = "no report file";
    } else if (auto path = ResolveReportFile(name); !path) {
        error = "report file name \"" + name + "\" is not allowed";
    } else if (std::ifstream in(*path, std::ios::binary); !in) {
        error = "no report file " + path->string();
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        definition = ParseReportDefinition(text.str(), name, &error);
    }
    std::lock_guard lock(mutex_);
    definition_ = std::move(definition);
    // Tests the member, as the local was moved from one line above.
    file_ = definition_ ? name : std::string();
    load_error_ = definition_ ? std::string() : error;
    // Log-on and parameters belong to one load, so LogOn and the parameter calls must come after
    // Load.
    logged_on_ = false;
    parameters_.clear();
    return definition_.has_value();
}

// Without a loaded report the log-on does not take, and Render then refuses.
void CrystalRpt::LogOn(std::string_view, std::string_view, std::string_view, std::string_view) {
    std::lock_guard lock(mutex_);
    logged_on_ = definition_.has_value();
}

void CrystalRpt::Put(ParameterValue value) {
    std::lock_guard lock(mutex_);
    // Names match without regard to case: "Branch" then "BRANCH" leaves one entry, in the old
    // place but with the new spelling and value.
    for (ParameterValue& p : parameters_) {
        if (EqualsIgnoreCase(p.name, value.name)) {
            p = std::move(value);
            return;
        }
    }
    parameters_.push_back(std::move(value));
}

void CrystalRpt::StringParameter(std::string_view name, std::string_view value) {
    ParameterValue p;
    p.name = name;
    p.kind = ReportParameter::Kind::Text;
    p.text = value;
    Put(std::move(p));
}

void CrystalRpt::DateParameter(std::string_view name, Date date) {
    ParameterValue p;
    p.name = name;
    p.kind = ReportParameter::Kind::Date;
    p.date = date;
    Put(std::move(p));
}

bool CrystalRpt::Loaded() const {
    std::lock_guard lock(mutex_);
    return definition_.has_value();
}

bool CrystalRpt::LoggedOn() const {
    std::lock_guard lock(mutex_);
    return logged_on_;
}

std::string CrystalRpt::FileName() const {
    std::lock_guard lock(mutex_);
    return file_;
}

std::string CrystalRpt::LoadError() const {
    std::lock_guard lock(mutex_);
    return load_error_;
}

// Hands out a copy, which stays valid when another thread resets the report.
std::optional<ReportDefinition> CrystalRpt::Definition() const {
    std::lock_guard lock(mutex_);
    return definition_;
}

std::vector<ParameterValue> CrystalRpt::Parameters() const {
    std::lock_guard lock(mutex_);
    return parameters_;
}

db::Status CrystalRpt::Render(const RenderInfo& info, std::string& pdf) const {
    pdf.clear();
    std::optional<ReportDefinition> definition;
    std::vector<ParameterValue> parameters;
    {
        // Copies are taken under the lock and used after it, so a slow query blocks nobody and a
        // reset during it cannot pull the definition away.
        std::lock_guard lock(mutex_);
        if (!definition_) return db::Status::Error("no report is loaded");
        if (!logged_on_) return db::Status::Error("the report is not logged on to the database");
        definition = definition_;
        parameters = parameters_;
    }
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (!db) return status;
    ReportData data;
    if (status = RunReportQuery(*definition, parameters, *db, data); !status.ok()) return status;
    return RenderReportPdf(*definition, data, info, pdf);
}

CrystalRpt& CrystalReport() {
    // Built at the first call; the language makes that happen once even when two threads arrive
    // together.
    static CrystalRpt report;
    return report;
}

}  // namespace cb::report
