// Amounts in SQLite, and the exact sums and arithmetic over them. SQLite's own sum() and
// total() add doubles, so a column of four-place amounts sums to a near value (0.1 + 0.2 is
// not 0.3); the connection replaces both with an aggregate that adds the amounts as decimals
// and gives the sum in the form the amount is stored in (sqlite_amounts.h).
#include "platform/db/sqlite_amounts.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/db/sqlite_functions.h"

namespace cb::db {

namespace {

// The flags of a function that only computes from its arguments: the same result for the same
// arguments, and harmless inside the schema's views and triggers (which call it), whatever
// the connection's trusted_schema says.
constexpr int kPureFunction = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

// The shortest fixed-point text that reads back as `d` (no exponent).
std::string ShortestFixed(double d) {
    char buffer[512];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    if (res.ec != std::errc()) return {};
    return std::string(buffer, res.ptr);
}

int DigitsOfText(std::string_view text) {
    text = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    std::size_t point = text.find('.');
    if (point != std::string_view::npos) {
        // Trailing zeros of the decimals do not count; those of the whole part do.
        std::size_t decimals = text.size() - point - 1;
        while (decimals > 0 && !digits.empty() && digits.back() == '0') {
            digits.pop_back();
            --decimals;
        }
    }
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : static_cast<int>(digits.size() - first);
}

// 1e11: below it a double's spacing is under a tenth of the last of 4 places, so rounding to
// 4 places finds the one amount it stands for even when it came out of SQL arithmetic.
constexpr double kUnambiguousBelow = 1e11;

using Wide = __int128;

// A double that is exactly (as near as a double can be) an amount of 4 places, as raw units.
std::optional<Wide> FourPlaceRaw(double d) {
    if (!std::isfinite(d) || std::fabs(d) >= 1e16) return std::nullopt;
    std::string text = ShortestFixed(d);
    std::size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 4) return std::nullopt;
    if (DigitsOfText(text) > kExactDoubleDigits) return std::nullopt;
    auto amount = Decimal::TryParse(text);
    if (!amount) return std::nullopt;
    return amount->Raw();
}

std::string RawText(Wide raw) {
    bool negative = raw < 0;
    unsigned __int128 u =
        negative ? static_cast<unsigned __int128>(-raw) : static_cast<unsigned __int128>(raw);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    while (digits.size() < 5) digits.insert(digits.begin(), '0');
    std::string whole = digits.substr(0, digits.size() - 4);
    std::string decimals = digits.substr(digits.size() - 4);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    return (negative ? "-" : "") + whole + (decimals.empty() ? "" : "." + decimals);
}

}  // namespace

std::optional<Decimal> StoredTextAmount(sqlite3_value* v) {
    const int n = sqlite3_value_bytes(v);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (text == nullptr || n < 2 || text[n - 1] != kStoredAmountMark) return std::nullopt;
    return Decimal::TryParse(std::string_view(text, static_cast<std::size_t>(n)));
}

namespace {

// The state of one sum: exact while every value is an integer or a 4-place amount; a value
// of any other kind (a rate, a computed double) makes it a plain floating-point sum.
struct ExactSum {
    Wide raw = 0;              // the exact sum in ten-thousandths
    std::int64_t count = 0;    // values added (NULLs do not count)
    std::int64_t reals = 0;    // of which REAL or TEXT (the sum is REAL as SQLite's is)
    std::int64_t inexact = 0;  // of which not 4-place amounts
    double sum = 0;            // the floating-point sum, with its Kahan-Babuska correction
    double correction = 0;

    void AddDouble(double x) {
        double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x)) {
            correction += (sum - t) + x;
        } else {
            correction += (x - t) + sum;
        }
        sum = t;
    }

    void Step(sqlite3_value* v, int sign) {
        int type = sqlite3_value_numeric_type(v);
        if (type == SQLITE_NULL) return;
        count += sign;
        if (type == SQLITE_INTEGER) {
            std::int64_t i = sqlite3_value_int64(v);
            raw += static_cast<Wide>(i) * Decimal::kUnit * sign;
            AddDouble(static_cast<double>(i) * sign);
            return;
        }
        reals += sign;
        if (type == SQLITE_TEXT) {
            if (auto marked = StoredTextAmount(v)) {
                raw += static_cast<Wide>(marked->Raw()) * sign;
                AddDouble(marked->ToDouble() * sign);
                return;
            }
        }
        double d = type == SQLITE_FLOAT ? sqlite3_value_double(v) : 0.0;
        AddDouble(d * sign);
        if (auto r = FourPlaceRaw(d)) {
            raw += *r * sign;
        } else {
            inexact += sign;
        }
    }
};

