// Calendar arithmetic for day numbers counted from 1800-12-28 (so 1801-01-01 is day 4 and a
// day number modulo 7 is its weekday), and times of day in hundredths plus one. Day 0 and
// time 0 mean "none" and survive every operation unchanged.
#include "platform/runtime/date_time.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace cb {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months of the previous year, so the year starts in March and a
    // leap day falls at its very end, where it shifts no other month.
    y -= m <= 2;
    // The -399 makes the division round down for negative years, which keeps the year within its
    // 400-year era in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year, 0 for 1 March. The factor 153/5 reproduces the 31/30 day
    // pattern: for 28 December, (153 * 9 + 2) / 5 is 275, plus 28 - 1 gives 302.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Ymd {
    int year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, using the same March-based year and 400-year eras of 146097 days.
Ymd CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365, or the last day of an era would spill into a
    // year 400: 146096 - 100 + 4 - 1 = 145999, which gives 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Negative, since it lies before 1970: -61730.
const std::int64_t kEpoch = DaysFromCivil(1800, 12, 28);  // day number 0

// Does not know about the null date: day 0 would come back as 1800-12-28, so callers test IsNull
// first.
Ymd Split(std::int32_t day_number) {
    return CivilFromDays(day_number + kEpoch);
}

// Checks nothing itself. TryFromYmd validates before calling, and the month methods derive a day
// that exists in the target month.
Date Join(int year, int month, int day) {
    return Date::FromDayNumber(static_cast<std::int32_t>(DaysFromCivil(year, month, day) - kEpoch));
}

constexpr std::int32_t kHundredthsPerDay = 24 * 60 * 60 * 100;

// Date and time come from one reading of the clock, so the pair cannot straddle midnight.
ClockReading SystemClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The part below a second is cut, not rounded: 567 ms gives 56. Rounding could yield 100,
    // which FromHms rejects.
    const auto hundredths =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
    // tm counts years from 1900 and months from 0. tm_sec may be 60 on a leap second; the modulo
    // turns that into 0 instead of letting FromHms throw.
    return {Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            Time::FromHms(local.tm_hour, local.tm_min, local.tm_sec % 60, hundredths)};
}

// Guards test_clock, which any thread may read through ReadClock.
std::mutex clock_mutex;
std::function<ClockReading()> test_clock;

ClockReading ReadClock() {
    std::function<ClockReading()> clock;
    {
        // The function is copied under the lock and called after its release, so a test clock may
        // itself call SetClockForTesting without deadlock.
        std::lock_guard lock(clock_mutex);
        clock = test_clock;
    }
    return clock ? clock() : SystemClock();
}

