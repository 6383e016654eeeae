// Day numbers and times of day: the numbering the stored data uses, the calendar's leap years
// and month ends, the "none" values, and the injectable clock.
#include "platform/runtime/date_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace cb {
namespace {

// Pins dates and times of day to fixed examples. Dates go from year, month and day to a day number
// and back, through ISO text, and through month arithmetic; times are counted in hundredths of a
// second starting at 1. A default-constructed value means none and is what empty text parses to,
// whereas malformed text gives an empty optional. The last test replaces the clock behind Today
// and Now and puts it back before it ends.
TEST(DateTest, DayNumbersFollowTheStoredNumbering) {
    struct Case {
        int y, m, d;
        std::int32_t day_number;
        int weekday;
    } cases[] = {
        {1801, 1, 1, 4, 4},                                                            // a Thursday
        {1801, 1, 2, 5, 5},      {1900, 3, 1, 36222, 4},     {2017, 8, 15, 79123, 2},  // a Tuesday
        {2000, 2, 29, 72746, 2}, {9999, 12, 31, 2994626, 5},
    };
    // In each row the weekday is the day number modulo 7, with Sunday as 0: 79123 = 7 * 11303 + 2,
    // a Tuesday.
    for (const auto& c : cases) {
        const Date d = Date::FromYmd(c.y, c.m, c.d);
        EXPECT_EQ(d.DayNumber(), c.day_number) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d.DayOfWeek(), c.weekday) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(Date::FromDayNumber(c.day_number), d);
        EXPECT_EQ(d.Year(), c.y);
        EXPECT_EQ(d.Month(), c.m);
        EXPECT_EQ(d.Day(), c.d);
    }
}

TEST(DateTest, OnlyRealDaysFrom1801To9999Exist) {
    struct Case {
        int y, m, d;
        bool exists;
    } cases[] = {
        {1900, 2, 28, true},  {1900, 2, 29, false},  // a century, not a leap year
        {2000, 2, 29, true},  {2000, 2, 30, false},  // divisible by 400: a leap year
        {2016, 2, 29, true},  {2017, 2, 29, false},  {2017, 4, 30, true}, {2017, 4, 31, false},
        {2017, 12, 31, true}, {2017, 12, 32, false}, {2017, 1, 1, true},  {2017, 0, 1, false},
        {2017, 13, 1, false}, {2017, 1, 0, false},   {1801, 1, 1, true},  {1800, 12, 31, false},
        {9999, 12, 31, true}, {10000, 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date::TryFromYmd(c.y, c.m, c.d).has_value(), c.exists)
            << c.y << "-" << c.m << "-" << c.d;
    }
    // Where TryFromYmd returns an empty optional for a day that does not exist, FromYmd throws.
    EXPECT_THROW(Date::FromYmd(2017, 2, 29), std::invalid_argument);
    EXPECT_TRUE(Date::IsLeapYear(2000));
    EXPECT_FALSE(Date::IsLeapYear(1900));
    EXPECT_TRUE(Date::IsLeapYear(2016));
    EXPECT_EQ(Date::DaysInMonth(2016, 2), 29);
    EXPECT_EQ(Date::DaysInMonth(1900, 2), 28);
}

TEST(DateTest, IsoTextRoundTrips) {
    EXPECT_EQ(Date::FromYmd(2017, 8, 15).ToIso(), "2017-08-15");
    EXPECT_EQ(Date::TryParseIso("2017-08-15"), Date::FromYmd(2017, 8, 15));
    // A time after a blank is accepted and dropped, while an x straight after the day, in the list
    // below, is refused.
    EXPECT_EQ(Date::TryParseIso("2017-08-15 10:30:00.000"), Date::FromYmd(2017, 8, 15));
    // Empty text succeeds with the null date; an empty optional would not compare equal to Date().
    EXPECT_EQ(Date::TryParseIso(""), Date());
    const char* bad[] = {"2017-8-15", "2017-02-29", "20170815", "2017-08-15x", "abcd-ef-gh"};
    for (const char* t : bad) EXPECT_FALSE(Date::TryParseIso(t)) << t;
}