// The value of a sum; `total` is total()'s form (REAL, 0.0 for no rows).
void SumResult(sqlite3_context* ctx, const ExactSum* s, bool total) {
    if (s == nullptr || s->count == 0) {
        if (total) return sqlite3_result_double(ctx, 0.0);
        return sqlite3_result_null(ctx);
    }
    if (s->inexact > 0) return sqlite3_result_double(ctx, s->sum + s->correction);
    const bool whole = s->raw % Decimal::kUnit == 0;
    if (!total && s->reals == 0) {
        Wide units = s->raw / Decimal::kUnit;
        if (units > INT64_MAX || units < INT64_MIN)
            return sqlite3_result_error(ctx, "integer overflow", -1);
        return sqlite3_result_int64(ctx, static_cast<std::int64_t>(units));
    }
    std::string text = RawText(s->raw);
    if (DigitsOfText(text) <= kExactDoubleDigits) {
        return sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
    }
    if (whole && !total) {
        Wide units = s->raw / Decimal::kUnit;
        if (units <= INT64_MAX && units >= INT64_MIN) {
            return sqlite3_result_int64(ctx, static_cast<std::int64_t>(units));
        }
    }
    if (s->raw > INT64_MAX || s->raw < INT64_MIN) {
        std::string message = "the sum " + text + " is outside the range of amounts";
        return sqlite3_result_error(ctx, message.c_str(), -1);
    }
    // An amount a double cannot carry: its stored form, the exact text with the mark.
    text.push_back(kStoredAmountMark);
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// SQLite's aggregate memory is aligned for 8 bytes only, the 128-bit sum wants 16 (an
// optimised build moves it with aligned instructions and faults on a misaligned one): the
// state lives at the first aligned address of a block large enough for that. The block keeps
// its address from call to call, and so does the state.
ExactSum* Aligned(void* block) {
    if (block == nullptr) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(block);
    at = (at + alignof(ExactSum) - 1) & ~static_cast<std::uintptr_t>(alignof(ExactSum) - 1);
    return reinterpret_cast<ExactSum*>(at);
}
ExactSum* State(sqlite3_context* ctx) {
    return Aligned(sqlite3_aggregate_context(ctx, sizeof(ExactSum) + alignof(ExactSum)));
}
ExactSum* StateIfAny(sqlite3_context* ctx) {
    return Aligned(sqlite3_aggregate_context(ctx, 0));
}

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (ExactSum* s = State(ctx)) s->Step(argv[0], 1);
}
void SumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (ExactSum* s = State(ctx)) s->Step(argv[0], -1);
}
void SumValue(sqlite3_context* ctx) {
    SumResult(ctx, StateIfAny(ctx), false);
}
void TotalValue(sqlite3_context* ctx) {
    SumResult(ctx, StateIfAny(ctx), true);
}

// --- Arithmetic on amounts inside statements -------------------------------------------------
// The translator writes +, -, * and / of an amount as these functions (dialect.cpp), so an
// amount's arithmetic is the Decimal's: exact sums and differences, products and quotients
// with rates and whole numbers rounded half away from zero to four places, and a result
// that reads back as the same amount. A value that is not an amount (a rate, a computed
// double) makes the step the plain floating-point one SQLite would do.

// The amount an operand stands for: an integer, or a double that is one four-place amount.
std::optional<Decimal> OperandAmount(sqlite3_value* v, int type) {
    if (type == SQLITE_INTEGER) return Decimal::TryFromInt(sqlite3_value_int64(v));
    if (type == SQLITE_TEXT) return StoredTextAmount(v);
    if (type != SQLITE_FLOAT) return std::nullopt;
    if (auto raw = FourPlaceRaw(sqlite3_value_double(v))) {
        if (*raw <= INT64_MAX && *raw >= INT64_MIN)
            return Decimal::FromRaw(static_cast<std::int64_t>(*raw));
    }
    return std::nullopt;
}

bool Numeric(int type) {
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

}  // namespace

