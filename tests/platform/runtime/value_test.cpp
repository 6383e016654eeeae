// Conversions between kinds of value: text read as a number the runtime's way, dates and
// times by their text and their numbers, and the out-of-range cases that must be reported.
#include "platform/runtime/value.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cb {
namespace {

// Goes through std::string so that the Value holds text; the cases that use it test reading text,
// not converting a number.
Value Text(const char* s) {
    return std::string(s);
}

// Leading blanks and a sign are accepted, then digits with an optional fraction, and reading stops
// at the first character that does not fit: "1,234" gives 1. With no digits at all the result is
// 0. An integer drops the fraction toward zero (-3.75 gives -3), while an amount rounds to four
// decimals, so 1.00005 becomes 1.0001.
TEST(ValueTest, TextReadsAsTheLongestNumericPrefix) {
    struct Case {
        const char* text;
        std::int64_t as_int;
        const char* as_amount;
        double as_real;
    } cases[] = {
        {"", 0, "0", 0},
        {"   ", 0, "0", 0},
        {"abc", 0, "0", 0},
        {"12 pcs", 12, "12", 12},
        {"  -3.75x", -3, "-3.75", -3.75},
        {"+8", 8, "8", 8},
        {"1.00005", 1, "1.0001", 1.00005},
        {"-.5", 0, "-0.5", -0.5},
        {"5.", 5, "5", 5},
        {"1,234", 1, "1", 1},
        {"-", 0, "0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToInt(Text(c.text)), c.as_int) << c.text;
        EXPECT_EQ(ToAmount(Text(c.text)), Decimal::Parse(c.as_amount)) << c.text;
        EXPECT_DOUBLE_EQ(ToReal(Text(c.text)), c.as_real) << c.text;
    }
    // Twenty digits exceed the largest 64-bit integer, about 9.22e18. The prefix rule forgives
    // trailing text but not a number too large to hold; each target reports it with its own
    // exception type.
    EXPECT_THROW(ToInt(Text("99999999999999999999")), std::out_of_range);
    EXPECT_THROW(ToAmount(Text("99999999999999999999")), DecimalError);
}

TEST(ValueTest, NumbersConvertWithoutWrapping) {
    EXPECT_EQ(ToInt(Value(-2.9)), -2);
    EXPECT_EQ(ToInt(Value(Decimal::Parse("-2.9"))), -2);
    // Converting an out-of-range double to an integer is undefined in C++, so the range has to be
    // tested before the cast.
    EXPECT_THROW(ToInt(Value(1e19)), std::out_of_range);
    EXPECT_EQ(ToAmount(Value(std::int64_t{42})), Decimal::FromInt(42));
    // The binary sum is slightly above 0.3; rounding to the amount's four decimals removes the
    // excess.
    EXPECT_EQ(ToAmount(Value(0.1 + 0.2)), Decimal::Parse("0.3"));
    // 1 << 62 fits a 64-bit integer, but an amount stores ten-thousandths in 64 bits, and
    // multiplying by 10000 would overflow.
    EXPECT_THROW(ToAmount(Value(std::int64_t{1} << 62)), DecimalError);
    EXPECT_EQ(ToText(Value(Decimal::Parse("-1234.50"))), "-1234.5");
    EXPECT_EQ(ToText(Value(std::int64_t{-7})), "-7");
    EXPECT_EQ(ToText(Value(0.25)), "0.25");
    EXPECT_EQ(ToText(Value()), "");
    EXPECT_EQ(ToInt(Value()), 0);
}

TEST(ValueTest, DatesAndTimesTravelAsIsoTextOrTheirNumbers) {
    const Date d = Date::FromYmd(2017, 8, 15);
    const Time t = Time::FromHms(17, 8, 5);
    EXPECT_EQ(ToText(Value(d)), "2017-08-15");
    EXPECT_EQ(ToText(Value(t)), "17:08:05");
    // An empty date and empty text stand for each other in both directions.
    EXPECT_EQ(ToText(Value(Date())), "");
    EXPECT_EQ(ToDate(Text("2017-08-15")), d);
    EXPECT_EQ(ToDate(Text("")), Date());
    EXPECT_EQ(ToDate(Value(std::int64_t{d.DayNumber()})), d);
    EXPECT_EQ(ToInt(Value(d)), d.DayNumber());
    EXPECT_EQ(ToTime(Text("17:08:05")), t);
    EXPECT_EQ(ToTime(Value(std::int64_t{t.Raw()})), t);
    // The low 32 bits of 1 << 40 are all zero, so a plain narrowing would yield day number 0
    // instead of an error.
    EXPECT_THROW(ToDate(Value(std::int64_t{1} << 40)), std::out_of_range);
}

// Both sides are compared as Values, so the expected side states the kind as well as the content.
// An empty Value takes the target's kind too: asked for a Time, it becomes an empty Time.
TEST(ValueTest, ConvertToGivesTheDeclaredKind) {
    EXPECT_EQ(ConvertTo(ValueType::Amount, Text("12.5")), Value(Decimal::Parse("12.5")));
    EXPECT_EQ(ConvertTo(ValueType::Int, Text("0")), Value(std::int64_t{0}));
    EXPECT_EQ(ConvertTo(ValueType::Text, Value(std::int64_t{1})), Text("1"));
    EXPECT_EQ(ConvertTo(ValueType::Real, Text("2.5")), Value(2.5));
    EXPECT_EQ(ConvertTo(ValueType::Date, Text("2016-02-29")), Value(Date::FromYmd(2016, 2, 29)));
    EXPECT_EQ(ConvertTo(ValueType::Time, Value()), Value(Time()));
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// Stored or typed text assigned to a number: the whole text must be a number of the target's
// range, else 0; the last value that fits beside the first that does not.
TEST(ValueTest, TextAssignedToANumberIsANumberOfItsRangeOrZero) {
    // Unlike ToInt, which reads "12abc" as 12, this reading gives 0 for it; only blanks around the
    // number are forgiven, and a fraction is dropped. Two rows would look plausible if wrapped:
    // 65537 would become 1 in 16 bits, and 4294967308 would become 12 in 32 bits.
    const struct {
        const char* text;
        std::int64_t min, max;
        std::int64_t expected;
    } cases[] = {
        {"2147483647", INT32_MIN, INT32_MAX, 2147483647},
        {"2147483648", INT32_MIN, INT32_MAX, 0},
        {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
        {"-2147483649", INT32_MIN, INT32_MAX, 0},
        {"65537", INT16_MIN, INT16_MAX, 0},
        {"4294967308", INT32_MIN, INT32_MAX, 0},
        {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
        {"99999999999999999999", INT64_MIN, INT64_MAX, 0},
        {"12abc", INT64_MIN, INT64_MAX, 0},
        {" 12 ", INT64_MIN, INT64_MAX, 12},
        {"12.9", INT64_MIN, INT64_MAX, 12},
        {"", INT64_MIN, INT64_MAX, 0},
        {"1 2", INT64_MIN, INT64_MAX, 0},
        {"+7", INT64_MIN, INT64_MAX, 7},
    };
    // The plain-text function and the one taking a Value must give the same answer for each row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInt(c.text, c.min, c.max), c.expected);
        EXPECT_EQ(ToIntWithin(Value(std::string(c.text)), c.min, c.max), c.expected);
    }
    // The largest amount is the largest 64-bit integer read as ten-thousandths; one ten-thousandth
    // more gives zero.
    EXPECT_EQ(TextToAmount("922337203685477.5807"), Decimal::FromRaw(INT64_MAX));
    EXPECT_EQ(TextToAmount("922337203685477.5808"), Decimal());
    EXPECT_EQ(TextToAmount("12.5x"), Decimal());
    // 1e999 is beyond the range of a double, and it must give zero, not infinity.
    EXPECT_EQ(TextToReal("1e999"), 0.0);
    EXPECT_EQ(TextToReal("2.5"), 2.5);
}

// What ConvertTo reports by throwing, an assignment takes as the type's empty value.
TEST(ValueTest, AnAssignmentNeverThrows) {
    // The first five inputs are ones for which the tests above expect an exception from the direct
    // conversions. The last shows that a value that fits still arrives unchanged.
    EXPECT_EQ(ConvertAssigned(ValueType::Int, Value(std::string("99999999999999999999"))),
              Value(std::int64_t{0}));
    EXPECT_EQ(ConvertAssigned(ValueType::Int, Value(1e19)), Value(std::int64_t{0}));
    EXPECT_EQ(ConvertAssigned(ValueType::Amount, Value(std::int64_t{1} << 62)), Value(Decimal()));
    EXPECT_EQ(ConvertAssigned(ValueType::Amount, Value(std::string("99999999999999999999"))),
              Value(Decimal()));
    EXPECT_EQ(ConvertAssigned(ValueType::Date, Value(std::int64_t{1} << 40)), Value(Date()));
    EXPECT_EQ(ConvertAssigned(ValueType::Amount, Value(std::string("12.5"))),
              Value(Decimal::Parse("12.5")));
}

}  // namespace
}  // namespace cb
