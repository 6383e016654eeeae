// Settings files in the per-user folder. A write replaces the whole file through a temporary
// file and a rename, so a reader, or the file after a crash, never has half a change; one lock
// keeps this process's threads from losing each other's entries.
#include "platform/runtime/ini.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/runtime/process.h"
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

std::function<bool(std::string_view)> write_interrupt;

bool Interrupted(std::string_view point) {
    return write_interrupt && write_interrupt(point);
}

// Temporary files of a settings file are "<name>.tmp<pid>[.<random>]"; one whose process is
// gone was left by a crash and goes at the next save.
void RemoveLeftovers(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        const bool ours = pid == ProcessId();
        const bool gone = ProcessGone(pid);
        // A temporary file of this process is never in use here: the lock is held.
        if (ours || gone) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folders of a settings file that do not exist yet, made private to the user (0700,
// whatever the umask): the defaults name the user's accounts and banks. A folder that is there
// already is left as its owner set it (the start warns when others can write it).
bool MakePrivateFolders(const fs::path& folder) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700);  // mkdir's mode passed through the umask
        } else if (errno != EEXIST) {
            return false;
        }
    }
    std::error_code ec;
    return fs::is_directory(folder, ec);
}

// The new file is written whole to a temporary file of its own name, made durable and then
// renamed over the old one: the rename is the one step that makes every change at once.
bool WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    if (!MakePrivateFolders(path.parent_path())) return false;
    RemoveLeftovers(path);
    std::string temp = path.string() + ".tmp" + std::to_string(::getpid()) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // a fresh name, created exclusively, mode 0600
    if (fd < 0) return false;
    auto fail = [&] {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (Interrupted("created")) return false;
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    // Half of the text first: a crash in the middle of writing leaves a part of a file.
    const std::size_t half = text.size() / 2;
    if (!WriteAll(fd, std::string_view(text).substr(0, half))) return fail();
    if (Interrupted("half written")) return false;
    if (!WriteAll(fd, std::string_view(text).substr(half))) return fail();
    if (Interrupted("written")) return false;
    if (::fsync(fd) != 0) return fail();
    if (Interrupted("synced")) return false;
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (Interrupted("renamed")) return false;
    // The folder's entry made durable too, so the rename survives a power loss.
    if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

std::string SettingsFolderWarning() {
    const auto folder = SettingsFolder();
    if (!folder) return "";
    struct stat st {};
    if (::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return "";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "The settings folder " + folder->string() +
           " can be written by other users of this machine (mode " + mode +
           "): they could change your defaults. chmod 700 " + folder->string() +
           " keeps it to you.";
}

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

namespace {

// The checks of one entry: nothing that could add lines or sections of its own.
bool EntryAllowed(std::string_view entry, std::string_view value) {
    if (entry.empty() || HasLineBreak(entry) || HasLineBreak(value)) return false;
    return !(entry.find('=') != std::string_view::npos || entry.front() == '[' ||
             entry.front() == ';' || entry.front() == '#');
}

// Sets the entry in the lines: replaced where it stands, or added at the end of its section,
// else in a new section at the end.
void SetEntry(std::vector<std::string>& lines, std::string_view section, std::string_view entry,
              std::string_view value) {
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
            return;
        }
        if (!Trim(lines[i]).empty()) section_end = i + 1;
    }
    if (section_end) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*section_end), new_line);
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(new_line);
    }
}

}  // namespace

bool PutIniEntry(std::string_view file, std::string_view section, std::string_view entry,
                 std::string_view value) {
    return PutIniEntries(file, section, {{std::string(entry), std::string(value)}});
}

bool PutIniEntries(std::string_view file, std::string_view section,
                   const std::vector<std::pair<std::string, std::string>>& entries) {
    // 1. Checks, all before anything is written; nothing outside the folder.
    section = Trim(section);
    if (section.empty() || HasLineBreak(section) ||
        section.find_first_of("[]") != std::string_view::npos) {
        return false;
    }
    for (const auto& [entry, value] : entries) {
        if (!EntryAllowed(Trim(entry), Trim(value))) return false;
    }
    std::lock_guard lock(ini_mutex);
    const auto path = ResolveIniFile(file);
    if (!path) return false;
    // 2. Every entry set in the lines, then the file replaced once.
    std::vector<std::string> lines = ReadLines(*path);
    for (const auto& [entry, value] : entries) SetEntry(lines, section, Trim(entry), Trim(value));
    return WriteLines(*path, lines);
}

void SetIniWriteInterruptForTesting(std::function<bool(std::string_view point)> interrupt) {
    std::lock_guard lock(ini_mutex);
    write_interrupt = std::move(interrupt);
}

}  // namespace cb