void ResultAmount(sqlite3_context* ctx, Decimal d) {
    if (d.Raw() % Decimal::kUnit == 0) return sqlite3_result_int64(ctx, d.Raw() / Decimal::kUnit);
    std::string text = d.ToString();
    if (HeldByDouble(d)) return sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
    text.push_back(kStoredAmountMark);
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

namespace {

// A value's number for the plain floating-point steps: the stored text of an amount counts as
// its amount (SQLite would read its digits as far as a double holds them, the same).
double NumberOf(sqlite3_value* v, int type) {
    if (type == SQLITE_TEXT) {
        if (auto a = StoredTextAmount(v)) return a->ToDouble();
    }
    return sqlite3_value_double(v);
}

void OutOfRange(sqlite3_context* ctx, const char* what) {
    std::string message =
        std::string("the ") + what + " of these amounts is outside the range of amounts";
    sqlite3_result_error(ctx, message.c_str(), -1);
}

// cb_amount_add(a, b), cb_amount_sub(a, b).
template <bool kSubtract>
void AmountSum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto a = OperandAmount(argv[0], ta);
    const auto b = OperandAmount(argv[1], tb);
    if (a && b) {
        const auto r = kSubtract ? Decimal::TrySub(*a, *b) : Decimal::TryAdd(*a, *b);
        if (!r) return OutOfRange(ctx, kSubtract ? "difference" : "sum");
        return ResultAmount(ctx, *r);
    }
    const double x = NumberOf(argv[0], ta), y = NumberOf(argv[1], tb);
    sqlite3_result_double(ctx, kSubtract ? x - y : x + y);
}

// cb_amount_mul(amount, factor), cb_amount_div(amount, divisor): the factor or divisor a rate,
// a whole number or another amount; a divisor of 0 gives NULL, as SQLite's own division.
template <bool kDivide>
void AmountScale(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    const double factor = NumberOf(argv[1], tb);
    if (kDivide && factor == 0) return sqlite3_result_null(ctx);
    const auto a = OperandAmount(argv[0], ta);
    if (!kDivide && a && tb == SQLITE_TEXT) {
        // An amount times an amount a double cannot carry: the exact product.
        if (const auto b = StoredTextAmount(argv[1])) {
            const auto r = Decimal::TryMul(*a, *b);
            if (!r) return OutOfRange(ctx, "product");
            return ResultAmount(ctx, *r);
        }
    }
    if (a && Numeric(tb) && std::isfinite(factor)) {
        const auto r = kDivide ? Decimal::TryDivRate(*a, factor) : Decimal::TryMulRate(*a, factor);
        if (!r) return OutOfRange(ctx, kDivide ? "quotient" : "product");
        return ResultAmount(ctx, *r);
    }
    const double x = NumberOf(argv[0], ta);
    sqlite3_result_double(ctx, kDivide ? x / factor : x * factor);
}

// cb_amount_ratio(a, b): an amount divided by an amount (or a number by an amount) is a rate,
// a double, never SQLite's integer division of two whole amounts.
void AmountRatio(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    const double y = NumberOf(argv[1], tb);
    if (y == 0) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, NumberOf(argv[0], ta) / y);
}

// cb_amount_neg(a), cb_amount_abs(a): the sign changed or dropped, exactly.
template <bool kAbs>
void AmountSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int ta = sqlite3_value_numeric_type(argv[0]);
    if (ta == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (const auto a = OperandAmount(argv[0], ta)) {
        if (!kAbs || a->Raw() < 0) {
            if (a->Raw() == INT64_MIN) return OutOfRange(ctx, "negative");
            return ResultAmount(ctx, Decimal::FromRaw(-a->Raw()));
        }
        return ResultAmount(ctx, *a);
    }
    const double x = NumberOf(argv[0], ta);
    sqlite3_result_double(ctx, kAbs ? std::fabs(x) : -x);
}

