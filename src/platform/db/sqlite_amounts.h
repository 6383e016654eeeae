// How an amount travels as one of the engine's plain numbers, exactly or not at all. SQLite
// has no decimal type: an amount goes as an INTEGER when whole and as a REAL (a double)
// otherwise. A double holds every decimal of at most 15 significant digits so that it reads
// back as the same decimal, and no more: an amount of 16 or more significant digits is
// refused on the way in, and a double that cannot be read back as one 4-place amount is an
// error on the way out, never a near value or 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/runtime/decimal.h"

struct sqlite3;

namespace cb::db {

// Significant digits that survive a trip through a double.
inline constexpr int kExactDoubleDigits = 15;

// Significant digits of the amount as written (no leading zeros, no trailing zeros of the
// decimals): 1234.5000 has 5, 0.0001 has 1, 0 has 0.
int SignificantDigits(Decimal amount);
// The same count for a number as written in SQL ("1.50e3" has 2).
int SignificantDigitsOfNumber(std::string_view text);

// The message refusing an amount that a double would alter, or nothing when it is held
// exactly (every whole amount and every amount of at most 15 significant digits).
std::optional<std::string> InexactAmountMessage(Decimal amount);

// The words refusing an amount typed into an entry that SQLite cannot hold exactly, naming
// the range it holds; "" when it holds it.
std::string SqliteAmountEntryRefusal(Decimal amount);

// The amount an engine value stands for: INTEGER exactly, REAL when it reads back as one
// 4-place amount, TEXT when it is a number; NULL is 0. Otherwise the message why not.
struct AmountRead {
    std::optional<Decimal> amount;
    std::string error;
};
AmountRead AmountFromSql(const SqlValue& v);

// Replaces the engine's sum() and total() with exact sums of amounts.
Status RegisterExactSums(sqlite3* db);
// cb_amount_add, _sub, _mul, _div and _ratio: the arithmetic of amounts.
Status RegisterAmountArithmetic(sqlite3* db);

}  // namespace cb::db
