// Pictures of the four families the module uses: text (sN), numbers (n[sign][fill]width
// [.places]), dates (dN[separator]) and times (tN[separator]). A picture is parsed into a
// small description first, so formatting and reading back agree on one reading of it.
#include "platform/runtime/picture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/runtime/entry_check.h"
#include "platform/runtime/text.h"

namespace cb {

namespace {

// --- Parsing a picture ----------------------------------------------------------------------

using namespace picture_detail;

// Reads a run of digits; false when there is none or it is absurdly long.
bool ReadInt(std::string_view s, std::size_t& i, int& out) {
    const std::size_t start = i;
    out = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        if (i - start >= 4) return false;
        out = out * 10 + (s[i] - '0');
        ++i;
    }
    return i > start;
}

// The separator character a date or time picture names: '-' and '.' stand for themselves,
// '`' for a comma and '_' for a blank.
bool ReadSeparator(std::string_view s, std::size_t& i, char default_separator, char& out) {
    out = default_separator;
    if (i == s.size()) return true;
    switch (s[i]) {
        case '-':
            out = '-';
            break;
        case '.':
            out = '.';
            break;
        case '`':
            out = ',';
            break;
        case '_':
            out = ' ';
            break;
        default:
            return false;
    }
    ++i;
    return true;
}

Picture ParseNumber(std::string_view s) {
    NumberPicture p;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '(')) p.sign = s[i++];
    if (i < s.size() && (s[i] == '0' || s[i] == '_')) p.fill = s[i++];
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        if (!ReadInt(s, i, p.width)) return {};
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!ReadInt(s, i, p.places) || p.places > 18) return {};
    }
    if (p.sign == '(' && i < s.size() && s[i] == ')') ++i;
    if (i != s.size()) return {};
    return p;
}

Picture ParseDate(std::string_view s) {
    using F = DateField;
    std::size_t i = 0;
    if (i < s.size() && s[i] == '0') ++i;  // the zero-fill flag: every field is two digits anyway
    int form = 0;
    if (!ReadInt(s, i, form)) return {};
    DatePicture p;
    bool separated = true;
    switch (form) {
        case 1:
            p.fields = {F::Month, F::Day, F::Year2};
            break;
        case 2:
            p.fields = {F::Month, F::Day, F::Year4};
            break;
        case 5:
            p.fields = {F::Day, F::Month, F::Year2};
            break;
        case 6:
            p.fields = {F::Day, F::Month, F::Year4};
            break;
        case 9:
            p.fields = {F::Year2, F::Month, F::Day};
            break;
        case 10:
            p.fields = {F::Year4, F::Month, F::Day};
            break;
        case 11:
            p.fields = {F::Year2, F::Month, F::Day};
            separated = false;
            break;
        case 12:
            p.fields = {F::Year4, F::Month, F::Day};
            separated = false;
            break;
        case 13:
            p.fields = {F::Month, F::Year2};
            break;
        case 14:
            p.fields = {F::Month, F::Year4};
            break;
        case 15:
            p.fields = {F::Year2, F::Month};
            break;
        case 16:
            p.fields = {F::Year4, F::Month};
            break;
        // The workstation's short date: this program's users write day/month/year.
        case 17:
            p.fields = {F::Day, F::Month, F::Year4};
            break;
        default:
            return {};
    }
    if (!ReadSeparator(s, i, '/', p.separator) || i != s.size()) return {};
    if (!separated) p.separator = 0;
    return p;
}

Picture ParseTime(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '0') ++i;
    int form = 0;
    if (!ReadInt(s, i, form)) return {};
    TimePicture p;
    bool separated = true;
    switch (form) {
        case 1:
            break;
        case 2:
            separated = false;
            break;
        case 3:
            p.twelve_hour = true;
            break;
        case 4:
            p.seconds = true;
            break;
        case 5:
            p.seconds = true;
            separated = false;
            break;
        case 6:
            p.seconds = true;
            p.twelve_hour = true;
            break;
        case 7:
            break;  // the workstation's short time: hours and minutes
        case 8:
            p.seconds = true;
            break;  // its long time
        default:
            return {};
    }
    if (!ReadSeparator(s, i, ':', p.separator) || i != s.size()) return {};
    if (!separated) p.separator = 0;
    return p;
}

