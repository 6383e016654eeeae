/*
 * Turns the environment and the command line into checked settings for the host. Values are first
 * gathered as text, the environment's and then the command line's over them, and only the text
 * that wins is parsed. A bad CB_PORT thus does no harm when --port gives a good one. The
 * environment is reached only through the function passed in, so a caller can supply its own.
 */
#include "host/settings.h"

#include <charconv>
#include <string_view>

namespace cb::host {

namespace {

// Folds only the letters A to Z, whatever the locale, so "EN" and "Indonesian" are accepted. Other
// text, the empty string included, gives nullopt.
std::optional<Language> ParseLanguage(std::string_view text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "en" || lower == "english") return Language::English;
    if (lower == "id" || lower == "indonesian") return Language::Indonesian;
    return std::nullopt;
}

std::optional<int> ParsePort(std::string_view text) {
    int port = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The whole text must be the number: "8080" passes, while "80a" stops early, "+80" and "" do
    // not parse, and "70000" is out of range. 0 is allowed.
    if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

// A variable that is set but empty counts as not set, and so does every variable when no lookup
// function is given.
const char* Lookup(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment ? environment(name) : nullptr;
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

// Only works out the path and creates nothing. With HOME=/home/u and no XDG_DATA_HOME it gives
// /home/u/.local/share/cashbank/cashbank.db; with neither, a name relative to the working
// directory.
std::filesystem::path DefaultDatabasePath(const EnvironmentLookup& environment) {
    std::filesystem::path base;
    if (const char* xdg = Lookup(environment, "XDG_DATA_HOME")) {
        base = xdg;
    } else if (const char* home = Lookup(environment, "HOME")) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return "cashbank.db";
    }
    return base / "cashbank" / "cashbank.db";
}

std::string SettingsUsage() {
    return "Options (each also read from the environment variable named):\n"
           "  --database PATH   the SQLite database file (CB_DATABASE; default: the per-user\n"
           "                    data folder), or a PostgreSQL server as a connection string:\n"
           "                    postgresql://user@host/dbname (password from PGPASSFILE or\n"
           "                    ~/.pgpass, or the server's peer authentication)\n"
           "  --language en|id  the language of the windows (CB_LANGUAGE; default: en)\n"
           "  --port N          the port the browser display listens on at 127.0.0.1\n"
           "                    (CB_PORT; default: any free port)\n";
}

std::optional<HostSettings> ReadHostSettings(const std::vector<std::string>& args,
                                             const EnvironmentLookup& environment,
                                             std::string* error) {
    // Lets each check report and leave in one statement. The caller may pass a null error; on
    // success the string is left untouched.
    auto fail = [&](std::string why) -> std::optional<HostSettings> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };

    // 1. The environment, over the defaults.
    std::optional<std::string> database;
    std::optional<std::string> language;
    std::optional<std::string> port;
    if (const char* v = Lookup(environment, "CB_DATABASE")) database = v;
    if (const char* v = Lookup(environment, "CB_LANGUAGE")) language = v;
    if (const char* v = Lookup(environment, "CB_PORT")) port = v;

    // 2. The command line, over the environment.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        std::optional<std::string>* target = nullptr;
        if (option == "--database")
            target = &database;
        else if (option == "--language")
            target = &language;
        else if (option == "--port")
            target = &port;
        // Names must match exactly, so "--port=80" is unknown. The argument after an option is
        // always taken as its value, and when an option is repeated the last one wins.
        if (target == nullptr) return fail("Unknown option " + option + ".");
        if (i + 1 >= args.size()) return fail("The option " + option + " needs a value.");
        *target = args[++i];
    }

    // 3. Checked values.
    HostSettings settings;
    // An empty --database overrides CB_DATABASE and leads to the default path. A connection string
    // is carried in the path too: it keeps the text as given, but normalising it would reduce the
    // "//" to one slash.
    settings.database = database && !database->empty() ? std::filesystem::path(*database)
                                                       : DefaultDatabasePath(environment);
    // Unlike the database, an empty --language or --port is refused. When neither source gives a
    // value, the default in HostSettings stands.
    if (language) {
        auto parsed = ParseLanguage(*language);
        if (!parsed)
            return fail("The language must be en (English) or id (Indonesian), not \"" + *language +
                        "\".");
        settings.language = *parsed;
    }
    if (port) {
        auto parsed = ParsePort(*port);
        if (!parsed)
            return fail("The port must be a number from 0 to 65535, not \"" + *port + "\".");
        settings.port = *parsed;
    }
    return settings;
}

}  // namespace cb::host
