// How an amount travels in SQLite, exactly. SQLite has no decimal type: an amount goes as an
// INTEGER when whole and as a REAL (a double) when it has at most 15 significant digits, which
// a double gives back digit for digit. Any other amount (16 to 19 digits with decimals) goes
// as its exact digits followed by kStoredAmountMark: text that no column's affinity turns into
// a number, read back digit for digit. Each amount has exactly one of these forms, so equal
// amounts are equal values to the engine. A value that does not stand for one amount exactly
// is an error on the way out, never a near value or 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/runtime/decimal.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace cb::db {

// Significant digits that survive a trip through a double.
inline constexpr int kExactDoubleDigits = 15;

// Significant digits of the amount as written (no leading zeros, no trailing zeros of the
// decimals): 1234.5000 has 5, 0.0001 has 1, 0 has 0.
int SignificantDigits(Decimal amount);
// The same count for a number as written in SQL ("1.50e3" has 2).
int SignificantDigitsOfNumber(std::string_view text);

// Whether a double gives the amount back digit for digit (whole amounts go as integers).
bool HeldByDouble(Decimal amount);

// The value SQLite stores for an amount: INTEGER when whole, REAL when a double holds it,
// otherwise the exact text with the mark.
SqlValue SqliteAmount(Decimal amount);

// An amount as a statement's value on `engine`: SQLite's stored form; on the server an
// integer when whole, a double when it holds the amount, otherwise the exact text (the
// server's numeric reads it digit for digit, a double precision value would lose digits).
SqlValue AmountParameter(Decimal amount, Engine engine);
// The same for the engine of the configured database.
SqlValue AmountParameter(Decimal amount);

// The amount an engine value stands for: INTEGER exactly, REAL when it reads back as one
// 4-place amount, TEXT when it is a number (with or without the mark); NULL is 0. Otherwise
// the message why not.
struct AmountRead {
    std::optional<Decimal> amount;
    std::string error;
};
AmountRead AmountFromSql(const SqlValue& v);

// The amount of a TEXT value in the stored form of an amount a double cannot carry (the
// exact digits and the mark), or nothing.
std::optional<Decimal> StoredTextAmount(sqlite3_value* v);
// A function's result: the amount in its stored form.
void ResultAmount(sqlite3_context* ctx, Decimal amount);

// Replaces the engine's sum() and total() with exact sums of amounts.
Status RegisterExactSums(sqlite3* db);
// cb_amount_add, _sub, _mul, _div, _ratio, _neg, _abs and _cmp, and the aggregates
// cb_amount_min and _max: the arithmetic and the order of amounts.
Status RegisterAmountArithmetic(sqlite3* db);

}  // namespace cb::db