Picture Parse(std::string_view picture) {
    if (!picture.empty() && picture.front() == '@') picture.remove_prefix(1);
    if (picture.empty()) return {};
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(picture.front())));
    const std::string_view rest = picture.substr(1);
    switch (kind) {
        case 's': {
            TextPicture p;
            std::size_t i = 0;
            if (!ReadInt(rest, i, p.length) || i != rest.size()) return {};
            return p;
        }
        case 'n':
            return ParseNumber(rest);
        case 'd':
            return ParseDate(rest);
        case 't':
            return ParseTime(rest);
        default:
            return {};
    }
}

// --- Numbers --------------------------------------------------------------------------------

// A number as digits: the sign, the whole part and exactly `places` decimals, in fixed room
// (a double's whole part has up to 309 digits; a picture up to 18 decimals).
struct Digits {
    bool negative = false;
    char whole[320];
    std::size_t whole_len = 0;
    char fraction[20];
    std::size_t fraction_len = 0;
    std::string_view Whole() const { return {whole, whole_len}; }
    std::string_view Fraction() const { return {fraction, fraction_len}; }
};

// Digits of a magnitude, into `to` (room for 20), returning the count. Every value a cell
// shows (an amount's ten-thousandths, a whole number) has a 64-bit magnitude: a division of
// 128 bits per digit cost a call into the compiler's runtime for each.
std::size_t WriteUnsigned(std::uint64_t v, char* to) {
    char tmp[20];
    std::size_t n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v > 0);
    for (std::size_t i = 0; i < n; ++i) to[i] = tmp[n - 1 - i];
    return n;
}

// Never "-0.00": a value that shows as zero shows without its sign.
void DropSignOfZero(Digits& d) {
    if (d.Whole().find_first_not_of('0') == std::string_view::npos &&
        d.Fraction().find_first_not_of('0') == std::string_view::npos) {
        d.negative = false;
    }
}

bool Split(std::string_view fixed, int places, Digits& d) {
    d.negative = false;
    if (!fixed.empty() && fixed.front() == '-') {
        d.negative = true;
        fixed.remove_prefix(1);
    }
    const std::size_t point = fixed.find('.');
    const std::string_view whole = fixed.substr(0, point);
    if (whole.size() > sizeof d.whole) return false;
    whole.copy(d.whole, whole.size());
    d.whole_len = whole.size();
    if (d.whole_len == 0) d.whole[d.whole_len++] = '0';
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : fixed.substr(point + 1);
    d.fraction_len = static_cast<std::size_t>(places);
    for (std::size_t i = 0; i < d.fraction_len; ++i)
        d.fraction[i] = i < fraction.size() ? fraction[i] : '0';
    DropSignOfZero(d);
    return true;
}

