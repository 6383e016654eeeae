// Money arithmetic: rounding half away from zero, the ends of the 64-bit range, and the
// conversions to and from text and floating point that amounts pass through.
#include "platform/runtime/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace cb {
namespace {

// Exercises Decimal, a signed 64-bit count of ten-thousandths: 12.34 is held as 123400. Tables of
// texts go through D into decimals, and results are compared as decimals, raw counts or text.
// Where an operation has two forms, the Try form gives an empty optional for a result that cannot
// be held, and the plain form throws DecimalError. The last test holds the direct conversion from
// double against a slower one through text.
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinRaw = std::numeric_limits<std::int64_t>::min();

// Throws on text that is not a number, so a mistyped table entry fails the test instead of being
// compared as some other amount.
Decimal D(std::string_view text) {
    return Decimal::Parse(text);
}

struct ParseCase {
    const char* text;
    // The expected count of ten-thousandths; empty means the text must be refused.
    std::optional<std::int64_t> raw;
};

TEST(DecimalTest, ParseRoundsExtraDecimalsAndStopsAtTheRange) {
    // Digits past the fourth decimal are rounded before the range is checked: -2.00015 is -20001.5
    // ten-thousandths and becomes -20002. The negative side reaches one count further, so ...5808
    // is taken only with a minus sign.
    const ParseCase cases[] = {
        {"12.34", 123400},
        {"  7 ", 70000},
        {"", 0},
        {"+5.", 50000},
        {".5", 5000},
        {"0.00005", 1},  // half rounds away from zero
        {"-0.00005", -1},
        {"0.000049999", 0},
        {"-2.00015", -20002},
        {"922337203685477.5807", kMaxRaw},  // last value that fits
        {"922337203685477.5808", std::nullopt},
        {"922337203685477.58074", kMaxRaw},
        {"922337203685477.58075", std::nullopt},  // rounds past the end
        {"-922337203685477.5808", kMinRaw},
        {"-922337203685477.5809", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1 000", std::nullopt},
    };
    for (const auto& c : cases) {
        auto d = Decimal::TryParse(c.text);
        // Leaves the test on a mismatch, so below a parsed value always has an expected one to
        // dereference.
        ASSERT_EQ(d.has_value(), c.raw.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->Raw(), *c.raw) << c.text;
        }
    }
    EXPECT_THROW(Decimal::Parse("x"), DecimalError);
}

TEST(DecimalTest, TextRoundTripsExactly) {
    const char* texts[] = {"0",
                           "12",
                           "-0.5",
                           "1234.0001",
                           "922337203685477.5807",
                           "-922337203685477.5808",
                           "0.0001",
                           "-100",
                           "-0.0005",
                           "100.25",
                           "-7"};
    for (const char* t : texts) {
        EXPECT_EQ(D(t).ToString(), t);
        EXPECT_EQ(D(D(t).ToString()), D(t));
    }
    // Trailing zeros are not kept, so a text like this cannot stand in the round-trip table above.
    EXPECT_EQ(D("1.50").ToString(), "1.5");
}

TEST(DecimalTest, ToFixedRoundsHalfAwayFromZero) {
    struct Case {
        const char* value;
        int places;
        const char* text;
    } cases[] = {
        {"1.005", 2, "1.01"},  {"-1.005", 2, "-1.01"},
        {"1.0049", 2, "1.00"}, {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},     {"-0.001", 2, "0.00"},
        {"7", 4, "7.0000"},    {"922337203685477.5807", 0, "922337203685478"},
    };
    // The largest amount at 0 places gives 922337203685478, whose raw count would be
    // 9223372036854780000 and past the range. ToFixed must therefore write text that no Decimal
    // can hold, where Round throws. A value that rounds to zero loses its minus sign: -0.001 gives
    // 0.00.
    for (const auto& c : cases) EXPECT_EQ(D(c.value).ToFixed(c.places), c.text) << c.value;
}

TEST(DecimalTest, RoundToPlaces) {
    struct Case {
        const char* value;
        int places;
        const char* rounded;
    } cases[] = {
        {"2.5", 0, "3"},      {"-2.5", 0, "-3"},       {"2.4999", 0, "2"},
        {"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"},  {"15", -1, "20"},
        {"-15", -1, "-20"},   {"1.2345", 4, "1.2345"}, {"123", -20, "0"},
    };
    // Negative places round to the left of the point: 15 at -1 is 1.5 tens, which goes to 2 tens,
    // 20. At -20 the unit is larger than every amount, so the result must be 0 and not an
    // overflowing power of ten.
    for (const auto& c : cases) EXPECT_EQ(D(c.value).Round(c.places), D(c.rounded)) << c.value;
    EXPECT_THROW(Decimal::FromRaw(kMaxRaw).Round(0), DecimalError);
}

TEST(DecimalTest, AddAndSubtractReportOverflow) {
    const Decimal max = Decimal::FromRaw(kMaxRaw);
    const Decimal min = Decimal::FromRaw(kMinRaw);
    const Decimal tick = Decimal::FromRaw(1);
    // The sum lands exactly on the last value, which shows that the range check is not one too
    // strict.
    EXPECT_EQ(Decimal::TryAdd(max - tick, tick), max);
    EXPECT_FALSE(Decimal::TryAdd(max, tick));
    EXPECT_EQ(Decimal::TrySub(min + tick, tick), min);
    EXPECT_FALSE(Decimal::TrySub(min, tick));
    EXPECT_THROW(max + tick, DecimalError);
    // The range has one more negative count than positive: the opposite of the minimum is
    // 9223372036854775808, one past kMaxRaw. Negation and Abs both throw for it.
    EXPECT_THROW(-min, DecimalError);
    EXPECT_THROW(min.Abs(), DecimalError);
    EXPECT_EQ(D("-3.25").Abs(), D("3.25"));
    // The fraction is cut toward zero; rounding down would give -2.
    EXPECT_EQ(D("-1.9").Truncated(), -1);
}

TEST(DecimalTest, MultiplyAndDivideRoundToFourPlaces) {
    struct Case {
        const char* a;
        const char* b;
        const char* product;
        const char* quotient;
    } cases[] = {
        {"1.5", "1.5", "2.25", "1"},
        {"0.0001", "0.5", "0.0001", "0.0002"},
        {"-0.0001", "0.5", "-0.0001", "-0.0002"},
        {"2", "3", "6", "0.6667"},
        {"-2", "3", "-6", "-0.6667"},
        {"1", "3", "3", "0.3333"},
        {"1234.5678", "-0.01", "-12.3457", "-123456.78"},
    };
    // 0.0001 * 0.5 is half a ten-thousandth and rounds away from zero to 0.0001, with the sign
    // mirrored in the next row. 1234.5678 * -0.01 is -12.345678, stored as -12.3457.
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.a) * D(c.b), D(c.product)) << c.a << " * " << c.b;
        EXPECT_EQ(D(c.a) / D(c.b), D(c.quotient)) << c.a << " / " << c.b;
    }
    EXPECT_FALSE(Decimal::TryMul(Decimal::FromRaw(kMaxRaw), D("1.0001")));
    // The product of the two raw counts is 10000 times too large for 64 bits although the final
    // result fits, so the range may be checked only after scaling back.
    EXPECT_EQ(Decimal::TryMul(Decimal::FromRaw(kMaxRaw), D("1")), Decimal::FromRaw(kMaxRaw));
    EXPECT_FALSE(Decimal::TryDiv(D("1"), D("0")));
    EXPECT_THROW(D("1") / D("0"), DecimalError);
    EXPECT_FALSE(Decimal::TryDiv(D("922337203685477"), D("0.5")));
}

