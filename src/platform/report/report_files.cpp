// The report folder and its index.
#include "platform/report/report_files.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/runtime/text.h"

namespace cb::report {
namespace {

std::mutex directory_mutex;
std::string& DirectoryOverride() {
    static std::string directory;
    return directory;
}

bool SafeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/';
}

}  // namespace

std::filesystem::path ReportsDirectory() {
    {
        std::lock_guard lock(directory_mutex);
        if (!DirectoryOverride().empty()) return DirectoryOverride();
    }
    if (const char* env = std::getenv("CB_REPORTS_DIR"); env && *env) return env;
    return std::filesystem::path(CB_SOURCE_DIR) / "resources" / "reports";
}

void SetReportsDirectory(std::string directory) {
    std::lock_guard lock(directory_mutex);
    DirectoryOverride() = std::move(directory);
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
    std::filesystem::path path;
    SharedIndex index;
};
thread_local KeptIndex kept_index;

SharedIndex ReadIndexFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "no report index " + path.string();
        return nullptr;
    }
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = std::move(read).str();
    // Every voucher list asks its print buttons' captions as it opens: the whole file parsed
    // twice was a third of the opening. The file seldom changes: the same text as last read
    // (from the same path) gives the index read from it; any other text is parsed.
    static std::mutex last_mutex;
    static std::filesystem::path last_path;
    static std::string last_text;
    static SharedIndex last_index;
    {
        std::lock_guard lock(last_mutex);
        if (!last_text.empty() && last_path == path && last_text == text) return last_index;
    }
    try {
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
        std::lock_guard lock(last_mutex);
        last_path = path;
        last_text = std::move(text);
        last_index = index;
        return index;
    } catch (const std::exception& e) {
        if (error) *error = path.string() + ": " + e.what();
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
    const std::filesystem::path path = ReportsDirectory() / "report_index.json";
    if (kept_index.holds == 0) return ReadIndexFile(path, error);
    if (!kept_index.index || kept_index.path != path) {
        kept_index.index = ReadIndexFile(path, error);
        kept_index.path = path;
    }
    return kept_index.index;
}

std::optional<std::vector<ReportIndexEntry>> ReadReportIndex(std::string* error) {
    const SharedIndex index = SharedReportIndex(error);
    if (!index) return std::nullopt;
    return *index;
}

const ReportIndexEntry* FindReport(const std::vector<ReportIndexEntry>& index,
                                   std::string_view id) {
    id = Trim(id);
    for (const ReportIndexEntry& e : index)
        if (EqualsIgnoreCase(Trim(e.id), id)) return &e;
    return nullptr;
}

}  // namespace cb::report