// An amount straight from its ten-thousandths: rounded half away from zero to the places
// shown (at most four; more show zeros), without text in between.
bool FromAmount(Decimal a, int places, Digits& d) {
    const int shown = std::min(places, Decimal::kScale);
    static constexpr std::int64_t kStep[] = {10000, 1000, 100, 10, 1};
    const std::int64_t step = kStep[shown];
    // In 64 bits: the remainder is below 10,000, and a rounded quotient (step 10 and more) is
    // far from the range's ends; the magnitude of the smallest amount fits unsigned.
    const std::int64_t raw = a.Raw();
    std::int64_t q = raw / step;
    const std::int64_t r = raw % step;
    if (2 * (r < 0 ? -r : r) >= step) q += raw < 0 ? -1 : 1;
    const bool negative = q < 0;
    const std::uint64_t mag =
        negative ? 0 - static_cast<std::uint64_t>(q) : static_cast<std::uint64_t>(q);
    static constexpr std::uint64_t kUnit[] = {1, 10, 100, 1000, 10000};
    const std::uint64_t unit = kUnit[shown];
    d.negative = negative;
    d.whole_len = WriteUnsigned(mag / unit, d.whole);
    auto frac = static_cast<std::uint64_t>(mag % unit);
    for (int i = shown - 1; i >= 0; --i) {
        d.fraction[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    d.fraction_len = static_cast<std::size_t>(places);
    for (int i = shown; i < places; ++i) d.fraction[i] = '0';
    if (mag == 0) d.negative = false;
    return true;
}

bool FromReal(double r, int places, Digits& d) {
    if (!std::isfinite(r)) return false;
    // Within an amount's range and decimals, round as amounts do (2.675 shows 2.68).
    if (places <= Decimal::kScale) {
        if (auto a = Decimal::TryFromDouble(r)) return FromAmount(*a, places, d);
    }
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, places);
    if (res.ec != std::errc()) return false;
    return Split(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), places, d);
}

bool FromInt(std::int64_t i, int places, Digits& d) {
    d.negative = i < 0;
    const std::uint64_t mag =
        i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    d.whole_len = WriteUnsigned(mag, d.whole);
    d.fraction_len = static_cast<std::size_t>(places);
    for (std::size_t k = 0; k < d.fraction_len; ++k) d.fraction[k] = '0';
    return true;
}

bool NumberDigits(const Value& v, int places, Digits& d) {
    if (const auto* a = std::get_if<Decimal>(&v)) return FromAmount(*a, places, d);
    if (const auto* r = std::get_if<double>(&v)) return FromReal(*r, places, d);
    if (const auto* s = std::get_if<std::string>(&v)) {
        try {
            return FromAmount(ToAmount(*s), places, d);
        } catch (const DecimalError&) {
            return FromReal(ToReal(*s), places, d);
        }
    }
    return FromInt(ToInt(v), places, d);
}

// A number in the picture; `digits` gives its digits to the picture's places. The text is
// written in place over `out` once its length is known (a list's cell keeps its room).
template <class MakeDigits>
void FormatNumberWith(const NumberPicture& p, std::string& out, const MakeDigits& digits) {
    Digits d;
    if (!digits(p.places, d)) {
        out.assign(static_cast<std::size_t>(p.width), '#');
        return;
    }
    // 1. The sign. A picture without one still shows a negative value's minus: hiding it
    //    would show a different amount.
    const std::string_view before = !d.negative ? "" : p.sign == '(' ? "(" : "-";
    const std::string_view after = d.negative && p.sign == '(' ? ")" : "";
    const std::size_t decimals = p.places > 0 ? 1 + d.fraction_len : 0;
    // 2. The whole part: zero-filled to the width, plain for a blank fill, else grouped.
    const bool grouped = p.fill == 0;
    const std::size_t whole = d.whole_len + (grouped ? (d.whole_len - 1) / 3 : 0);
    std::size_t zeros = 0;
    if (p.fill == '0' && p.width > 0) {
        const int room = p.width - static_cast<int>(before.size() + after.size() + decimals);
        if (static_cast<int>(whole) < room) zeros = static_cast<std::size_t>(room) - whole;
    }
    const std::size_t length = before.size() + zeros + whole + decimals + after.size();
    // 3. Right-aligned in the width; what does not fit shows as '#'s.
    if (p.width > 0 && static_cast<int>(length) > p.width) {
        out.assign(static_cast<std::size_t>(p.width), '#');
        return;
    }
    const std::size_t blanks = p.width > 0 ? static_cast<std::size_t>(p.width) - length : 0;
    out.resize(blanks + length);
    char* o = out.data();
    o = std::fill_n(o, blanks, ' ');
    o = std::copy(before.begin(), before.end(), o);
    o = std::fill_n(o, zeros, '0');
    for (std::size_t i = 0; i < d.whole_len; ++i) {
        if (grouped && i > 0 && (d.whole_len - i) % 3 == 0) *o++ = ',';
        *o++ = d.whole[i];
    }
    if (p.places > 0) {
        *o++ = '.';
        o = std::copy_n(d.fraction, d.fraction_len, o);
    }
    std::copy(after.begin(), after.end(), o);
}

