// Literal and name writers for SQL text. Numbers are produced by the standard formatters (no
// locale, so never a decimal comma); text and names are the only kinds that need escaping.
#include "platform/db/quote.h"

#include <charconv>
#include <cmath>

namespace cb::db {

namespace {

// The text between two `quote`s, each `quote` inside doubled: SQL's one escape for both.
void AppendEnclosed(std::string& out, std::string_view text, char quote) {
    out.push_back(quote);
    for (char c : text) {
        if (c == quote) out.push_back(quote);
        out.push_back(c);
    }
    out.push_back(quote);
}

std::string Enclosed(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendEnclosed(out, text, quote);
    return out;
}

}  // namespace

std::string SqlText(std::string_view text) {
    auto nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return Enclosed(text, '\'');
}

std::string SqlIdentifier(std::string_view name) {
    return Enclosed(name, '"');
}

void AppendSqlIdentifier(std::string& out, std::string_view name) {
    AppendEnclosed(out, name, '"');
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
