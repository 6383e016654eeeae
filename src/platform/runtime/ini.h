// Settings files: entries of sections of INI-style files, named as the module names them
// (".\ca.ini", ".\ap.ini", ".\VZ.INI") and kept in this program's per-user settings folder:
// $CB_SETTINGS_DIR when set, else $XDG_CONFIG_HOME/cashbank, else ~/.config/cashbank. File,
// section and entry names are matched without case. A name that reaches outside the folder is
// refused, so a setting can never write anywhere else.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb {

// The entry's value, blanks around it removed; `default_value` when the file, the section or
// the entry is missing, or the file name is refused.
std::string GetIniEntry(std::string_view file, std::string_view section, std::string_view entry,
                        std::string_view default_value);

// Writes the entry, creating the folder, the file and the section as needed; other lines of
// the file are kept as they were. False, with nothing written, when the name is refused, a
// section, entry or value holds a line break (or the section a bracket, the entry a '='), or
// the file cannot be written.
bool PutIniEntry(std::string_view file, std::string_view section, std::string_view entry,
                 std::string_view value);

// Writes several entries of one section in one replacement of the file: a reader, and the
// file after a crash at any point of the write, has either all of them or none. False, with
// nothing written, under the same conditions as PutIniEntry for any one of them.
bool PutIniEntries(std::string_view file, std::string_view section,
                   const std::vector<std::pair<std::string, std::string>>& entries);

// Tests only: called at each point of a file's replacement ("created", "written", "synced",
// "renamed"); returning true stops the write there as a crash would, leaving what was done.
void SetIniWriteInterruptForTesting(std::function<bool(std::string_view point)> interrupt);

// A warning when the settings folder exists and users other than its owner may write into it
// (they could replace the files with defaults of their choosing); "" when it is private or not
// there yet. Folders this program makes are 0700 whatever the umask.
std::string SettingsFolderWarning();

// The path a settings file name stands for (an existing file of another case is found);
// nullopt when the name is refused or no settings folder can be named.
std::optional<std::filesystem::path> ResolveIniFile(std::string_view file);

}  // namespace cb
