// Settings files: entries of sections of INI-style files, named as the module names them
// (".\ca.ini", ".\ap.ini", ".\VZ.INI") and kept in this program's per-user settings folder:
// $CB_SETTINGS_DIR when set, else $XDG_CONFIG_HOME/cashbank, else ~/.config/cashbank. File,
// section and entry names are matched without case. A name that reaches outside the folder is
// refused, so a setting can never write anywhere else.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The path a settings file name stands for (an existing file of another case is found);
// nullopt when the name is refused or no settings folder can be named.
std::optional<std::filesystem::path> ResolveIniFile(std::string_view file);

}  // namespace cb