void FormatNumber(const Value& v, const NumberPicture& p, std::string& out) {
    FormatNumberWith(p, out, [&](int places, Digits& d) { return NumberDigits(v, places, d); });
}

// Why typed text is not a number of the picture; the reader tells which, so the user is told
// what to mend.
enum class NumberFault { None, NotNumber, Grouping, Negative, TooLarge };

// Commas group the whole part in threes from the right ("1,234,567"); anything else ("1,5",
// "12,34", ",5", "1,,000") would be read as another number than the one meant, so it is refused.
bool GroupedInThrees(std::string_view whole) {
    if (whole.find(',') == std::string_view::npos) return true;
    std::size_t group = 0;
    bool first = true;
    for (char c : whole) {
        if (c == ',') {
            if (group == 0 || (first ? group > 3 : group != 3)) return false;
            first = false;
            group = 0;
        } else {
            ++group;
        }
    }
    return group == 3;
}

std::optional<Value> ReadNumber(std::string_view text, const NumberPicture& p,
                                NumberFault* fault = nullptr) {
    auto refuse = [&](NumberFault why) -> std::optional<Value> {
        if (fault) *fault = why;
        return std::nullopt;
    };
    std::string_view t = Trim(text);
    // 1. The sign: a leading minus or parentheses; an unsigned picture takes neither.
    bool negative = false;
    if (!t.empty() && t.front() == '-') {
        negative = true;
        t = Trim(t.substr(1));
    } else if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        negative = true;
        t = Trim(t.substr(1, t.size() - 2));
    }
    // 2. Digits, thousands commas in the whole part, and decimals for a picture that has them.
    std::string plain;
    bool point = false;
    std::size_t whole_end = t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ',' && !point) continue;
        if (c == '.' && !point && p.places > 0) {
            point = true;
            whole_end = i;
            plain += c;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) return refuse(NumberFault::NotNumber);
        plain += c;
    }
    if (point && plain.size() == 1) return refuse(NumberFault::NotNumber);  // a lone point
    if (negative && plain.empty()) return refuse(NumberFault::NotNumber);   // a lone sign
    if (!GroupedInThrees(t.substr(0, whole_end))) return refuse(NumberFault::Grouping);
    if (negative && p.sign == 0) return refuse(NumberFault::Negative);
    if (negative) plain.insert(0, "-");
    // 3. An amount for a picture with decimals (keeping all four), else a whole number.
    if (p.places > 0) {
        auto a = Decimal::TryParse(plain);
        if (!a) return refuse(NumberFault::TooLarge);
        return Value(*a);
    }
    if (plain.empty()) return Value(std::int64_t{0});
    std::int64_t i = 0;
    auto res = std::from_chars(plain.data(), plain.data() + plain.size(), i);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size())
        return refuse(NumberFault::TooLarge);
    return Value(i);
}

// --- Dates and times --------------------------------------------------------------------------

void AppendPadded(std::string& out, int v, int digits) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    const auto n = static_cast<int>(res.ptr - buf);
    if (n < digits) out.append(static_cast<std::size_t>(digits - n), '0');
    out.append(buf, res.ptr);
}

void FormatDay(Date d, const DatePicture& p, std::string& out);

void FormatDate(const Value& v, const DatePicture& p, std::string& out) {
    out.clear();
    Date d;
    try {
        d = ToDate(v);
    } catch (const std::out_of_range&) {
        return;
    }
    FormatDay(d, p, out);
}

