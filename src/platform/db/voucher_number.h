// The next number of a transaction type for a period, taken by a routine inside its own
// transaction: the type's numbering mode gives the period part, the counter row of
// CANUMBERING is read and advanced (made at 2 when the period part is new), and the number is
// the type, the period part and the counter filled with zeros to the type's counter length.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/connection.h"

namespace cb::db {

// Refuses (error 90, the message led by `routine`) a type that is missing or numbered by hand,
// a period that is missing (for the modes that need its year), and a counter that outgrew the
// 15 characters of a number.
Status TakeVoucherNumber(Connection& db, const char* routine, const std::string& type,
                         std::int64_t period, std::string& number);

}  // namespace cb::db