// The order of two values of which one at least is an amount: -1, 0 or 1, exactly when both
// stand for amounts, as doubles otherwise; nothing when either is NULL.
std::optional<int> CompareValues(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_numeric_type(a);
    const int tb = sqlite3_value_numeric_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return std::nullopt;
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const auto x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (Numeric(ta) && Numeric(tb)) {
        // Numbers as SQLite orders them: every amount held as a number is its nearest double
        // (a whole one below 2^53 exactly), and the nearest double keeps the amounts' order.
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto x = OperandAmount(a, ta);
    const auto y = x ? OperandAmount(b, tb) : std::nullopt;
    if (x && y) return x->Raw() < y->Raw() ? -1 : (x->Raw() > y->Raw() ? 1 : 0);
    const double dx = NumberOf(a, ta), dy = NumberOf(b, tb);
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

// cb_amount_key(x): a value that sorts as the amount x does, for an ORDER BY over amounts
// (the engine sorts an amount kept as text after every number): eight bytes, the amount's
// ten-thousandths with the sign bit flipped, most significant first, so bytes compare as the
// amounts do. A value that is not an amount sorts by its nearest one; NULL stays NULL.
void AmountKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::int64_t raw = 0;
    std::optional<Decimal> a;
    if (type == SQLITE_FLOAT) {
        a = Decimal::TryFromDouble(sqlite3_value_double(argv[0]));  // the nearest amount
    } else {
        a = OperandAmount(argv[0], type);
    }
    if (a) {
        raw = a->Raw();
    } else {
        const double x = NumberOf(argv[0], type) * Decimal::kUnit;
        raw = !(x > -9.2e18) ? INT64_MIN : (x >= 9.2e18 ? INT64_MAX : std::llround(x));
    }
    const std::uint64_t u = static_cast<std::uint64_t>(raw) ^ (std::uint64_t{1} << 63);
    unsigned char bytes[8];
    for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(u >> (56 - 8 * k));
    sqlite3_result_blob(ctx, bytes, 8, SQLITE_TRANSIENT);
}

// cb_amount_cmp(a, b): the translator writes "a < b" over amounts as "cb_amount_cmp(a, b) < 0".
void AmountCompare(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto order = CompareValues(argv[0], argv[1]);
    if (!order) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, *order);
}

// cb_amount_min(x), cb_amount_max(x): the least or greatest amount of the rows (the engine's
// min and max would take an amount kept as text for greater than every number).
struct Extreme {
    sqlite3_value* best = nullptr;
};
template <bool kMax>
void ExtremeStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    auto* e = static_cast<Extreme*>(sqlite3_aggregate_context(ctx, sizeof(Extreme)));
    if (e == nullptr) return sqlite3_result_error_nomem(ctx);
    if (e->best != nullptr) {
        const auto order = CompareValues(argv[0], e->best);
        if (!order || (kMax ? *order <= 0 : *order >= 0)) return;
        sqlite3_value_free(e->best);
    }
    e->best = sqlite3_value_dup(argv[0]);
    if (e->best == nullptr) sqlite3_result_error_nomem(ctx);
}
void ExtremeFinal(sqlite3_context* ctx) {
    auto* e = static_cast<Extreme*>(sqlite3_aggregate_context(ctx, 0));
    if (e == nullptr || e->best == nullptr) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, e->best);
    sqlite3_value_free(e->best);
    e->best = nullptr;
}

}  // namespace

Status RegisterAmountArithmetic(sqlite3* db) {
    struct Def {
        const char* name;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    for (const Def& d :
         {Def{"cb_amount_add", AmountSum<false>}, Def{"cb_amount_sub", AmountSum<true>},
          Def{"cb_amount_mul", AmountScale<false>}, Def{"cb_amount_div", AmountScale<true>},
          Def{"cb_amount_ratio", AmountRatio}, Def{"cb_amount_cmp", AmountCompare}}) {
        int rc = sqlite3_create_function_v2(db, d.name, 2, kPureFunction, nullptr, d.fn, nullptr,
                                            nullptr, nullptr);
        if (rc != SQLITE_OK) return Status::Error(sqlite3_errmsg(db));
    }
    for (const Def& d : {Def{"cb_amount_neg", AmountSign<false>},
                         Def{"cb_amount_abs", AmountSign<true>}, Def{"cb_amount_key", AmountKey}}) {
        int rc = sqlite3_create_function_v2(db, d.name, 1, kPureFunction, nullptr, d.fn, nullptr,
                                            nullptr, nullptr);
        if (rc != SQLITE_OK) return Status::Error(sqlite3_errmsg(db));
    }
    struct Aggregate {
        const char* name;
        void (*step)(sqlite3_context*, int, sqlite3_value**);
    };
    for (const Aggregate& a : {Aggregate{"cb_amount_min", ExtremeStep<false>},
                               Aggregate{"cb_amount_max", ExtremeStep<true>}}) {
        int rc = sqlite3_create_function_v2(db, a.name, 1, kPureFunction, nullptr, nullptr, a.step,
                                            ExtremeFinal, nullptr);
        if (rc != SQLITE_OK) return Status::Error(sqlite3_errmsg(db));
    }
    return Status::Ok();
}

int SignificantDigitsOfNumber(std::string_view text) {
    return DigitsOfText(text);
}

int SignificantDigits(Decimal amount) {
    // The raw value's digits once the zeros that end its decimals are gone (those of the
    // whole part count): 1234.5 is raw 12345000, five digits.
    std::int64_t raw = amount.Raw();
    if (raw == 0) return 0;
    unsigned long long u = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw)
                                   : static_cast<unsigned long long>(raw);
    for (int place = 0; place < Decimal::kScale && u % 10 == 0; ++place) u /= 10;
    int digits = 0;
    for (; u != 0; u /= 10) ++digits;
    return digits;
}