void FormatDay(Date d, const DatePicture& p, std::string& out) {
    out.clear();
    if (d.IsNull()) return;
    // A year of 0 to 9999: the fields are the digits of the day's ISO text (one calendar
    // reckoning, no number written twice), copied over `out` at once. Other years (a day
    // number far outside the calendar) are written field by field as before.
    std::string iso;  // "yyyy-mm-dd", held in the string itself
    d.AppendIso(iso);
    if (iso.size() == 10 && iso.find('-') == 4 && p.fields.size() <= 3) {
        char buf[16];
        char* o = buf;
        for (std::size_t i = 0; i < p.fields.size(); ++i) {
            if (i > 0 && p.separator) *o++ = p.separator;
            switch (p.fields[i]) {
                case DateField::Day:
                    o = std::copy_n(iso.data() + 8, 2, o);
                    break;
                case DateField::Month:
                    o = std::copy_n(iso.data() + 5, 2, o);
                    break;
                case DateField::Year2:
                    o = std::copy_n(iso.data() + 2, 2, o);
                    break;
                case DateField::Year4:
                    o = std::copy_n(iso.data(), 4, o);
                    break;
            }
        }
        out.assign(buf, o);
        return;
    }
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        if (i > 0 && p.separator) out += p.separator;
        switch (p.fields[i]) {
            case DateField::Day:
                AppendPadded(out, d.Day(), 2);
                break;
            case DateField::Month:
                AppendPadded(out, d.Month(), 2);
                break;
            case DateField::Year2:
                AppendPadded(out, d.Year() % 100, 2);
                break;
            case DateField::Year4:
                AppendPadded(out, d.Year(), 4);
                break;
        }
    }
}

// A two-digit year is taken in the century window that ends 20 years after today.
int FullYear(int yy) {
    const int today = Date::Today().Year();
    const int limit = today + 20;
    int year = limit / 100 * 100 + yy;
    if (year > limit) year -= 100;
    return year;
}

// Splits text into `count` numeric fields: at the separator, or by the given widths when the
// form has none. Day and month may be typed with one digit when separated.
bool SplitFields(std::string_view t, char separator, const std::vector<int>& widths,
                 std::vector<int>& out) {
    out.clear();
    std::size_t pos = 0;
    for (std::size_t f = 0; f < widths.size(); ++f) {
        std::size_t end;
        if (separator) {
            end = f + 1 < widths.size() ? t.find(separator, pos) : t.size();
            if (end == std::string_view::npos) return false;
            const std::size_t len = end - pos;
            if (len == 0 || static_cast<int>(len) > widths[f]) return false;
            if (widths[f] == 4 && len != 4) return false;  // a four-digit year is typed whole
        } else {
            end = pos + static_cast<std::size_t>(widths[f]);
            if (end > t.size()) return false;
        }
        int v = 0;
        for (std::size_t i = pos; i < end; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
            v = v * 10 + (t[i] - '0');
        }
        out.push_back(v);
        pos = separator ? end + 1 : end;
    }
    return separator ? pos == t.size() + 1 : pos == t.size();
}

std::optional<Value> ReadDate(std::string_view text, const DatePicture& p) {
    const std::string_view t = Trim(text);
    if (t.empty()) return Value(Date());
    std::vector<int> widths;
    for (DateField f : p.fields) widths.push_back(f == DateField::Year4 ? 4 : 2);
    std::vector<int> values;
    if (!SplitFields(t, p.separator, widths, values)) return std::nullopt;
    int year = 0, month = 0, day = 1;
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        switch (p.fields[i]) {
            case DateField::Day:
                day = values[i];
                break;
            case DateField::Month:
                month = values[i];
                break;
            case DateField::Year2:
                year = FullYear(values[i]);
                break;
            case DateField::Year4:
                year = values[i];
                break;
        }
    }
    auto d = Date::TryFromYmd(year, month, day);
    if (!d) return std::nullopt;
    return Value(*d);
}

