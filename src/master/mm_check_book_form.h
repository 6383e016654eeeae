// MM_CheckBookForm: one check-book number. Void mode 0 adds, changes, deletes or views the
// number by GlobalRequest; void mode 1 (called with change) voids the number in CCB with a
// reason, and writes the void's exception-log row in the same transaction as the void.
#pragma once

#include <cstdint>

void MM_CheckBookForm(std::uint8_t void_mode);
