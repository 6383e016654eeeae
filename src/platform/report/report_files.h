// Where report files live and which report an identifier names. The folder is $CB_REPORTS_DIR
// when set, else the source tree's resources/reports (tests give one of their own). Its index,
// report_index.json, is the table the database's report functions read: per identifier the
// report file and the caption of its print button. A file name from the index (or from anyone
// else) is only ever resolved inside the folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::report {

std::filesystem::path ReportsDirectory();
// Tests and the host point the engine at another folder; "" restores the default.
void SetReportsDirectory(std::string directory);

// The name as a path inside the folder; nullopt for a name that could reach outside it or is
// not a plain relative name of letters, digits, '.', '_', '-' and '/' ("..", "/etc", "a\\b").
std::optional<std::filesystem::path> ResolveReportFile(std::string_view name);

struct ReportIndexEntry {
    std::string id;     // "2010015", "2000001R"
    std::string file;   // report file inside the folder; "" = the identifier has no report
    std::string label;  // caption of the print button; "" = none
};

// The index of the folder; nullopt with the reason when it is missing or broken. The index
// read last answers while the file's stamp vouches for it (file_stamp.h); a file changed on
// disk is read again.
std::optional<std::vector<ReportIndexEntry>> ReadReportIndex(std::string* error);
// The same without a copy of its own (nullptr for nullopt): what the report functions ask,
// once per caption of an opening.
std::shared_ptr<const std::vector<ReportIndexEntry>> SharedReportIndex(std::string* error);

// While one is alive on a thread, that thread reads the index file once: its later questions
// take the index read first (a failure is not kept: the next question reads again). A window
// asks its print captions one question each as it opens; one of these over them asks for the
// index once per opening, and a caption changed on disk shows at the next opening.
class ReportIndexReadOnce {
  public:
    ReportIndexReadOnce();
    ~ReportIndexReadOnce();
    ReportIndexReadOnce(const ReportIndexReadOnce&) = delete;
    ReportIndexReadOnce& operator=(const ReportIndexReadOnce&) = delete;
};

// The caption of an identifier's print button (QY_LabelReportID's answer) from the index as
// SharedReportIndex gives it, without a statement: a window asks two as it opens, and while the
// index file is unchanged the index read last answers without reading the file. nullopt when
// the index cannot be read (the caller asks the database's function, which reports why).
std::optional<std::string> ReportLabel(std::string_view id);

// The entry of an identifier as the module sends it (blank-padded to 32 characters; blanks
// around and the case of letters do not count); nullptr when none.
const ReportIndexEntry* FindReport(const std::vector<ReportIndexEntry>& index, std::string_view id);

}  // namespace cb::report
