// Calendar values of the runtime: a Date is a day number (0 = no date) and a Time a time of
// day in hundredths of a second plus one (0 = no time), as the module stores and compares
// them. Conversions to and from the calendar, today and the clock, day arithmetic.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cb {

class Date {
  public:
    constexpr Date() = default;
    static constexpr Date FromDayNumber(std::int32_t day) { return Date(day); }
    // nullopt for a day that does not exist (2017-02-29, month 13). Years 1801..9999.
    static std::optional<Date> TryFromYmd(int year, int month, int day);
    static Date FromYmd(int year, int month, int day);  // throws std::invalid_argument
    // "YYYY-MM-DD" (also accepts a trailing time part, which is ignored); "" = no date.
    static std::optional<Date> TryParseIso(std::string_view text);

    // Today on this workstation; tests may replace the clock (SetClockForTesting).
    static Date Today();

    constexpr std::int32_t DayNumber() const { return day_; }
    constexpr bool IsNull() const { return day_ == 0; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfWeek() const;                   // 0 Sunday .. 6 Saturday
    std::string ToIso() const;               // "YYYY-MM-DD", "" for no date
    void AppendIso(std::string& out) const;  // the same, appended without a string in between

    Date AddDays(std::int32_t n) const;
    Date AddMonths(int n) const;  // day clamped to the month's last day
    Date FirstOfMonth() const;
    Date LastOfMonth() const;
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    friend constexpr auto operator<=>(Date, Date) = default;
    friend constexpr bool operator==(Date, Date) = default;
    friend constexpr std::int32_t operator-(Date a, Date b) { return a.day_ - b.day_; }

  private:
    constexpr explicit Date(std::int32_t day) : day_(day) {}
    std::int32_t day_ = 0;
};

class Time {
  public:
    constexpr Time() = default;
    static constexpr Time FromRaw(std::int32_t raw) { return Time(raw); }
    // 0 <= h < 24, 0 <= m, s < 60, 0 <= hundredths < 100.
    static std::optional<Time> TryFromHms(int h, int m, int s, int hundredths = 0);
    static Time FromHms(int h, int m, int s, int hundredths = 0);  // throws std::invalid_argument
    // "HH:MM:SS" or "HH:MM" (optionally ".hh"); "" = no time.
    static std::optional<Time> TryParse(std::string_view text);
    static Time Now();

    constexpr std::int32_t Raw() const { return raw_; }
    constexpr bool IsNull() const { return raw_ == 0; }
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Hundredths() const;
    std::string ToHms() const;  // "HH:MM:SS", "" for no time

    friend constexpr auto operator<=>(Time, Time) = default;
    friend constexpr bool operator==(Time, Time) = default;

  private:
    constexpr explicit Time(std::int32_t raw) : raw_(raw) {}
    std::int32_t raw_ = 0;  // hundredths since midnight + 1
};

// The workstation clock behind Date::Today and Time::Now. Tests inject a fixed clock;
// passing an empty function restores the real one.
struct ClockReading {
    Date date;
    Time time;
};
void SetClockForTesting(std::function<ClockReading()> clock);

}  // namespace cb
