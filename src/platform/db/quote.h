// The one way a value enters SQL text, everywhere in the project. Each helper returns a
// complete SQL token: nothing a user types can end a literal early or add to a statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

namespace cb::db {

// 'text' with every single quote inside doubled: O'Neil -> 'O''Neil'. A NUL byte cannot be
// part of an SQL literal, so the text is cut there (the runtime's strings end there too).
std::string SqlText(std::string_view text);

// "name" with every double quote inside doubled: a table or column name written as one
// identifier, in its own case, whatever it contains (a blank, a keyword, a quote).
std::string SqlIdentifier(std::string_view name);
void AppendSqlIdentifier(std::string& out, std::string_view name);  // the same, appended to `out`

// A whole number, bare, with a leading minus when negative: -42.
std::string SqlInt(std::int64_t value);

// '2017-03-01'. No date (day number 0) is written NULL: it compares as unknown and is stored
// as an empty date column, never as a date of its own.
std::string SqlDate(Date date);

// An amount as a plain number taken exactly from the Decimal ("-1234.5", "0.0001"), with no
// grouping and no detour through a floating-point value, so every one of its 19 digits stays.
std::string SqlAmount(Decimal amount);

// A rate: the shortest text that reads back as the same double (1.1, 0.000123, 1e+20).
// Not-a-number and infinities have no SQL literal and are written NULL.
std::string SqlReal(double value);

}  // namespace cb::db
