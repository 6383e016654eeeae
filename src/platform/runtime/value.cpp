// Conversions between the kinds of runtime value. Text met where a number is wanted is read
// the runtime's way (leading blanks skipped, the longest numeric prefix, else 0), so a control
// holding "12 pcs" reads as 12 and an empty one as 0. Amounts never pass through a double
// unless the value already was one; a number too large for its target is reported
// (DecimalError for amounts, std::out_of_range for whole numbers), never wrapped.
#include "platform/runtime/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace cb {

namespace {

// Inherits the call operators of the lambdas it is built from, so std::visit picks the one whose
// parameter fits the alternative held. A kind with no lambda of its own is not always a compile
// error: without the int64_t one, a whole number could convert to double and go there.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} deduce its closure types, which cannot be written out by hand.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The numeric prefix of a text: optional sign, digits, optional point and decimals. Empty
// when the text does not start (after blanks) with a number.
std::string_view NumericPrefix(std::string_view text) {
    // The result is a view into `text`, sign included and blanks left out: "  -12.5kg" gives
    // "-12.5". It lives only as long as the caller's text.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t decimals = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++decimals;
        // The point counts only with a digit on at least one side of it: "12." and ".5" are taken
        // whole, while "." and "-." end up empty. A second point ends the number, so "1.2.3" gives
        // "1.2".
        if (digits + decimals > 0) {
            i = j;
            digits += decimals;
        }
    }
    // A sign alone is no number. Callers test for the empty result before they call front().
    if (digits == 0) return {};
    return text.substr(start, i - start);
}

std::int64_t IntFromText(std::string_view text) {
    std::string_view num = NumericPrefix(text);
    if (num.empty()) return 0;
    const bool negative = num.front() == '-';
    if (num.front() == '-' || num.front() == '+') num.remove_prefix(1);
    // Whole part only: decimals are dropped (towards zero), as for any real made whole.
    __int128 v = 0;
    // The sign is already gone, so what is left is digits and at most one point. ".5" stops at
    // once and gives 0.
    for (char c : num) {
        if (c == '.') break;
        v = v * 10 + (c - '0');
        // Tested after each digit, so v is at most 2^63 before the next multiplication and cannot
        // overflow 128 bits however long the text is. The limit is one above the int64_t maximum
        // because the sign is not applied yet: "-9223372036854775808" must get through.
        if (v > static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1) {
            throw std::out_of_range("number out of range: " + std::string(text));
        }
    }
    if (negative) v = -v;
    // Catches the one value the loop lets through too far: 9223372036854775808 without a minus
    // sign.
    if (v > std::numeric_limits<std::int64_t>::max()) {
        throw std::out_of_range("number out of range: " + std::string(text));
    }
    return static_cast<std::int64_t>(v);
}

std::int64_t IntFromReal(double d) {
    // NaN compares false with everything, so it would slip past the range test below and make the
    // cast undefined.
    if (std::isnan(d)) return 0;
    const double t = std::trunc(d);
    // 2^63 is exact in a double; the largest whole double below it fits.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) {
        throw std::out_of_range("number out of range");
    }
    return static_cast<std::int64_t>(t);
}

double RealFromText(std::string_view text) {
    std::string_view num = NumericPrefix(text);
    if (num.empty()) return 0;
    // std::from_chars accepts a minus sign but no plus; with "+5" it would fail and leave d at 0.
    if (num.front() == '+') num.remove_prefix(1);
    double d = 0;
    // On a result out of range from_chars leaves d untouched, so such a text reads as 0 and
    // nothing is thrown.
    std::from_chars(num.data(), num.data() + num.size(), d);
    return d;
}

std::string RealToText(double d) {
    char buf[64];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double: 0.1 gives "0.1", not a long row of decimals.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

}  // namespace

// An empty value and an empty text both give "", so the two cannot be told apart afterwards. Each
// kind handled here has its counterpart in TextInto, and the two must stay in step.
std::string ToText(const Value& v) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](std::int64_t i) { return std::to_string(i); },
                          [](double d) { return RealToText(d); },
                          [](Decimal a) { return a.ToString(); },
                          [](const std::string& s) { return s; },
                          [](Date d) { return d.ToIso(); },
                          [](Time t) { return t.ToHms(); },
                      },
                      v);
}

void TextInto(const Value& v, std::string& out) {
    // `out` must not be the string held in `v`: it would be emptied here before it is read.
    out.clear();
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](std::int64_t i) {
                       // The longest int64_t, "-9223372036854775808", takes 20 characters, so
                       // to_chars cannot run out of room and its error code needs no test.
                       char buf[24];
                       out.append(buf, std::to_chars(buf, buf + sizeof buf, i).ptr);
                   },
                   [&](double d) {
                       char buf[64];
                       out.append(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
                   },
                   [&](Decimal a) { a.AppendTo(out); },
                   [&](const std::string& s) { out.append(s); },
                   [&](Date d) { d.AppendIso(out); },
                   [&](Time t) { out.append(t.ToHms()); },
               },
               v);
}

// Dates and times give the same numbers that ToDate and ToTime take back. Text and reals out of
// range throw std::out_of_range.
std::int64_t ToInt(const Value& v) {
    return std::visit(Overloaded{
                          [](std::monostate) -> std::int64_t { return 0; },
                          [](std::int64_t i) { return i; },
                          [](double d) { return IntFromReal(d); },
                          [](Decimal a) { return a.Truncated(); },
                          [](const std::string& s) { return IntFromText(s); },
                          [](Date d) -> std::int64_t { return d.DayNumber(); },
                          [](Time t) -> std::int64_t { return t.Raw(); },
                      },
                      v);
}

