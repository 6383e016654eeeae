// The host's settings: command line over environment over defaults, and the values refused.
#include "host/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace cb::host {
namespace {

// Stands in for the process environment. The map moves into the returned function, so the pointers
// it gives stay valid only as long as that function object lives.
EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        // A missing name gives null, as getenv does, but a name with an empty value gives a
        // pointer to an empty string. The last case below relies on that difference.
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

TEST(HostSettings, CommandLineOverEnvironmentOverDefaults) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string database;
        Language language;
        int port;
    };
    // The database path comes from --database, then CB_DATABASE, then XDG_DATA_HOME, then HOME
    // with .local/share. With none of them, as in the case of the language by name, it is the bare
    // cashbank.db. In the case where the command line wins, port 0 must replace 9000, so a given 0
    // is not taken for a missing option.
    const Case cases[] = {
        {"defaults: the per-user data folder",
         {{"HOME", "/home/ana"}},
         {},
         "/home/ana/.local/share/cashbank/cashbank.db",
         Language::English,
         0},
        {"XDG data folder first",
         {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/data"}},
         {},
         "/data/cashbank/cashbank.db",
         Language::English,
         0},
        {"environment",
         {{"CB_DATABASE", "/tmp/a.db"}, {"CB_LANGUAGE", "id"}, {"CB_PORT", "65535"}},
         {},
         "/tmp/a.db",
         Language::Indonesian,
         65535},
        {"language by name, any case",
         {{"CB_LANGUAGE", "Indonesian"}},
         {},
         "cashbank.db",
         Language::Indonesian,
         0},
        {"command line wins",
         {{"CB_DATABASE", "/tmp/a.db"}, {"CB_LANGUAGE", "id"}, {"CB_PORT", "9000"}},
         {"--database", "/tmp/b.db", "--language", "en", "--port", "0"},
         "/tmp/b.db",
         Language::English,
         0},
        {"an empty variable counts as unset",
         {{"CB_DATABASE", ""}, {"HOME", "/h"}},
         {},
         "/h/.local/share/cashbank/cashbank.db",
         Language::English,
         0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto s = ReadHostSettings(c.args, Env(c.env), &error);
        // Stops the test at the first refused case, because the lines below dereference the
        // result.
        ASSERT_TRUE(s.has_value()) << c.what << ": " << error;
        EXPECT_EQ(s->database.string(), c.database) << c.what;
        EXPECT_EQ(s->language, c.language) << c.what;
        EXPECT_EQ(s->port, c.port) << c.what;
    }
}

TEST(HostSettings, RefusesWhatItCannotUse) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        // Only a part of the message is compared, so its wording around that part may change.
        const char* error_part;
    };
    // The ports try one past the largest, one below the smallest, and digits followed by a letter,
    // since the whole text must be a number. CB_PORT=http shows that an environment value is
    // checked like an option and not quietly replaced by the default.
    const Case cases[] = {
        {{}, {"--colour", "red"}, "Unknown option --colour"},
        {{}, {"--port"}, "needs a value"},
        {{}, {"--port", "65536"}, "0 to 65535"},
        {{}, {"--port", "-1"}, "0 to 65535"},
        {{}, {"--port", "80x"}, "0 to 65535"},
        {{{"CB_PORT", "http"}}, {}, "0 to 65535"},
        {{}, {"--language", "fr"}, "en (English) or id (Indonesian)"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refusal has two sides, both checked: no settings come back, and the error text names
        // the cause.
        EXPECT_FALSE(ReadHostSettings(c.args, Env(c.env), &error).has_value()) << c.error_part;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace cb::host
