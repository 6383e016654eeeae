// The suite-level routines of the database that every module calls: the two inserts into the
// suite's exception log and the check of the characters an ID may not hold.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cb::db {

// Registers, with the routine registry:
//   QYInsert_QYExceptionLog(status, text, module, menu, place)
//   QYInsert_QYExceptionLogLogin(status, text, module, menu, place, login)
//       one row in QYEXCEPTIONLOG with the server's date and time; the first form names the
//       login of the session, which current_login gives (the suite's GLO:CURRENTLOGIN);
//   QY_CheckPunctuation(text) -> 1 when HasForbiddenIdCharacter(text), else 0.
// Call once at start-up, before the first statement that names them.
void RegisterSuiteRoutines(std::function<std::string()> current_login);

// Whether an ID holds a character no ID may hold: an apostrophe, a double quote or a blank.
// Trailing blanks do not count: they are the padding of a fixed-width field, not part of it.
bool HasForbiddenIdCharacter(std::string_view id);

}  // namespace cb::db
