// What a test reads in an engine's plan text.
#pragma once

#include <cctype>
#include <string>

namespace cb::test {

// Whether a plan (as EXPLAIN writes it, in any case) sorts the rows of the table under `alias`
// (a Sort node keyed on its columns, in any part of a UNION; an empty alias: any Sort node). A
// Merge Append of parts already in order names the same key and sorts nothing.
inline bool SortsRowsOf(const std::string& plan, const std::string& alias) {
    auto lower = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    const std::string text = lower(plan);
    const std::string key = "sort key: " + lower(alias);
    std::size_t line_start = 0;
    std::string before;
    while (line_start < text.size()) {
        std::size_t end = text.find('\n', line_start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(line_start, end - line_start);
        const std::size_t at = line.find(key);
        const char next = at == std::string::npos || at + key.size() >= line.size()
                              ? '\0'
                              : line[at + key.size()];
        if (at != std::string::npos && (alias.empty() || next == '.' || next == '_') &&
            before.find("merge append") == std::string::npos)
            return true;
        before = line;
        line_start = end + 1;
    }
    return false;
}

}  // namespace cb::test
