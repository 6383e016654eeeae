// SQLite's side of the original dialect. The translator turns the original server's date,
// time and rounding forms into calls of these functions, so their behaviour is the original
// server's, not SQLite's nearest look-alike: the server date follows the runtime's clock
// (which tests fix), Round rounds the decimal value half away from zero, dateformat speaks
// the original picture letters (nn = minutes).
#include "platform/db/sqlite_functions.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

std::string_view ValueText(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text) return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

void ResultText(sqlite3_context* ctx, const std::string& text) {
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.data(), static_cast<int>(message.size()));
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    }
    return false;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string TwoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// A date, a time of day or a timestamp as text: 'YYYY-MM-DD', 'HH:MM:SS[.fff]' or both
// separated by a blank or 'T'.
struct Moment {
    Date date;
    bool has_date = false;
    int hour = 0, minute = 0, second = 0;
    bool has_time = false;
    std::string time_text;  // the time part as written, kept when only the date changes
};

std::optional<Moment> ReadMoment(std::string_view text) {
    text = Trim(text);
    Moment m;
    std::string_view time_part = text;
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        auto date = Date::TryParseIso(text.substr(0, 10));
        if (!date || date->IsNull()) return std::nullopt;
        m.date = *date;
        m.has_date = true;
        time_part = text.substr(10);
        if (!time_part.empty() && (time_part.front() == ' ' || time_part.front() == 'T')) {
            time_part.remove_prefix(1);
        } else if (!time_part.empty()) {
            return std::nullopt;
        }
    }
    if (!time_part.empty()) {
        int h = 0, mi = 0, s = 0, used = 0;
        std::string part(time_part);
        if (std::sscanf(part.c_str(), "%2d:%2d%n", &h, &mi, &used) < 2) return std::nullopt;
        if (used < static_cast<int>(part.size()) && part[static_cast<std::size_t>(used)] == ':') {
            if (std::sscanf(part.c_str() + used, ":%2d", &s) != 1) return std::nullopt;
        }
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
        m.hour = h;
        m.minute = mi;
        m.second = s;
        m.has_time = true;
        m.time_text = part;
    }
    if (!m.has_date && !m.has_time) return std::nullopt;
    return m;
}

std::string NowText() {
    Date today = Date::Today();
    Time now = Time::Now();
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d0", now.Hundredths());
    return today.ToIso() + " " + now.ToHms() + fraction;
}

// cb_today(): the server date, 'YYYY-MM-DD'.
void Today(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, Date::Today().ToIso());
}

// cb_now(): the server's timestamp, 'YYYY-MM-DD HH:MM:SS.fff'.
void Now(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, NowText());
}

// cb_time(): the server's time of day, 'HH:MM:SS'.
void CurrentTime(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, Time::Now().ToHms());
}

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// cb_dateformat(moment, picture): the original picture letters, case-blind: yyyy yy, mmmm
// mmm mm (month; minutes right after an hour and a colon), dd, hh, nn (minutes), ss.
// Anything else is copied as it stands.
void DateFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto moment = ReadMoment(ValueText(argv[0]));
    if (!moment)
        return ResultError(
            ctx, "Cannot convert '" + std::string(ValueText(argv[0])) + "' to a timestamp");
    std::string picture(ValueText(argv[1]));
    std::string out;
    bool after_hour = false;
    std::size_t i = 0;
    auto take = [&](std::string_view letters) {
        if (picture.size() - i < letters.size()) return false;
        for (std::size_t k = 0; k < letters.size(); ++k) {
            if (Lower(picture[i + k]) != letters[k]) return false;
        }
        i += letters.size();
        return true;
    };
    int year = moment->has_date ? moment->date.Year() : 0;
    int month = moment->has_date ? moment->date.Month() : 0;
    int day = moment->has_date ? moment->date.Day() : 0;
    while (i < picture.size()) {
        bool hour_now = false;
        if (take("yyyy")) {
            out += std::to_string(year);
        } else if (take("yy")) {
            out += TwoDigits(year % 100);
        } else if (take("mmmm")) {
            if (month > 0) out += kMonthNames[month - 1];
        } else if (take("mmm")) {
            if (month > 0) out += std::string(kMonthNames[month - 1]).substr(0, 3);
        } else if (take("mm")) {
            out += TwoDigits(after_hour ? moment->minute : month);
        } else if (take("dd")) {
            out += TwoDigits(day);
        } else if (take("hh")) {
            out += TwoDigits(moment->hour);
            hour_now = true;
        } else if (take("nn")) {
            out += TwoDigits(moment->minute);
        } else if (take("ss")) {
            out += TwoDigits(moment->second);
        } else {
            char c = picture[i++];
            out.push_back(c);
            if (c == ':' && after_hour) hour_now = true;  // "hh:mm" keeps minutes meaning
        }
        after_hour = hour_now;
    }
    ResultText(ctx, out);
}

