// Money arithmetic on a 64-bit count of ten-thousandths. Every intermediate is held in 128 bits
// so that a product or quotient is exact before its one rounding step (half away from zero);
// a result outside the 64-bit range is reported, never wrapped.
#include "platform/runtime/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace cb {

namespace {

using Wide = __int128;

constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();
constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();

bool Fits(Wide v) {
    return v >= kMin && v <= kMax;
}

std::optional<Decimal> Narrow(Wide v) {
    if (!Fits(v)) return std::nullopt;
    return Decimal::FromRaw(static_cast<std::int64_t>(v));
}

Wide Abs128(Wide v) {
    return v < 0 ? -v : v;
}

// n / d rounded half away from zero; d != 0. |n| stays well below the 128-bit limit for all
// callers, so doubling the remainder cannot overflow.
Wide DivRound(Wide n, Wide d) {
    Wide q = n / d;
    Wide r = n % d;
    if (2 * Abs128(r) >= Abs128(d)) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// Powers of ten up to 10^38, the largest a 128-bit value holds, computed once at compile time.
constexpr int kMaxPow10 = 38;
struct Pow10Table {
    Wide p[kMaxPow10 + 1];
    constexpr Pow10Table() : p() {
        p[0] = 1;
        for (int i = 1; i <= kMaxPow10; ++i) p[i] = p[i - 1] * 10;
    }
};
constexpr Pow10Table kPow10;

constexpr Wide Pow10(int n) {
    return kPow10.p[n];
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Digits of a non-negative 128-bit value, written backwards from `end`; returns the start.
char* DigitsBefore(Wide v, char* end) {
    do {
        *--end = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v > 0);
    return end;
}

// A number written in plain decimal ("-12.3456789") as mantissa * 10^-exponent. Used for
// doubles, whose shortest round-trip text is the value the user meant (1.005, not
// 1.00499999...). Returns false when the mantissa does not fit 128 bits.
struct Scaled {
    Wide mantissa = 0;
    int exponent = 0;  // count of decimals
};

bool ReadScaled(std::string_view text, Scaled& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Wide m = 0;
    int exponent = 0;
    bool after_point = false;
    for (char c : text) {
        if (c == '.') {
            after_point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        if (m == 0 && c == '0') {
            if (after_point) ++exponent;
            continue;
        }
        if (m >= kPow10.p[37]) return false;  // keeps m * 10 + 9 inside 128 bits
        m = m * 10 + (c - '0');
        if (after_point) ++exponent;
    }
    out.mantissa = negative ? -m : m;
    out.exponent = exponent;
    return true;
}

bool ShortestText(double value, std::string& out) {
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return false;
    out.assign(buf, res.ptr);
    return true;
}

// mantissa * raw / 10^exponent rounded, checked.
std::optional<Decimal> ScaleRaw(Wide raw, const Scaled& s) {
    if (raw == 0 || s.mantissa == 0) return Decimal();
    Wide product;
    if (__builtin_mul_overflow(raw, s.mantissa, &product)) return std::nullopt;
    // 10^38 exceeds any product that survived, so the result rounds to zero past it.
    if (s.exponent > 38) return Decimal();
    return Narrow(DivRound(product, Pow10(s.exponent)));
}

// Decimal text of v / 10^4 with exactly `places` decimals (v already rounded to them).
std::string FormatScaled(Wide rounded_units, int places) {
    const bool negative = rounded_units < 0;
    const Wide mag = Abs128(rounded_units);
    const Wide unit = Pow10(places);
    char buf[64];
    char* const end = buf + sizeof buf;
    char* p = end;
    if (places > 0) {
        Wide frac = mag % unit;
        for (int i = 0; i < places; ++i) {
            *--p = static_cast<char>('0' + static_cast<int>(frac % 10));
            frac /= 10;
        }
        *--p = '.';
    }
    p = DigitsBefore(mag / unit, p);
    if (negative) *--p = '-';
    return std::string(p, end);
}

}  // namespace

std::optional<Decimal> Decimal::TryFromInt(std::int64_t whole) {
    return Narrow(static_cast<Wide>(whole) * kUnit);
}

Decimal Decimal::FromInt(std::int64_t whole) {
    auto d = TryFromInt(whole);
    if (!d) throw DecimalError("amount out of range: " + std::to_string(whole));
    return *d;
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    if (!text.empty() && text.back() == kStoredAmountMark) text.remove_suffix(1);
    std::string_view s = TrimBlanks(text);
    if (s.empty()) return Decimal();
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // 1. Whole part, then up to four decimals exactly; the first digit past them decides the
    //    rounding (half away from zero), the rest only have to be digits.
    Wide units = 0;
    int decimals = 0;
    bool after_point = false;
    bool any_digit = false;
    bool round_up = false;
    for (char c : s) {
        if (c == '.') {
            if (after_point) return std::nullopt;
            after_point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        any_digit = true;
        int digit = c - '0';
        if (!after_point) {
            units = units * 10 + digit;
            if (units > kMax + 1) return std::nullopt;  // stays far from the 128-bit limit
        } else if (decimals < kScale) {
            units = units * 10 + digit;
            ++decimals;
        } else if (decimals == kScale) {
            round_up = digit >= 5;
            ++decimals;
        }
    }
    if (!any_digit) return std::nullopt;
    // 2. Scale to ten-thousandths and apply the sign.
    for (int i = std::min(decimals, kScale); i < kScale; ++i) units *= 10;
    if (round_up) ++units;
    return Narrow(negative ? -units : units);
}

Decimal Decimal::Parse(std::string_view text) {
    auto d = TryParse(text);
    if (!d) throw DecimalError("not an amount: \"" + std::string(text) + "\"");
    return *d;
}

std::optional<Decimal> Decimal::TryFromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (std::fabs(value) >= 1e16) return std::nullopt;  // far past the range; keeps text short
    // 1. The common case, without text: value * 10^4 lies within about one unit in the last
    //    place of the exact product of the shortest text (the value the user meant). Unless
    //    that product sits near a half ten-thousandth, where only the text can decide the
    //    rounding, the nearest whole number of it is the answer. The margin is four units in
    //    the last place; past 2^48 ten-thousandths it is too wide and the text decides.
    const double scaled = value * static_cast<double>(kUnit);
    const double magnitude = std::fabs(scaled);
    if (magnitude < 0x1p48) {
        const double whole = std::trunc(magnitude);
        const double half_distance = std::fabs(magnitude - whole - 0.5);
        if (half_distance > magnitude * 0x1p-50) {
            const std::int64_t units =
                static_cast<std::int64_t>(whole) + (magnitude - whole > 0.5 ? 1 : 0);
            return Decimal::FromRaw(scaled < 0 ? -units : units);
        }
    }
    // 2. Near a half, or large: the shortest text, scaled exactly.
    std::string text;
    Scaled s;
    if (!ShortestText(value, text) || !ReadScaled(text, s)) return std::nullopt;
    return ScaleRaw(kUnit, s);
}

Decimal Decimal::FromDouble(double value) {
    auto d = TryFromDouble(value);
    if (!d) throw DecimalError("amount out of range");
    return *d;
}

double Decimal::ToDouble() const {
    return static_cast<double>(raw_) / static_cast<double>(kUnit);
}

std::int64_t Decimal::Truncated() const {
    return raw_ / kUnit;
}

std::string Decimal::ToString() const {
    std::string out;
    AppendTo(out);
    return out;
}

void Decimal::AppendTo(std::string& out) const {
    // The magnitude fits 64 bits (|INT64_MIN| too): no wide division per digit.
    const bool negative = raw_ < 0;
    const std::uint64_t mag =
        negative ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_);
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    std::uint64_t frac = mag % kUnit;
    if (frac != 0) {
        int places = kScale;
        while (frac % 10 == 0) {
            frac /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i) {
            *--p = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        *--p = '.';
    }
    std::uint64_t whole = mag / kUnit;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative) *--p = '-';
    out.append(p, end);
}

std::string Decimal::ToFixed(int places) const {
    if (places < 0) places = 0;
    if (places > kScale) places = kScale;
    Wide rounded = DivRound(raw_, Pow10(kScale - places));
    return FormatScaled(rounded, places);
}

Decimal Decimal::Round(int places) const {
    if (places >= kScale) return *this;
    int drop = kScale - places;
    if (drop > 19) return Decimal();  // 10^20 ten-thousandths exceeds every value: rounds to 0
    Wide step = Pow10(drop);
    auto d = Narrow(DivRound(raw_, step) * step);
    if (!d) throw DecimalError("amount out of range after rounding");
    return *d;
}

Decimal Decimal::Abs() const {
    if (raw_ >= 0) return *this;
    return -*this;
}

std::optional<Decimal> Decimal::TryAdd(Decimal a, Decimal b) {
    return Narrow(static_cast<Wide>(a.raw_) + b.raw_);
}

std::optional<Decimal> Decimal::TrySub(Decimal a, Decimal b) {
    return Narrow(static_cast<Wide>(a.raw_) - b.raw_);
}

std::optional<Decimal> Decimal::TryMul(Decimal a, Decimal b) {
    return Narrow(DivRound(static_cast<Wide>(a.raw_) * b.raw_, kUnit));
}

std::optional<Decimal> Decimal::TryDiv(Decimal a, Decimal b) {
    if (b.raw_ == 0) return std::nullopt;
    return Narrow(DivRound(static_cast<Wide>(a.raw_) * kUnit, b.raw_));
}

std::optional<Decimal> Decimal::TryMulRate(Decimal amount, double rate) {
    if (!std::isfinite(rate)) return std::nullopt;
    if (amount.raw_ == 0 || rate == 0) return Decimal();
    std::string text;
    Scaled s;
    if (!ShortestText(rate, text)) return std::nullopt;
    if (!ReadScaled(text, s)) return std::nullopt;  // a rate past 10^38 times a non-zero amount
    return ScaleRaw(amount.raw_, s);
}

std::optional<Decimal> Decimal::TryDivRate(Decimal amount, double rate) {
    if (!std::isfinite(rate) || rate == 0) return std::nullopt;
    if (amount.raw_ == 0) return Decimal();
    std::string text;
    Scaled s;
    if (!ShortestText(rate, text)) return std::nullopt;
    if (!ReadScaled(text, s) || s.mantissa == 0) return std::nullopt;
    // raw / (mantissa / 10^exponent) = raw * 10^exponent / mantissa.
    if (s.exponent > kMaxPow10) return std::nullopt;
    Wide numerator;
    if (__builtin_mul_overflow(static_cast<Wide>(amount.raw_), Pow10(s.exponent), &numerator))
        return std::nullopt;
    if (Abs128(numerator) > Pow10(37)) return std::nullopt;  // doubling the remainder stays inside
    return Narrow(DivRound(numerator, s.mantissa));
}

Decimal Decimal::operator+(Decimal o) const {
    auto d = TryAdd(*this, o);
    if (!d) throw DecimalError("amount overflow in addition");
    return *d;
}

Decimal Decimal::operator-(Decimal o) const {
    auto d = TrySub(*this, o);
    if (!d) throw DecimalError("amount overflow in subtraction");
    return *d;
}

Decimal Decimal::operator*(Decimal o) const {
    auto d = TryMul(*this, o);
    if (!d) throw DecimalError("amount overflow in multiplication");
    return *d;
}

Decimal Decimal::operator/(Decimal o) const {
    if (o.raw_ == 0) throw DecimalError("division by zero");
    auto d = TryDiv(*this, o);
    if (!d) throw DecimalError("amount overflow in division");
    return *d;
}

Decimal Decimal::operator-() const {
    auto d = Narrow(-static_cast<Wide>(raw_));
    if (!d) throw DecimalError("amount overflow in negation");
    return *d;
}

Decimal Decimal::MulRate(double rate) const {
    auto d = TryMulRate(*this, rate);
    if (!d) throw DecimalError("amount overflow in rate multiplication");
    return *d;
}

}  // namespace cb
