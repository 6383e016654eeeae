// Settings files in the per-user folder. A write rewrites the file through a temporary file
// and a rename, so a reader never sees half a file; one lock keeps this process's threads from
// losing each other's entries.
#include "platform/runtime/ini.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/runtime/text.h"

namespace cb {

namespace {

namespace fs = std::filesystem;

std::mutex ini_mutex;

std::optional<fs::path> SettingsFolder() {
    if (const char* dir = std::getenv("CB_SETTINGS_DIR"); dir && *dir) return fs::path(dir);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "cashbank";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "cashbank";
    return std::nullopt;
}

// The bare file name of ".\ca.ini" or "ca.ini"; nullopt for anything with a folder in it.
std::optional<std::string> BareName(std::string_view file) {
    if (file.size() >= 2 && file[0] == '.' && (file[1] == '\\' || file[1] == '/'))
        file.remove_prefix(2);
    if (file.empty()) return std::nullopt;
    if (file.find_first_of("/\\:") != std::string_view::npos) return std::nullopt;
    if (file.find("..") != std::string_view::npos || file == ".") return std::nullopt;
    if (file.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(file);
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "[Name]" gives Name; nullopt for a line that is not a section header.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// "name = value" gives name and value; nullopt for comments and lines without '='.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

bool WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return false;
    fs::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const auto& line : lines) out << line << '\n';
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::optional<fs::path> ResolveIniFile(std::string_view file) {
    const auto name = BareName(file);
    const auto folder = SettingsFolder();
    if (!name || !folder) return std::nullopt;
    // Names are written in any case by the module (".\VZ.INI"): an existing file of another
    // case is the same file.
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string existing = it->path().filename().string();
        if (NameEquals(existing, *name)) return it->path();
    }
    return *folder / *name;
}

std::string GetIniEntry(std::string_view file, std::string_view section, std::string_view entry,
                        std::string_view default_value) {
    std::lock_guard lock(ini_mutex);
    const auto path = ResolveIniFile(file);
    if (!path) return std::string(default_value);
    bool in_section = false;
    for (const auto& line : ReadLines(*path)) {
        if (auto s = SectionOf(line)) {
            in_section = NameEquals(*s, Trim(section));
            continue;
        }
        if (!in_section) continue;
        if (auto e = EntryOf(line); e && NameEquals(e->first, Trim(entry))) {
            return std::string(e->second);
        }
    }
    return std::string(default_value);
}

bool PutIniEntry(std::string_view file, std::string_view section, std::string_view entry,
                 std::string_view value) {
    // 1. Checks: nothing that could add lines or sections of its own, nothing outside the folder.
    section = Trim(section);
    entry = Trim(entry);
    value = Trim(value);
    if (section.empty() || entry.empty()) return false;
    if (HasLineBreak(section) || HasLineBreak(entry) || HasLineBreak(value)) return false;
    if (section.find_first_of("[]") != std::string_view::npos) return false;
    if (entry.find('=') != std::string_view::npos || entry.front() == '[' || entry.front() == ';' ||
        entry.front() == '#') {
        return false;
    }
    std::lock_guard lock(ini_mutex);
    const auto path = ResolveIniFile(file);
    if (!path) return false;
    // 2. Replace the entry where it stands, or add it at the end of its section.
    std::vector<std::string> lines = ReadLines(*path);
    const std::string new_line = std::string(entry) + "=" + std::string(value);
    bool in_section = false;
    std::optional<std::size_t> section_end;  // one past the section's last non-blank line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto s = SectionOf(lines[i])) {
            in_section = NameEquals(*s, section);
            if (in_section) section_end = i + 1;
            continue;
        }
        if (!in_section) continue;
        if (auto e = EntryOf(lines[i]); e && NameEquals(e->first, entry)) {
            lines[i] = new_line;
            return WriteLines(*path, lines);
        }
        if (!Trim(lines[i]).empty()) section_end = i + 1;
    }
    // 3. A new entry: in its section, else in a new section at the end.
    if (section_end) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*section_end), new_line);
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(new_line);
    }
    return WriteLines(*path, lines);
}

}  // namespace cb