// cb_round(x, places): half away from zero on the decimal value that x stands for, so that
// an amount of 2.675 rounds to 2.68 although its double lies just below.
void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_INTEGER && places >= 0) return sqlite3_result_value(ctx, argv[0]);
    if (type == SQLITE_TEXT && places <= Decimal::kScale && places >= -15) {
        // An amount kept as its exact text: rounded as the Decimal rounds, kept exact.
        if (auto amount = StoredTextAmount(argv[0])) {
            try {
                return ResultAmount(ctx, amount->Round(places));
            } catch (const DecimalError&) {
                return ResultError(ctx, "the rounded amount is outside the range of amounts");
            }
        }
    }
    double x = sqlite3_value_double(argv[0]);
    if (places <= Decimal::kScale && places >= -15) {
        if (auto d = Decimal::TryFromDouble(x)) {
            try {
                return sqlite3_result_double(ctx, d->Round(places).ToDouble());
            } catch (const DecimalError&) {
                // Out of the decimal range after rounding: the plain double path below.
            }
        }
    }
    double scale = std::pow(10.0, places);
    sqlite3_result_double(ctx, std::round(x * scale) / scale);
}

enum class DatePart { Day, Month, Year };

std::optional<DatePart> ReadDatePart(std::string_view name) {
    std::string lower;
    for (char c : name) lower.push_back(Lower(c));
    if (lower == "day" || lower == "dd" || lower == "dy") return DatePart::Day;
    if (lower == "month" || lower == "mm") return DatePart::Month;
    if (lower == "year" || lower == "yy" || lower == "yyyy") return DatePart::Year;
    return std::nullopt;
}

// cb_datediff(part, a, b): the number of day, month or year boundaries from a to b.
void DateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 3) return ResultError(ctx, "datediff needs a date part and two dates");
    auto part = ReadDatePart(ValueText(argv[0]));
    if (!part)
        return ResultError(ctx, "Unknown date part '" + std::string(ValueText(argv[0])) + "'");
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto a = ReadMoment(ValueText(argv[1]));
    auto b = ReadMoment(ValueText(argv[2]));
    if (!a || !b || !a->has_date || !b->has_date) {
        return ResultError(ctx, "Cannot convert to a date in datediff");
    }
    std::int64_t n = 0;
    switch (*part) {
        case DatePart::Day:
            n = b->date - a->date;
            break;
        case DatePart::Month:
            n = (b->date.Year() * 12 + b->date.Month()) - (a->date.Year() * 12 + a->date.Month());
            break;
        case DatePart::Year:
            n = b->date.Year() - a->date.Year();
            break;
    }
    sqlite3_result_int64(ctx, n);
}

// cb_dateadd(part, n, d): d moved by n days, months (day kept within the month) or years;
// a time of day in d is kept.
void DateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 3) return ResultError(ctx, "dateadd needs a date part, a number and a date");
    auto part = ReadDatePart(ValueText(argv[0]));
    if (!part)
        return ResultError(ctx, "Unknown date part '" + std::string(ValueText(argv[0])) + "'");
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    auto d = ReadMoment(ValueText(argv[2]));
    if (!d || !d->has_date) return ResultError(ctx, "Cannot convert to a date in dateadd");
    std::int64_t n = sqlite3_value_int64(argv[1]);
    if (n > 4000000 || n < -4000000) return ResultError(ctx, "Date out of range in dateadd");
    Date moved;
    switch (*part) {
        case DatePart::Day:
            moved = d->date.AddDays(static_cast<std::int32_t>(n));
            break;
        case DatePart::Month:
            moved = d->date.AddMonths(static_cast<int>(n));
            break;
        case DatePart::Year:
            moved = d->date.AddMonths(static_cast<int>(n * 12));
            break;
    }
    if (moved.Year() < 1801 || moved.Year() > 9999) {
        return ResultError(ctx, "Date out of range in dateadd");
    }
    std::string text = moved.ToIso();
    if (d->has_time) text += " " + d->time_text;
    ResultText(ctx, text);
}

