// The report folder and its index.
#include "platform/report/report_files.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/runtime/file_stamp.h"
#include "platform/runtime/text.h"

namespace cb::report {
namespace {

std::mutex directory_mutex;
std::atomic<std::uint64_t> directory_changes{0};  // SetReportsDirectory calls so far
std::string& DirectoryOverride() {
    static std::string directory;
    return directory;
}

bool SafeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/';
}

// The folder as text: the index's path is built at every caption question, and a path object
// parses itself into its parts, which a text joined with "/" does not.
std::string ReportsDirectoryText() {
    {
        std::lock_guard lock(directory_mutex);
        if (!DirectoryOverride().empty()) return DirectoryOverride();
    }
    if (const char* env = std::getenv("CB_REPORTS_DIR"); env && *env) return env;
    return std::string(CB_SOURCE_DIR) + "/resources/reports";
}

}  // namespace

std::filesystem::path ReportsDirectory() {
    return ReportsDirectoryText();
}

void SetReportsDirectory(std::string directory) {
    std::lock_guard lock(directory_mutex);
    DirectoryOverride() = std::move(directory);
    ++directory_changes;
}

std::optional<std::filesystem::path> ResolveReportFile(std::string_view name) {
    name = Trim(name);
    if (name.empty() || name.front() == '/' || name.back() == '/') return std::nullopt;
    for (char c : name)
        if (!SafeChar(c)) return std::nullopt;
    // Every part of the path must be a name: no "..", no ".", no empty part ("a//b").
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        start = slash + 1;
    }
    return ReportsDirectory() / std::filesystem::path(std::string(name));
}

namespace {

using SharedIndex = std::shared_ptr<const std::vector<ReportIndexEntry>>;

// The index of the thread's ReportIndexReadOnce, with the file it was read from.
struct KeptIndex {
    int holds = 0;
    std::uint64_t folder = 0;  // directory_changes when it was read
    SharedIndex index;
};
thread_local KeptIndex kept_index;

SharedIndex ParseIndex(const std::string& text) {
    nlohmann::json root = nlohmann::json::parse(text);
    const nlohmann::json& reports = root.at("reports");
    auto index = std::make_shared<std::vector<ReportIndexEntry>>();
    for (const nlohmann::json& r : reports) {
        for (const auto& [key, value] : r.items()) {
            if (key != "id" && key != "file" && key != "label")
                throw std::runtime_error("unknown key \"" + key + "\"");
        }
        ReportIndexEntry e;
        e.id = r.at("id").get<std::string>();
        e.file = r.value("file", std::string());
        e.label = r.value("label", std::string());
        if (Trim(e.id).empty()) throw std::runtime_error("an entry without an identifier");
        index->push_back(std::move(e));
    }
    return index;
}

SharedIndex ReadIndexFile(const std::string& path, std::string* error) {
    // Every voucher list asks its print buttons' captions as it opens. The file seldom
    // changes: while its stamp vouches for it, the index read last is taken without reading
    // the file; otherwise the file is read, and the same text as last read (from the same
    // path) still gives the index parsed from it. A failure is not kept.
    static std::mutex last_mutex;
    static std::string last_path;
    static FileStamp last_stamp;
    static std::string last_text;
    static SharedIndex last_index;
    const std::optional<FileStamp> stamp = StampFile(path);
    if (stamp) {
        std::lock_guard lock(last_mutex);
        if (last_index && last_path == path && StillTheSame(last_stamp, *stamp)) return last_index;
    }
    std::string text;
    if (!stamp || !ReadWholeFile(path, text)) {
        if (error) *error = "no report index " + path;
        return nullptr;
    }
    {
        std::lock_guard lock(last_mutex);
        if (last_index && last_path == path && last_text == text) {
            last_stamp = *stamp;
            return last_index;
        }
    }
    try {
        SharedIndex index = ParseIndex(text);
        std::lock_guard lock(last_mutex);
        last_path = path;
        last_stamp = *stamp;
        last_text = std::move(text);
        last_index = index;
        return index;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return nullptr;
    }
}

}  // namespace

ReportIndexReadOnce::ReportIndexReadOnce() {
    ++kept_index.holds;
}

ReportIndexReadOnce::~ReportIndexReadOnce() {
    if (--kept_index.holds == 0) kept_index.index.reset();
}

std::shared_ptr<const std::vector<ReportIndexEntry>> SharedReportIndex(std::string* error) {
    // Within one hold the index read first answers, while the folder was not moved.
    const std::uint64_t folder = directory_changes.load();
    if (kept_index.holds > 0 && kept_index.index && kept_index.folder == folder)
        return kept_index.index;
    std::string path = ReportsDirectoryText();
    path += "/report_index.json";
    if (kept_index.holds == 0) return ReadIndexFile(path, error);
    kept_index.index = ReadIndexFile(path, error);
    kept_index.folder = folder;
    return kept_index.index;
}

std::optional<std::vector<ReportIndexEntry>> ReadReportIndex(std::string* error) {
    const SharedIndex index = SharedReportIndex(error);
    if (!index) return std::nullopt;
    return *index;
}

std::optional<std::string> ReportLabel(std::string_view id) {
    const SharedIndex index = SharedReportIndex(nullptr);
    if (!index) return std::nullopt;
    const ReportIndexEntry* entry = FindReport(*index, id);
    return entry ? entry->label : std::string();
}

const ReportIndexEntry* FindReport(const std::vector<ReportIndexEntry>& index,
                                   std::string_view id) {
    id = Trim(id);
    for (const ReportIndexEntry& e : index)
        if (EqualsIgnoreCase(Trim(e.id), id)) return &e;
    return nullptr;
}

}  // namespace cb::report
