// The database routine that registers a run of check-book numbers.
//
//   CA_CreateCheckBook(account, prefix, first, last, counter length, register timestamp text):
//   one open number (status 0) of the bank account for each n of first..last, written as the
//   prefix followed by n with leading zeros to the counter length, registered at the given
//   'YYYY-MM-DD hh:mm:ss'. A number is unique over the whole book and the check list, so a run
//   that would register a number already registered (for any account) or already on the check
//   list writes nothing and says which number. A run holds at most 1000 numbers, and each must
//   fit the 15 characters of a check number.
#pragma once

#include <cstdint>
#include <string>

namespace cb::db {

// Registers the routine (once; later calls do nothing). Safe from any thread.
void RegisterCheckBookRoutines();

// The check number of n in a run: the prefix and n with leading zeros to `counter_length`
// (a shorter length keeps every digit of n).
std::string CheckBookNumber(const std::string& prefix, std::int64_t n, int counter_length);

}  // namespace cb::db
