// The host program's own settings: where the database is, which language the windows speak
// and which port the browser display listens on. Each comes from the command line, else the
// environment, else its default, so the run command works with no settings at all.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cb::host {

enum class Language { English, Indonesian };

struct HostSettings {
    // The SQLite file, or a PostgreSQL connection string (postgresql://...; see
    // db::DatabaseConfigFromSetting), kept as the text given.
    std::filesystem::path database;
    Language language = Language::English;
    int port = 0;  // 0 = any free port (the browser display picks one)
};

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// --database PATH / CB_DATABASE, --language en|id / CB_LANGUAGE, --port N / CB_PORT.
// nullopt (with the reason in `error`) for an unknown option, a missing value, a language
// other than English or Indonesian, or a port outside 0..65535.
std::optional<HostSettings> ReadHostSettings(const std::vector<std::string>& args,
                                             const EnvironmentLookup& environment,
                                             std::string* error);

// The per-user data folder's database: $XDG_DATA_HOME/cashbank/cashbank.db, else
// ~/.local/share/cashbank/cashbank.db, else cashbank.db in the working folder.
std::filesystem::path DefaultDatabasePath(const EnvironmentLookup& environment);

// The options the program accepts, for --help and for the error of a bad option.
std::string SettingsUsage();

}  // namespace cb::host