int CollateModuleText(void*, int na, const void* a, int nb, const void* b) {
    return CompareModuleText(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

SqlValue FromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        case SQLITE_NULL:
            return std::monostate{};
        default:
            return std::string(ValueText(v));
    }
}

void ResultValue(sqlite3_context* ctx, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                sqlite3_result_null(ctx);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                sqlite3_result_int64(ctx, v);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_result_double(ctx, v);
            } else {
                ResultText(ctx, v);
            }
        },
        value);
}

struct RoutineFunction {
    Connection* connection;
    std::string name;
};

void CallRoutineFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* fn = static_cast<RoutineFunction*>(sqlite3_user_data(ctx));
    std::vector<SqlValue> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) args.push_back(FromSqlite(argv[i]));
    Rows rows;
    Status status = CallRoutineInsideStatement(*fn->connection, fn->name, args, &rows);
    if (!status.ok()) return ResultError(ctx, status.message);
    if (rows.rows.empty() || rows.rows.front().empty()) return sqlite3_result_null(ctx);
    ResultValue(ctx, rows.rows.front().front());
}

Status Check(sqlite3* db, int rc) {
    return rc == SQLITE_OK ? Status::Ok() : Status::Error(sqlite3_errmsg(db));
}

}  // namespace

int CompareModuleText(std::string_view a, std::string_view b) {
    a = Clip(a);
    b = Clip(b);
    // Every index lookup and sort runs through here: letters A-Z fold inline (bytes of
    // other characters compare as they are, as in the C locale the program runs in).
    auto fold = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return static_cast<unsigned char>(static_cast<unsigned>(u - 'A') < 26u ? u | 0x20u : u);
    };
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const unsigned char ca = fold(a[i]);
        const unsigned char cb = fold(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

Status RegisterSqliteFunctions(sqlite3* db) {
    if (Status s = Check(db, sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr,
                                                      CollateModuleText));
        !s.ok()) {
        return s;
    }
    struct Def {
        const char* name;
        int args;
        bool deterministic;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const Def defs[] = {
        {"cb_today", 0, false, Today},      {"cb_now", 0, false, Now},
        {"cb_time", 0, false, CurrentTime}, {"cb_dateformat", 2, true, DateFormat},
        {"cb_round", -1, true, Round},      {"cb_datediff", 3, true, DateDiff},
        {"cb_dateadd", 3, true, DateAdd},
    };
    for (const Def& d : defs) {
        // A function of its arguments alone is harmless inside the schema's views and rules.
        int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        if (Status s = Check(db, sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr,
                                                            d.fn, nullptr, nullptr, nullptr));
            !s.ok()) {
            return s;
        }
    }
    if (Status s = RegisterExactSums(db); !s.ok()) return s;
    if (Status s = RegisterAmountArithmetic(db); !s.ok()) return s;
    // The function the voucher tables' triggers call.
    return RegisterVoucherSqlFunctions(db);
}

Status DefineRoutineFunction(sqlite3* db, Connection* connection, const std::string& name) {
    auto fn = std::make_unique<RoutineFunction>(RoutineFunction{connection, name});
    int rc = sqlite3_create_function_v2(db, name.c_str(), -1, SQLITE_UTF8, fn.get(),
                                        CallRoutineFunction, nullptr, nullptr,
                                        [](void* p) { delete static_cast<RoutineFunction*>(p); });
    // On failure SQLite has already called the destructor with our pointer.
    fn.release();
    return Check(db, rc);
}

}  // namespace cb::db