TEST(DateTest, MonthArithmeticClampsToTheMonthEnd) {
    struct Case {
        const char* from;
        int months;
        const char* to;
    } cases[] = {
        {"2017-01-31", 1, "2017-02-28"},   {"2016-01-31", 1, "2016-02-29"},
        {"2016-03-31", -1, "2016-02-29"},  {"2017-12-15", 1, "2018-01-15"},
        {"2017-01-15", -1, "2016-12-15"},  {"2016-02-29", 12, "2017-02-28"},
        {"2017-05-31", -25, "2015-04-30"},
    };
    // The month is moved first and the day then cut to that month's length: 2017-05-31 less 25
    // months is April 2015, so day 31 becomes 30. The optional is dereferenced unchecked, so each
    // date in the table must be valid.
    for (const auto& c : cases) {
        EXPECT_EQ(Date::TryParseIso(c.from)->AddMonths(c.months).ToIso(), c.to) << c.from;
    }
    const Date d = Date::FromYmd(2016, 2, 10);
    EXPECT_EQ(d.FirstOfMonth().ToIso(), "2016-02-01");
    EXPECT_EQ(d.LastOfMonth().ToIso(), "2016-02-29");
    EXPECT_EQ(Date::FromYmd(1900, 2, 3).LastOfMonth().ToIso(), "1900-02-28");
    EXPECT_EQ(Date::FromYmd(2017, 12, 31).AddDays(1).ToIso(), "2018-01-01");
    EXPECT_EQ(Date::FromYmd(2017, 3, 1) - Date::FromYmd(2017, 2, 1), 28);
}

TEST(DateTest, NoDateStaysNoDate) {
    const Date none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.ToIso(), "");
    EXPECT_EQ(none.Year(), 0);
    EXPECT_TRUE(none.AddDays(5).IsNull());
    EXPECT_TRUE(none.AddMonths(1).IsNull());
    EXPECT_TRUE(none.LastOfMonth().IsNull());
    // The null date sorts before the earliest real one, so ordered dates have the missing ones
    // first.
    EXPECT_LT(none, Date::FromYmd(1801, 1, 1));
}

TEST(TimeTest, HundredthsPlusOne) {
    // Midnight is 1 rather than 0, which keeps it distinct from no time.
    EXPECT_EQ(Time::FromHms(0, 0, 0).Raw(), 1);
    // A day has 24 * 60 * 60 * 100 = 8640000 hundredths; the last is 8639999 after midnight, plus
    // one.
    EXPECT_EQ(Time::FromHms(23, 59, 59, 99).Raw(), 8640000);
    const Time t = Time::FromHms(17, 8, 5, 42);
    EXPECT_EQ(t.Hour(), 17);
    EXPECT_EQ(t.Minute(), 8);
    EXPECT_EQ(t.Second(), 5);
    EXPECT_EQ(t.Hundredths(), 42);
    // The text leaves out the 42 hundredths, so it does not carry the whole value.
    EXPECT_EQ(t.ToHms(), "17:08:05");
    EXPECT_EQ(Time().ToHms(), "");
    EXPECT_FALSE(Time::TryFromHms(24, 0, 0));
    EXPECT_FALSE(Time::TryFromHms(0, 60, 0));
    EXPECT_THROW(Time::FromHms(0, 0, 60), std::invalid_argument);
}

TEST(TimeTest, ParseAcceptsMinutesSecondsAndHundredths) {
    EXPECT_EQ(Time::TryParse("17:08"), Time::FromHms(17, 8, 0));
    EXPECT_EQ(Time::TryParse("17:08:05"), Time::FromHms(17, 8, 5));
    EXPECT_EQ(Time::TryParse("17:08:05.42"), Time::FromHms(17, 8, 5, 42));
    EXPECT_EQ(Time::TryParse(""), Time());
    // Hours and seconds need two digits each, and 24:00 is no time of day.
    const char* bad[] = {"24:00", "7:08", "17:60", "17-08", "17:08:5", "17:08:05.4x"};
    for (const char* t : bad) EXPECT_FALSE(Time::TryParse(t)) << t;
}

TEST(ClockTest, TestsCanFixTodayAndNow) {
    SetClockForTesting([] {
        return ClockReading{Date::FromYmd(2017, 8, 15), Time::FromHms(9, 30, 0)};
    });
    EXPECT_EQ(Date::Today(), Date::FromYmd(2017, 8, 15));
    EXPECT_EQ(Time::Now(), Time::FromHms(9, 30, 0));
    // An empty function brings the real clock back; without this, later tests in the process would
    // still see the fixed day.
    SetClockForTesting({});
    // Back on the workstation's clock: today as the C library sees it (or the next day, when
    // midnight falls between the two readings).
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const Date expected = Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Read after the C library's clock, so it can only be the same day or the next, never the day
    // before.
    const Date today = Date::Today();
    EXPECT_TRUE(today == expected || today == expected.AddDays(1));
    EXPECT_FALSE(Time::Now().IsNull());
}

}  // namespace
}  // namespace cb