void FormatClock(Time t, const TimePicture& p, std::string& out);

void FormatTime(const Value& v, const TimePicture& p, std::string& out) {
    out.clear();
    Time t;
    try {
        t = ToTime(v);
    } catch (const std::out_of_range&) {
        return;
    }
    FormatClock(t, p, out);
}

void FormatClock(Time t, const TimePicture& p, std::string& out) {
    out.clear();
    if (t.IsNull()) return;
    int hour = t.Hour();
    if (p.twelve_hour) hour = hour % 12 == 0 ? 12 : hour % 12;
    AppendPadded(out, hour, p.twelve_hour ? 1 : 2);
    if (p.separator) out += p.separator;
    AppendPadded(out, t.Minute(), 2);
    if (p.seconds) {
        if (p.separator) out += p.separator;
        AppendPadded(out, t.Second(), 2);
    }
    if (p.twelve_hour) out += t.Hour() < 12 ? "AM" : "PM";
}

std::optional<Value> ReadTime(std::string_view text, const TimePicture& p) {
    std::string_view t = Trim(text);
    if (t.empty()) return Value(Time());
    int add_hours = -1;  // -1: a 24-hour clock
    if (p.twelve_hour && t.size() >= 2) {
        std::string suffix{
            static_cast<char>(std::toupper(static_cast<unsigned char>(t[t.size() - 2]))),
            static_cast<char>(std::toupper(static_cast<unsigned char>(t.back())))};
        if (suffix == "AM" || suffix == "PM") {
            add_hours = suffix == "PM" ? 12 : 0;
            t = Trim(t.substr(0, t.size() - 2));
        }
    }
    std::vector<int> values;
    // Separated forms take hours and minutes with or without the seconds.
    const bool ok =
        SplitFields(t, p.separator, p.seconds ? std::vector<int>{2, 2, 2} : std::vector<int>{2, 2},
                    values) ||
        (p.separator && p.seconds && SplitFields(t, p.separator, {2, 2}, values)) ||
        (p.separator && !p.seconds && SplitFields(t, p.separator, {2, 2, 2}, values));
    if (!ok) return std::nullopt;
    int hour = values[0];
    if (add_hours >= 0) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + add_hours;
    }
    auto time = Time::TryFromHms(hour, values[1], values.size() > 2 ? values[2] : 0);
    if (!time) return std::nullopt;
    return Value(*time);
}

// --- Text ---------------------------------------------------------------------------------

// Cut to at most `length` characters, as the fields count them.
std::string_view Cut(std::string_view s, int length) {
    return Utf8Prefix(s, static_cast<std::size_t>(std::max(length, 0)));
}

// The value's plain text; a text is taken as it is, without a copy in between.
void PlainText(const Value& v, std::string& out) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        out.assign(*s);
    } else {
        TextInto(v, out);
    }
}

// A text in a text picture: a text of no more bytes than the picture's characters fits whole
// (a character is at least a byte), so only a longer one is counted.
void CutInto(std::string_view s, const TextPicture& t, std::string& out) {
    if (s.size() <= static_cast<std::size_t>(std::max(t.length, 0))) {
        out.assign(s);
    } else {
        out.assign(Cut(s, t.length));
    }
}

void Format(const Value& v, const Picture& p, std::string& out) {
    if (const auto* t = std::get_if<TextPicture>(&p)) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            CutInto(*s, *t, out);
        } else {
            const std::string text = ToText(v);
            out.assign(Cut(text, t->length));
        }
        return;
    }
    if (const auto* n = std::get_if<NumberPicture>(&p)) return FormatNumber(v, *n, out);
    if (const auto* d = std::get_if<DatePicture>(&p)) return FormatDate(v, *d, out);
    if (const auto* t = std::get_if<TimePicture>(&p)) return FormatTime(v, *t, out);
    PlainText(v, out);
}

}  // namespace

