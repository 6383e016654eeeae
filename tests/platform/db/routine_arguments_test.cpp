// How a routine reads its arguments: a whole number, or nothing for the routine to refuse;
// never a bad argument taken as 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/db/routines.h"

namespace cb::db {
namespace {

// An empty optional never equals one holding 0, so a bad argument read as 0 fails its row instead
// of passing as a refusal.
constexpr std::optional<std::int64_t> kRefused = std::nullopt;

TEST(RoutineArguments, WholeNumberTakesOnlyWholeNumbers) {
    // `what` plays no part in the check; it only names the row when an expectation fails.
    struct Case {
        const char* what;
        SqlValue value;
        std::optional<std::int64_t> expected;
    };
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // The limits sit one step apart on purpose. The smallest value has a magnitude one above
    // `max`, so a parser that builds the positive number first and then negates it would overflow
    // on valid text. 2^63 is exact as a double but `max` is not: converted to double it rounds up
    // to 2^63, so a plain `d <= max` check would let 9223372036854775808.0 through.
    const Case cases[] = {
        // Good.
        {"integer", std::int64_t{42}, 42},
        {"negative integer", std::int64_t{-7}, -7},
        {"double without fraction", 12.0, 12},
        {"text", std::string("42"), 42},
        {"negative text", std::string("-42"), -42},
        {"text with a plus", std::string("+42"), 42},
        {"text with zero decimals", std::string("42.000"), 42},
        {"largest as text", std::string("9223372036854775807"), max},
        {"smallest as text", std::string("-9223372036854775808"), min},
        // Blank-padded, as fixed-width fields arrive.
        {"text padded right", std::string("42    "), 42},
        {"text padded both sides", std::string("  42  "), 42},
        // Bad.
        {"NULL", SqlValue{}, kRefused},
        {"letters", std::string("abc"), kRefused},
        {"digits then letters", std::string("12a"), kRefused},
        {"two numbers", std::string("1 2"), kRefused},
        {"a fraction in text", std::string("12.5"), kRefused},
        {"a fraction", 1.5, kRefused},
        {"two signs", std::string("+-5"), kRefused},
        {"a sign alone", std::string("-"), kRefused},
        {"a point alone", std::string("."), kRefused},
        // Empty.
        {"empty text", std::string(""), kRefused},
        {"blanks only", std::string("     "), kRefused},
        // Overflow.
        {"above the largest", std::string("9223372036854775808"), kRefused},
        {"below the smallest", std::string("-9223372036854775809"), kRefused},
        {"a double too large", 1e19, kRefused},
        {"a double of 2^63", 9223372036854775808.0, kRefused},
        {"infinity", std::numeric_limits<double>::infinity(), kRefused},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), kRefused},
    };
    // EXPECT_EQ does not stop the loop, so one run reports each failing row.
    for (const Case& c : cases) EXPECT_EQ(WholeNumber(c.value), c.expected) << c.what;
}

TEST(RoutineArguments, ValueTextKeepsTextAndWritesNumbers) {
    // Trailing blanks must survive here, whereas WholeNumber ignores the padding around a number.
    EXPECT_EQ(ValueText(std::string("CR  ")), "CR  ");
    EXPECT_EQ(ValueText(std::int64_t{-12}), "-12");
    // 0.1 has no exact binary form; printing 17 significant digits would give 0.10000000000000001,
    // and six fixed decimals 0.100000.
    EXPECT_EQ(ValueText(0.1), "0.1");
    // NULL gives empty text here, while WholeNumber refuses it.
    EXPECT_EQ(ValueText(SqlValue{}), "");
}

}  // namespace
}  // namespace cb::db