// Reads exactly `count` digits at `pos`; -1 when any is not a digit.
int Digits(std::string_view s, std::size_t pos, std::size_t count) {
    if (pos + count > s.size()) return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Expects 0..99; 7 gives "07".
std::string TwoDigits(int v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

// --- Date ---------------------------------------------------------------------------------

bool Date::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Date::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also keeps the table index in bounds.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::TryFromYmd(int year, int month, int day) {
    // The lower bound keeps accepted dates at day 4 or later, so none can collide with day 0, the
    // null date.
    if (year < 1801 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return Join(year, month, day);
}

Date Date::FromYmd(int year, int month, int day) {
    auto d = TryFromYmd(year, month, day);
    if (!d) {
        throw std::invalid_argument("no such date: " + std::to_string(year) + "-" +
                                    std::to_string(month) + "-" + std::to_string(day));
    }
    return *d;
}

std::optional<Date> Date::TryParseIso(std::string_view text) {
    // Empty text succeeds with the null date; nullopt is left to mean malformed text or a
    // nonexistent day.
    if (text.empty()) return Date();
    // A timestamp's time part ("2017-08-15 10:30:00", "2017-08-15T10:30") is ignored.
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return std::nullopt;
    // The length test must come first, as it makes the fixed positions readable.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0) return std::nullopt;
    return TryFromYmd(y, m, d);
}

Date Date::Today() {
    return ReadClock().date;
}

int Date::Year() const {
    return IsNull() ? 0 : Split(day_).year;
}
int Date::Month() const {
    return IsNull() ? 0 : Split(day_).month;
}
int Date::Day() const {
    return IsNull() ? 0 : Split(day_).day;
}

int Date::DayOfWeek() const {
    // The remainder of a negative number is negative in C++, so day -1 gives -1, then 6, a
    // Saturday. The null date yields 0, the same as a Sunday.
    return ((day_ % 7) + 7) % 7;
}

std::string Date::ToIso() const {
    std::string out;
    AppendIso(out);
    return out;
}

void Date::AppendIso(std::string& out) const {
    if (IsNull()) return;
    const Ymd ymd = Split(day_);
    char buf[24];
    char* p = buf;
    // Years outside this range can occur, because FromDayNumber and AddDays set no limits.
    if (ymd.year >= 1000 && ymd.year <= 9999) {
        for (int v = ymd.year, i = 3; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
        p += 4;
    } else {
        p = std::to_chars(buf, buf + 12, ymd.year).ptr;
        const auto digits = static_cast<std::size_t>(p - buf);
        // The padding goes straight into out, ahead of the buffer appended at the end: 987 becomes
        // "0987".
        if (digits < 4) out.append(4 - digits, '0');
    }
    *p++ = '-';
    *p++ = static_cast<char>('0' + ymd.month / 10);
    *p++ = static_cast<char>('0' + ymd.month % 10);
    *p++ = '-';
    *p++ = static_cast<char>('0' + ymd.day / 10);
    *p++ = static_cast<char>('0' + ymd.day % 10);
    out.append(buf, p);
}

Date Date::AddDays(std::int32_t n) const {
    return IsNull() ? *this : Date(day_ + n);
}

Date Date::AddMonths(int n) const {
    if (IsNull()) return *this;
    const Ymd ymd = Split(day_);
    // Months are counted from year 0 with January as 0, so one division carries across years.
    // 2017-01-31 plus 1 is 24205, which splits into 2017 and February; the day is then clamped to
    // 28.
    const int months = ymd.year * 12 + (ymd.month - 1) + n;
    const int year = months / 12;
    const int month = months % 12 + 1;
    const int day = std::min(ymd.day, DaysInMonth(year, month));
    return Join(year, month, day);
}

Date Date::FirstOfMonth() const {
    if (IsNull()) return *this;
    const Ymd ymd = Split(day_);
    return Join(ymd.year, ymd.month, 1);
}

Date Date::LastOfMonth() const {
    if (IsNull()) return *this;
    const Ymd ymd = Split(day_);
    return Join(ymd.year, ymd.month, DaysInMonth(ymd.year, ymd.month));
}

// --- Time ---------------------------------------------------------------------------------

std::optional<Time> Time::TryFromHms(int h, int m, int s, int hundredths) {
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || hundredths < 0 ||
        hundredths > 99) {
        return std::nullopt;
    }
    // The added one keeps midnight (1) apart from no time (0). 10:30:00 is stored as 3780001, and
    // the last value of a day is 8640000.
    return Time(((h * 60 + m) * 60 + s) * 100 + hundredths + 1);
}

Time Time::FromHms(int h, int m, int s, int hundredths) {
    auto t = TryFromHms(h, m, s, hundredths);
    if (!t) {
        throw std::invalid_argument("no such time: " + std::to_string(h) + ":" + std::to_string(m) +
                                    ":" + std::to_string(s));
    }
    return *t;
}

std::optional<Time> Time::TryParse(std::string_view text) {
    if (text.empty()) return Time();
    // HH:MM, HH:MM:SS or HH:MM:SS.hh, nothing else.
    if (text.size() != 5 && text.size() != 8 && text.size() != 11) return std::nullopt;
    if (text[2] != ':') return std::nullopt;
    const int h = Digits(text, 0, 2), m = Digits(text, 3, 2);
    // Parts absent from the text stay 0 and pass the negative test below, which catches the -1 of
    // Digits.
    int s = 0, hh = 0;
    if (text.size() >= 8) {
        if (text[5] != ':') return std::nullopt;
        s = Digits(text, 6, 2);
    }
    if (text.size() == 11) {
        if (text[8] != '.') return std::nullopt;
        hh = Digits(text, 9, 2);
    }
    if (h < 0 || m < 0 || s < 0 || hh < 0) return std::nullopt;
    return TryFromHms(h, m, s, hh);
}

Time Time::Now() {
    return ReadClock().time;
}

int Time::Hour() const {
    // Subtracting one undoes the stored offset; an hour is 360000 hundredths. The modulo folds raw
    // values past one day, which FromRaw accepts: 3780001 gives hour 10.
    return IsNull() ? 0 : (raw_ - 1) % kHundredthsPerDay / 360000;
}
int Time::Minute() const {
    return IsNull() ? 0 : (raw_ - 1) % 360000 / 6000;
}
int Time::Second() const {
    return IsNull() ? 0 : (raw_ - 1) % 6000 / 100;
}
int Time::Hundredths() const {
    return IsNull() ? 0 : (raw_ - 1) % 100;
}

std::string Time::ToHms() const {
    if (IsNull()) return "";
    // Hundredths are dropped without rounding, so 10:30:59.99 reads "10:30:59".
    return TwoDigits(Hour()) + ":" + TwoDigits(Minute()) + ":" + TwoDigits(Second());
}

void SetClockForTesting(std::function<ClockReading()> clock) {
    // A ReadClock already under way keeps using its own copy of the previous clock.
    std::lock_guard lock(clock_mutex);
    test_clock = std::move(clock);
}

}  // namespace cb