ParsedPicture::ParsedPicture(std::string_view picture) : picture_(Parse(picture)) {}

void ParsedPicture::Format(const Value& v, std::string& out) const {
    cb::Format(v, picture_, out);
}

void ParsedPicture::FormatInt(std::int64_t v, std::string& out) const {
    if (const auto* n = std::get_if<NumberPicture>(&picture_)) {
        return FormatNumberWith(*n, out,
                                [&](int places, Digits& d) { return FromInt(v, places, d); });
    }
    if (std::holds_alternative<std::monostate>(picture_)) {
        char buf[24];
        out.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        return;
    }
    if (const auto* t = std::get_if<TextPicture>(&picture_)) {
        // A flag or a count in a text column ("@s1"): its digits, one character each.
        char buf[24];
        CutInto(std::string_view(buf, static_cast<std::size_t>(
                                          std::to_chars(buf, buf + sizeof buf, v).ptr - buf)),
                *t, out);
        return;
    }
    cb::Format(Value(v), picture_, out);
}

void ParsedPicture::FormatAmount(Decimal v, std::string& out) const {
    if (const auto* n = std::get_if<NumberPicture>(&picture_)) {
        return FormatNumberWith(*n, out,
                                [&](int places, Digits& d) { return FromAmount(v, places, d); });
    }
    if (std::holds_alternative<std::monostate>(picture_)) {
        out.clear();
        v.AppendTo(out);
        return;
    }
    if (const auto* t = std::get_if<TextPicture>(&picture_)) {
        out.clear();
        v.AppendTo(out);  // digits, a sign and a point: one character each
        out.resize(std::min(out.size(), static_cast<std::size_t>(std::max(t->length, 0))));
        return;
    }
    cb::Format(Value(v), picture_, out);
}

void ParsedPicture::FormatReal(double v, std::string& out) const {
    if (const auto* n = std::get_if<NumberPicture>(&picture_)) {
        return FormatNumberWith(*n, out,
                                [&](int places, Digits& d) { return FromReal(v, places, d); });
    }
    cb::Format(Value(v), picture_, out);
}

void ParsedPicture::FormatDay(Date v, std::string& out) const {
    if (const auto* d = std::get_if<DatePicture>(&picture_)) return cb::FormatDay(v, *d, out);
    if (std::holds_alternative<std::monostate>(picture_)) {
        out.clear();
        v.AppendIso(out);
        return;
    }
    if (const auto* t = std::get_if<TextPicture>(&picture_)) {
        out.clear();
        v.AppendIso(out);
        out.resize(std::min(out.size(), static_cast<std::size_t>(std::max(t->length, 0))));
        return;
    }
    cb::Format(Value(v), picture_, out);
}

void ParsedPicture::FormatClock(Time v, std::string& out) const {
    if (const auto* t = std::get_if<TimePicture>(&picture_)) return cb::FormatClock(v, *t, out);
    cb::Format(Value(v), picture_, out);
}

void ParsedPicture::FormatText(std::string_view text, std::string& out) const {
    if (const auto* t = std::get_if<picture_detail::TextPicture>(&picture_)) {
        CutInto(text, *t, out);
    } else if (std::holds_alternative<std::monostate>(picture_)) {
        out.assign(text);
    } else {
        cb::Format(Value(std::string(text)), picture_,
                   out);  // a text shown as a number, date or time
    }
}

std::string FormatPicture(const Value& v, std::string_view picture) {
    std::string out;
    Format(v, Parse(picture), out);
    return out;
}