TEST(DecimalTest, AmountTimesRate) {
    struct Case {
        const char* amount;
        double rate;
        std::optional<const char*> result;
    } cases[] = {
        {"100", 1.005, "100.5"},
        {"19.99", 3.1, "61.969"},  // 19.99 * 3.1 in doubles is 61.96899...
        {"1234.56", 0.1, "123.456"},
        {"10", 0.33333, "3.3333"},
        {"1", 0.00005, "0.0001"},
        {"-1", 0.00005, "-0.0001"},
        {"1000", 1.23456789, "1234.5679"},
        {"5", 0, "0"},
        {"0", 1e300, "0"},
        {"1", 1e-300, "0"},
        {"922337203685477", 2.0, std::nullopt},
        {"0.0001", 1e40, std::nullopt},
        {"1", std::nan(""), std::nullopt},
    };
    // Only the result has to fit, not the rate: 0 * 1e300 is 0, while 0.0001 * 1e40 is 1e36 and
    // has no value. A NaN rate gives an empty optional too.
    for (const auto& c : cases) {
        auto r = Decimal::TryMulRate(D(c.amount), c.rate);
        ASSERT_EQ(r.has_value(), c.result.has_value()) << c.amount << " * " << c.rate;
        if (r) {
            EXPECT_EQ(*r, D(*c.result)) << c.amount << " * " << c.rate;
        }
    }
    EXPECT_THROW(D("922337203685477").MulRate(2.0), DecimalError);
}