double ToReal(const Value& v) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](std::int64_t i) { return static_cast<double>(i); },
                          [](double d) { return d; },
                          [](Decimal a) { return a.ToDouble(); },
                          [](const std::string& s) { return RealFromText(s); },
                          [](Date d) { return static_cast<double>(d.DayNumber()); },
                          [](Time t) { return static_cast<double>(t.Raw()); },
                      },
                      v);
}

Decimal ToAmount(const Value& v) {
    return std::visit(Overloaded{
                          [](std::monostate) { return Decimal(); },
                          [](std::int64_t i) { return Decimal::FromInt(i); },
                          [](double d) { return Decimal::FromDouble(d); },
                          [](Decimal a) { return a; },
                          [](const std::string& s) { return Decimal::Parse(NumericPrefix(s)); },
                          [](Date d) { return Decimal::FromInt(d.DayNumber()); },
                          [](Time t) { return Decimal::FromInt(t.Raw()); },
                      },
                      v);
}

namespace {

std::int32_t ToInt32(std::int64_t i) {
    // Without this test the cast would wrap: 4294967297 would become 1.
    if (i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("number out of range for a date or time");
    }
    return static_cast<std::int32_t>(i);
}

}  // namespace

// A date travels as text in its ISO form, and as a number by its day number.
Date ToDate(const Value& v) {
    if (const auto* d = std::get_if<Date>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto d = Date::TryParseIso(*s)) return *d;
    }
    // Text that is not an ISO date falls through to here and is read as a number, so "80000" is
    // taken as a day number. An empty value gives day number 0.
    return Date::FromDayNumber(ToInt32(ToInt(v)));
}

// A time travels as text in "HH:MM[:SS]" form, and as a number by its raw value.
Time ToTime(const Value& v) {
    if (const auto* t = std::get_if<Time>(&v)) return *t;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto t = Time::TryParse(*s)) return *t;
    }
    // As in ToDate, text that is no time is read as a number, here the raw value; decimals are
    // dropped on the way.
    return Time::FromRaw(ToInt32(ToInt(v)));
}

// The strict counterpart of ConvertAssigned: exceptions from the single conversions reach the
// caller.
Value ConvertTo(ValueType type, const Value& v) {
    switch (type) {
        case ValueType::Text:
            return ToText(v);
        case ValueType::Int:
            return ToInt(v);
        case ValueType::Real:
            return ToReal(v);
        case ValueType::Amount:
            return ToAmount(v);
        case ValueType::Date:
            return ToDate(v);
        case ValueType::Time:
            return ToTime(v);
    }
    return Value();
}

namespace {

// The whole text as a number: optional sign, digits, optional point and decimals; nothing
// else but blanks around it.
std::optional<std::string_view> WholeNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string_view num = NumericPrefix(text);
    // The prefix must cover the whole trimmed text: "12abc" yields "12", which is shorter, and is
    // refused. So are "1 2" and "- 5".
    if (num.empty() || num.size() != text.size()) return std::nullopt;
    return num;
}

}  // namespace

std::int64_t TextToInt(std::string_view text, std::int64_t min, std::int64_t max) {
    const auto num = WholeNumber(text);
    if (!num) return 0;
    try {
        const std::int64_t v = IntFromText(*num);
        // The range is tested after decimals are dropped: with a max of 100, "100.9" gives 100 and
        // "101" gives 0. The 0 is returned even when min is above 0, so a caller with such a range
        // must expect it.
        return v < min || v > max ? 0 : v;
    } catch (const std::out_of_range&) {
        return 0;
    }
}

Decimal TextToAmount(std::string_view text) {
    const auto num = WholeNumber(text);
    if (!num) return Decimal();
    return Decimal::TryParse(*num).value_or(Decimal());
}

double TextToReal(std::string_view text) {
    const auto num = WholeNumber(text);
    if (!num) return 0;
    const double d = RealFromText(*num);
    return std::isfinite(d) ? d : 0;
}

std::int64_t ToIntWithin(const Value& v, std::int64_t min, std::int64_t max) {
    // Text takes the whole-text rule instead of ToInt's prefix: "12 pcs" gives 0 here and 12
    // there.
    if (const auto* s = std::get_if<std::string>(&v)) return TextToInt(*s, min, max);
    try {
        const std::int64_t i = ToInt(v);
        // A value outside the range becomes 0, not the nearest limit: 300 within 0 to 255 gives 0.
        return i < min || i > max ? 0 : i;
    } catch (const std::exception&) {
        return 0;
    }
}

Decimal ToAmountOrZero(const Value& v) {
    // Text is settled before ToAmount could accept a mere prefix of it.
    if (const auto* s = std::get_if<std::string>(&v)) return TextToAmount(*s);
    try {
        return ToAmount(v);
    } catch (const std::exception&) {
        return Decimal();
    }
}

Value ConvertAssigned(ValueType type, const Value& v) {
    switch (type) {
        case ValueType::Int:
            // The limits are those of int64_t itself, so they refuse nothing further; the call is
            // made for its text rule and its catch.
            return ToIntWithin(v, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max());
        case ValueType::Amount:
            return ToAmountOrZero(v);
        case ValueType::Real:
            if (const auto* s = std::get_if<std::string>(&v)) return TextToReal(*s);
            return ToReal(v);
        case ValueType::Date:
            // A number beyond 32 bits, such as 3000000000, makes ToInt32 throw, and the variable
            // gets an empty date instead.
            try {
                return ToDate(v);
            } catch (const std::exception&) {
                return Date();
            }
        case ValueType::Time:
            try {
                return ToTime(v);
            } catch (const std::exception&) {
                return Time();
            }
        case ValueType::Text:
            return ToText(v);
    }
    return Value();
}

}  // namespace cb