std::optional<Value> ReadPicture(std::string_view text, std::string_view picture) {
    const Picture p = Parse(picture);
    if (const auto* t = std::get_if<TextPicture>(&p)) {
        const std::string_view s = Clip(text);
        if (Utf8Length(s) > static_cast<std::size_t>(t->length)) return std::nullopt;  // characters
        return Value(std::string(s));
    }
    if (const auto* n = std::get_if<NumberPicture>(&p)) return ReadNumber(text, *n);
    if (const auto* d = std::get_if<DatePicture>(&p)) return ReadDate(text, *d);
    if (const auto* t = std::get_if<TimePicture>(&p)) return ReadTime(text, *t);
    // No picture: the text as it is. An unknown picture cannot be read back.
    std::string_view bare = picture;
    if (!bare.empty() && bare.front() == '@') bare.remove_prefix(1);
    if (bare.empty()) return Value(std::string(text));
    return std::nullopt;
}

}  // namespace cb

namespace cb {
namespace {

using namespace picture_detail;

std::string Decimals(int places) {
    return "at most " + std::to_string(places) + (places == 1 ? " decimal" : " decimals");
}

std::string NumberWords(const NumberPicture& p) {
    std::string words = p.places > 0 ? "a number" : "a whole number";
    if (p.sign == 0) words += " of 0 or more";
    if (p.places > 0) words += std::string(p.sign == 0 ? ", with " : " with ") + Decimals(p.places);
    return words;
}

std::string DateWords(const DatePicture& p) {
    std::string form;
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        if (i > 0 && p.separator) form += p.separator;
        switch (p.fields[i]) {
            case DateField::Day:
                form += "dd";
                break;
            case DateField::Month:
                form += "mm";
                break;
            case DateField::Year2:
                form += "yy";
                break;
            case DateField::Year4:
                form += "yyyy";
                break;
        }
    }
    return "a date as " + form;
}

std::string TimeWords(const TimePicture& p) {
    std::string form = p.twelve_hour ? "h" : "hh";
    if (p.separator) form += p.separator;
    form += "mm";
    if (p.seconds) {
        if (p.separator) form += p.separator;
        form += "ss";
    }
    if (p.twelve_hour) form += " with AM or PM";
    return "a time as " + form;
}

}  // namespace

std::string ExpectedInput(std::string_view picture) {
    const Picture p = Parse(picture);
    if (const auto* t = std::get_if<TextPicture>(&p))
        return "a text of at most " + std::to_string(t->length) +
               (t->length == 1 ? " character" : " characters");
    if (const auto* n = std::get_if<NumberPicture>(&p)) return NumberWords(*n);
    if (const auto* d = std::get_if<DatePicture>(&p)) return DateWords(*d);
    if (const auto* t = std::get_if<TimePicture>(&p)) return TimeWords(*t);
    return "";
}

std::string PictureRefusal(std::string_view text, std::string_view picture) {
    const Picture p = Parse(picture);
    if (const auto* n = std::get_if<NumberPicture>(&p)) {
        NumberFault fault = NumberFault::None;
        if (ReadNumber(text, *n, &fault)) return "";
        const std::string type = "Type " + NumberWords(*n) + ".";
        switch (fault) {
            case NumberFault::Grouping:
                return "A comma groups the digits in threes (1,500); decimals follow a point "
                       "(1.5). " +
                       type;
            case NumberFault::Negative:
                return "A negative number is not taken here. " + type;
            case NumberFault::TooLarge:
                return "The number is too large. " + type;
            default:
                return "This is not " + NumberWords(*n) + ".";
        }
    }
    if (ReadPicture(text, picture)) return "";
    if (std::holds_alternative<DatePicture>(p))
        return "This is not a date. Type " + ExpectedInput(picture) + ".";
    if (std::holds_alternative<TimePicture>(p))
        return "This is not a time. Type " + ExpectedInput(picture) + ".";
    if (const auto* t = std::get_if<TextPicture>(&p)) {
        const std::string_view s = Clip(text);
        const std::size_t has = Utf8Length(s);
        return "At most " + std::to_string(t->length) +
               (t->length == 1 ? " character fits" : " characters fit") + " here; the text has " +
               std::to_string(has) + ".";
    }
    return "This entry takes no typed text.";
}

}  // namespace cb
