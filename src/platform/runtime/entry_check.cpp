// The checks typed text passes on its way into a use variable, in the order a person would
// want them explained: text that is not text at all, characters no entry takes (typed text
// only), then the length, then the picture's reading.
#include "platform/runtime/entry_check.h"

#include <atomic>
#include <cctype>
#include <cstdint>

#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace cb {

namespace {

bool Continues(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The first control character `text` holds that the entry does not take; 0 when none. Tab
// is always allowed (it is typed into descriptions pasted from elsewhere), new lines only
// in a multi-line entry, NUL never.
char32_t RefusedControl(std::string_view text, bool multiline) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') continue;
        if (multiline && (c == '\n' || c == '\r')) continue;
        if (c < 0x20 || c == 0x7F) return c == 0 ? U'\uFFFF' : c;
        // U+0080..U+009F, the second set of control characters: C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return 0x80 + (next - 0x80);
        }
    }
    return 0;
}

char PictureKind(std::string_view picture) {
    if (!picture.empty() && picture.front() == '@') picture.remove_prefix(1);
    return picture.empty()
               ? 0
               : static_cast<char>(std::tolower(static_cast<unsigned char>(picture[0])));
}

std::atomic<StoredAmountRule> stored_amount_rule{nullptr};

// A picture with decimals reads an amount.
bool AmountPicture(std::string_view picture) {
    return PictureKind(picture) == 'n' && picture.find('.') != std::string_view::npos;
}

// Typed text that is written as a number (sign, digits, thousands commas, one point) but
// whose value lies past what an amount holds.
bool PastTheAmountRange(std::string_view text) {
    std::string plain;
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '(' || c == ')') continue;
        if (c == '-' && plain.empty()) {
            plain += c;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
        plain += c;
    }
    if (plain.find_first_of("0123456789") == std::string::npos) return false;
    if (plain.find('.') != plain.rfind('.')) return false;
    return !Decimal::TryParse(plain).has_value();
}

// All four decimals, thousands separated by commas: -922,337,203,685,477.5808.
std::string Grouped(Decimal amount) {
    std::string text = amount.ToFixed(Decimal::kScale);
    std::size_t end = text.find('.');
    const std::size_t first = text.front() == '-' ? 1 : 0;
    while (end > first + 3) {
        end -= 3;
        text.insert(end, ",");
    }
    return text;
}

std::string TooLong(std::size_t limit, std::size_t has) {
    return "At most " + std::to_string(limit) +
           (limit == 1 ? " character fits" : " characters fit") + " here; the text has " +
           std::to_string(has) + ".";
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!Continues(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Continues(static_cast<unsigned char>(text[i]))) continue;
        if (chars == n) return text.substr(0, i);
        ++chars;
    }
    return text;
}

bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, code = c & 0x07;
        } else {
            return false;  // a continuation byte first, an overlong lead (C0, C1) or F5..FF
        }
        if (text.size() - i <= static_cast<std::size_t>(extra)) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if (!Continues(next)) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string TypedTextRefusal(std::string_view text, bool multiline) {
    // 1. Text at all: the stored encoding is UTF-8.
    if (!ValidUtf8(text)) return "The text holds bytes that are not characters.";
    // 2. Characters an entry does not take.
    if (const char32_t control = RefusedControl(text, multiline)) {
        if (control == U'\uFFFF') return "The text holds a NUL character, which no entry takes.";
        return multiline ? "The text holds a control character; only tab and new lines are taken."
                         : "The text holds a control character; only tab is taken.";
    }
    return "";
}

std::string EntryRefusal(std::string_view text, const EntryRules& rules) {
    // 3. The length, in characters: the picture's, then the variable's. Trailing blanks do
    // not count, as the fields drop them.
    const std::size_t length = Utf8Length(Clip(text));
    const char kind = PictureKind(rules.picture);
    if (kind == 's') {
        std::string_view digits = rules.picture;
        if (!digits.empty() && digits.front() == '@') digits.remove_prefix(1);
        digits.remove_prefix(1);
        std::size_t limit = 0;
        bool number = !digits.empty();
        for (char d : digits) {
            if (!std::isdigit(static_cast<unsigned char>(d)))
                number = false;
            else
                limit = limit * 10 + static_cast<std::size_t>(d - '0');
        }
        if (number && length > limit) return TooLong(limit, length);
    }
    if (rules.size > 0 && length > static_cast<std::size_t>(rules.size))
        return TooLong(static_cast<std::size_t>(rules.size), length);
    // 4. The picture's reading, told as what the entry takes; an amount within the range of
    // amounts and of the database.
    if (rules.picture.empty()) return "";
    const bool amount = AmountPicture(rules.picture);
    const auto read = ReadPicture(text, rules.picture);
    if (!read && amount && PastTheAmountRange(text)) {
        return "An amount lies between " + Grouped(Decimal::FromRaw(INT64_MIN)) + " and " +
               Grouped(Decimal::FromRaw(INT64_MAX)) + "; this one is outside.";
    }
    if (!read) return PictureRefusal(text, rules.picture);
    if (amount) {
        if (const auto* value = std::get_if<Decimal>(&*read)) {
            if (const StoredAmountRule rule = stored_amount_rule.load()) {
                if (std::string refusal = rule(*value); !refusal.empty()) return refusal;
            }
        }
    }
    return "";
}

void SetStoredAmountRule(StoredAmountRule rule) {
    stored_amount_rule.store(rule);
}

}  // namespace cb
