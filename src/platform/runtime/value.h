// A runtime value as it travels between record fields, globals, window controls and SQL:
// nothing, a whole number, a real, an amount, a text, a date or a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

namespace cb {

using Value = std::variant<std::monostate, std::int64_t, double, Decimal, std::string, Date, Time>;

// The type a field or variable declares; a Value assigned to it is converted to this type.
enum class ValueType { Text, Int, Real, Amount, Date, Time };

// Conversions used wherever a value of one kind meets a variable of another (a control's text
// read back into an amount, a flag compared with '0'). Text is read as a number the way the
// runtime does: leading blanks skipped, the longest numeric prefix taken, else 0.
std::string ToText(const Value& v);
// ToText's text written over `out`, in the room it has (a list's cells, formatted page after page).
void TextInto(const Value& v, std::string& out);
std::int64_t ToInt(const Value& v);
double ToReal(const Value& v);
Decimal ToAmount(const Value& v);
Date ToDate(const Value& v);
Time ToTime(const Value& v);
Value ConvertTo(ValueType type, const Value& v);

// Stored or typed text read into a number of a given kind (a setting, a preserved value, an
// entry): the whole text, blanks around it aside, must be a number within the range of that
// kind, else it gives 0 ("12abc" and a number too large for the kind are not numbers of it).
// Decimals of a whole number are dropped towards zero. These never throw.
std::int64_t TextToInt(std::string_view text, std::int64_t min = INT64_MIN,
                       std::int64_t max = INT64_MAX);
Decimal TextToAmount(std::string_view text);
double TextToReal(std::string_view text);
// Any value into a whole number of [min, max] or an amount by those rules: text as above,
// other kinds converted, and a value outside the range gives 0 instead of being narrowed.
std::int64_t ToIntWithin(const Value& v, std::int64_t min, std::int64_t max);
Decimal ToAmountOrZero(const Value& v);
// ConvertTo by those rules, for a value assigned to a variable of the type (a field, a global,
// a window's local): never throws; what the type cannot hold gives its empty value.
Value ConvertAssigned(ValueType type, const Value& v);

}  // namespace cb
