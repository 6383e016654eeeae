// Money: a fixed-point decimal of up to 19 digits with 4 decimal places, held as a 64-bit
// integer scaled by 10,000. Arithmetic is checked (overflow is reported, never wrapped) and
// rounds half away from zero to 4 places; there is no implicit conversion from double.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cb {

// Thrown by the throwing forms (Parse, the operators) on overflow, division by zero or bad
// text. Window code uses the Try forms or lets the platform turn it into a message.
class DecimalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The embedded database keeps an amount a double cannot give back (more than 15 significant
// digits with decimals) as its exact digits followed by this mark, which keeps the engine from
// reading the text as a number (and altering it); a parse of such a text ignores the mark.
inline constexpr char kStoredAmountMark = '\x1f';

class Decimal {
  public:
    static constexpr int kScale = 4;              // decimal places
    static constexpr std::int64_t kUnit = 10000;  // raw units per 1

    constexpr Decimal() = default;

    // Exact constructors.
    static constexpr Decimal FromRaw(std::int64_t scaled) { return Decimal(scaled); }
    static Decimal FromInt(std::int64_t whole);  // throws DecimalError on overflow
    static std::optional<Decimal> TryFromInt(std::int64_t whole);

    // Text: optional sign, digits, optional point and up to any number of decimals (more than
    // 4 are rounded half away from zero); blanks around are ignored; "" reads as 0.
    static std::optional<Decimal> TryParse(std::string_view text);
    static Decimal Parse(std::string_view text);  // throws DecimalError

    // From a floating-point value, rounded half away from zero to 4 places.
    static std::optional<Decimal> TryFromDouble(double value);
    static Decimal FromDouble(double value);  // throws DecimalError

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const;
    std::int64_t Truncated() const;  // whole part, towards zero

    // Plain text: "-1234.5" style with trailing zeros of the decimals removed and no
    // point for whole numbers ("12", "-0.5", "1234.0001"); exact for every value.
    std::string ToString() const;
    // The same text appended to `out`, without a string in between.
    void AppendTo(std::string& out) const;
    // Fixed number of decimals (0..4), rounded half away from zero: ToFixed(2) of 1.005 = "1.01".
    std::string ToFixed(int places) const;

    // Rounding half away from zero to n places (n in 0..4; a negative n rounds to tens,
    // hundreds...). Throws DecimalError on overflow.
    Decimal Round(int places) const;

    bool IsZero() const { return raw_ == 0; }
    int Sign() const { return raw_ > 0 ? 1 : (raw_ < 0 ? -1 : 0); }
    Decimal Abs() const;

    // Checked arithmetic; the results of * and / are rounded half away from zero to 4 places.
    static std::optional<Decimal> TryAdd(Decimal a, Decimal b);
    static std::optional<Decimal> TrySub(Decimal a, Decimal b);
    static std::optional<Decimal> TryMul(Decimal a, Decimal b);
    static std::optional<Decimal> TryDiv(Decimal a, Decimal b);  // nullopt on b == 0
    // An amount times a floating-point rate, rounded to 4 places.
    static std::optional<Decimal> TryMulRate(Decimal amount, double rate);
    // An amount divided by a floating-point rate, rounded to 4 places; nullopt on a zero rate.
    // The rate counts as the decimal its shortest text writes, as in TryMulRate.
    static std::optional<Decimal> TryDivRate(Decimal amount, double rate);

    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;
    Decimal operator-() const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal MulRate(double rate) const;

    friend constexpr auto operator<=>(Decimal, Decimal) = default;
    friend constexpr bool operator==(Decimal, Decimal) = default;

  private:
    constexpr explicit Decimal(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

}  // namespace cb