TEST(DecimalTest, AmountDividedByRate) {
    struct Case {
        const char* amount;
        double rate;
        std::optional<const char*> result;
    } cases[] = {
        {"10", 4, "2.5"},
        {"1000000", 15123.456789, "66.1224"},  // the rate as its six decimals read
        {"0.0012", 8, "0.0002"},               // 0.00015: half away from zero
        {"-0.0012", 8, "-0.0002"},
        {"2", 3, "0.6667"},
        {"100.5", 1.005, "100"},
        {"1", 1e-300, std::nullopt},
        {"922337203685477", 0.5, std::nullopt},
        {"1", 0, std::nullopt},
        {"1", std::nan(""), std::nullopt},
    };
    // A rate of zero or NaN gives an empty optional rather than an exception, as does a tiny rate:
    // 1 / 1e-300 is far past the range.
    for (const auto& c : cases) {
        auto r = Decimal::TryDivRate(D(c.amount), c.rate);
        ASSERT_EQ(r.has_value(), c.result.has_value()) << c.amount << " / " << c.rate;
        if (r) {
            EXPECT_EQ(*r, D(*c.result)) << c.amount << " / " << c.rate;
        }
    }
}

TEST(DecimalTest, FromDoubleTakesTheValueAsWritten) {
    struct Case {
        double value;
        std::optional<const char*> result;
    } cases[] = {
        {1.005, "1.005"},
        {0.1 + 0.2, "0.3"},
        {-2.00005, "-2.0001"},
        {123456789.12345, "123456789.1235"},
        {922337203685477.0, "922337203685477"},
        {1e16, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    // 0.1 + 0.2 is slightly more than 0.3 as a double, and rounding to four places removes the
    // excess. -2.00005 counts as the exact half it reads as, so it goes to -2.0001.
    for (const auto& c : cases) {
        auto r = Decimal::TryFromDouble(c.value);
        ASSERT_EQ(r.has_value(), c.result.has_value()) << c.value;
        if (r) {
            EXPECT_EQ(*r, D(*c.result)) << c.value;
        }
    }
    EXPECT_DOUBLE_EQ(D("-12.5").ToDouble(), -12.5);
    EXPECT_EQ(Decimal::FromInt(-42), D("-42"));
}

// The conversion without text must agree with reading the value's shortest text, on values
// at a half ten-thousandth (where only the text decides), beside one, and on many others of
// every size an amount takes.
TEST(DecimalTest, FromDoubleAgreesWithTheValuesShortestText) {
    // Without a precision, to_chars writes the shortest digits that read back as the same double.
    // The fixed format avoids an exponent, so 1e-300 takes about 300 characters, which the buffer
    // has to hold.
    auto by_text = [](double v) {
        char buf[512];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return Decimal::TryParse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    };
    std::vector<double> values = {0.00005,
                                  0.00015,
                                  -0.00005,
                                  0.000049999,
                                  2.00005,
                                  1.23455,
                                  1.23445,
                                  1.2345499999,
                                  0.0,
                                  -0.0,
                                  1e-300,
                                  0.99995,
                                  9999.99995,
                                  281474976.71065,
                                  28147497671.0655,
                                  1e15 + 0.5,
                                  4503599627370495.5,
                                  -123456789012.34565};
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        const int places = static_cast<int>(rng() % 7);  // 0..6 decimals written
        // The units stay below 10^14, and the shift by 0 to 39 bits spreads them over many sizes.
        // All the generated amounts are thus inside the range; those beyond it come from the list
        // above.
        const std::int64_t units =
            static_cast<std::int64_t>(rng() % 100000000000000ULL) >> (rng() % 40);
        // With five or six places the quotient can read as an exact half ten-thousandth, the case
        // where the two ways are likeliest to differ.
        double v = static_cast<double>(units) / std::pow(10.0, places);
        if (rng() % 2) v = -v;
        values.push_back(v);
    }
    for (double v : values) {
        const auto fast = Decimal::TryFromDouble(v);
        const auto slow = by_text(v);
        // Values past the range, such as 4503599627370495.5, must be refused by both ways.
        ASSERT_EQ(fast.has_value(), slow.has_value()) << v;
        if (fast) {
            // Seventeen significant digits identify a double exactly, so the failing value can be
            // entered again from the message.
            ASSERT_EQ(fast->Raw(), slow->Raw()) << std::setprecision(17) << v;
        }
    }
    // The first whole number that does not fit: the largest amount is 922337203685477.5807.
    EXPECT_FALSE(Decimal::TryFromInt(922337203685478));
    EXPECT_THROW(Decimal::FromInt(922337203685478), DecimalError);
}

}  // namespace
}  // namespace cb