bool HeldByDouble(Decimal amount) {
    return SignificantDigits(amount) <= kExactDoubleDigits;
}

SqlValue SqliteAmount(Decimal amount) {
    if (amount.Raw() % Decimal::kUnit == 0) return amount.Raw() / Decimal::kUnit;
    if (HeldByDouble(amount)) return amount.ToDouble();
    std::string text = amount.ToString();
    text.push_back(kStoredAmountMark);
    return text;
}

SqlValue AmountParameter(Decimal amount, Engine engine) {
    if (engine == Engine::Sqlite) return SqliteAmount(amount);
    if (amount.Raw() % Decimal::kUnit == 0) return amount.Raw() / Decimal::kUnit;
    if (HeldByDouble(amount)) return amount.ToDouble();
    return amount.ToString();
}

SqlValue AmountParameter(Decimal amount) {
    if (amount.Raw() % Decimal::kUnit == 0) return amount.Raw() / Decimal::kUnit;
    if (HeldByDouble(amount)) return amount.ToDouble();
    return AmountParameter(amount, CurrentDatabaseConfig().engine);
}

namespace {

// Digits with a sign and a decimal point at most: "-922337203685478.5807".
bool PlainNumber(std::string_view t) {
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : t) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

AmountRead AmountFromSql(const SqlValue& v) {
    AmountRead out;
    if (std::holds_alternative<std::monostate>(v)) {
        out.amount = Decimal{};
    } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out.amount = Decimal::TryFromInt(*i);
        if (!out.amount)
            out.error = "the amount " + std::to_string(*i) + " is outside the range of amounts";
    } else if (const auto* d = std::get_if<double>(&v)) {
        // Below the bound every amount reads without text (the common case, row after row
        // of a list); the text is written only to check a larger value or to report one.
        if (std::isfinite(*d) && std::fabs(*d) < kUnambiguousBelow)
            out.amount = Decimal::TryFromDouble(*d);
        if (!out.amount) {
            std::string text = std::isfinite(*d) ? ShortestFixed(*d) : "not a number";
            if (std::isfinite(*d) && DigitsOfText(text) <= kExactDoubleDigits)
                out.amount = Decimal::TryFromDouble(*d);
            if (!out.amount)
                out.error = "the amount " + text + " stored in the database is not an exact amount";
        }
    } else {
        const std::string& s = std::get<std::string>(v);
        std::string_view t = s;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        if (!t.empty()) out.amount = Decimal::TryParse(t);
        if (!out.amount) {
            // A number past the range (what the server computes at full width in a view) is
            // named as such, not as a value that is no number.
            if (!t.empty() && t.back() == kStoredAmountMark) t.remove_suffix(1);
            out.error = PlainNumber(t)
                            ? "the amount " + std::string(t) + " is outside the range of amounts"
                            : "'" + s + "' stored in the database is not an amount";
        }
    }
    return out;
}

Status RegisterExactSums(sqlite3* db) {
    struct Form {
        const char* name;
        void (*value)(sqlite3_context*);
    };
    for (const Form& form : {Form{"sum", SumValue}, Form{"total", TotalValue}}) {
        const char* name = form.name;
        auto* value = form.value;
        int rc = sqlite3_create_window_function(db, name, 1, kPureFunction, nullptr, SumStep, value,
                                                value, SumInverse, nullptr);
        if (rc != SQLITE_OK) return Status::Error(sqlite3_errmsg(db));
    }
    return Status::Ok();
}

}  // namespace cb::db
