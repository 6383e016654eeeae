// The exception log read back: MR_ExceptionLog asks for a date range, has the database copy
// the module's log entries of the range under a session of their own, lists them with
// MR_ExceptionLogList and removes the session afterwards, whatever the list did.
#pragma once

#include <cstdint>

void MR_ExceptionLog();
void MR_ExceptionLogList(std::int64_t session);
