// Literal writers for SQL text. Numbers are produced by the standard formatters (no locale,
// so never a decimal comma); text is the only kind that needs escaping.
#include "platform/db/quote.h"

#include <charconv>
#include <cmath>

namespace cb::db {

std::string SqlText(std::string_view text) {
    auto nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string SqlInt(std::int64_t value) {
    return std::to_string(value);
}

std::string SqlDate(Date date) {
    if (date.IsNull()) return "NULL";
    return "'" + date.ToIso() + "'";
}

std::string SqlAmount(Decimal amount) {
    return amount.ToString();
}

std::string SqlReal(double value) {
    if (!std::isfinite(value)) return "NULL";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "NULL";
    return std::string(buffer, end);
}

}  // namespace cb::db
