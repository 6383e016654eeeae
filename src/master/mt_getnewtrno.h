// MT_GETNEWTRNO: the next voucher number of a transaction type. Windowless; runs on the
// caller's thread with its buffers of CATRTYPE, CANUMBERING and QYPERIOD, which it leaves
// holding the rows it read.
//
// The number is the type's ID, the sequence set of the type's numbering mode for `period`
// (blank for continuous numbering, the period for periodic, YYMM, YYYY) and the counter,
// zero-filled to the type's counter length. The counter row is read, advanced and written back
// in one transaction; a write refused because someone else changed the row in between shows
// "Sequence update failure" and leaves the counter as it was, so no two takers ever get the
// same number. Called inside the caller's transaction (a voucher's completion), the counter
// is taken in a savepoint of it: the caller's rollback gives the number back, so a voucher
// whose write fails leaves no gap. Its messages are shown once the outermost transaction has
// ended.
//
// An empty answer means NO number was made: the type does not exist, is numbered by hand,
// its period is missing, or the counter could not be advanced. No caller may store an empty
// number as a voucher's number: a caller that gets one must refuse to complete the voucher
// (and say so) instead of writing the header with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The longest voucher number (CATRHDR.TrNo).
inline constexpr int kVoucherNumberLength = 15;

std::string MT_GETNEWTRNO(std::string_view transaction_type, std::int32_t period);

namespace cb::numbering {

// The sequence set of `mode` for the period given by its ID, year and month; false for a mode
// that makes no numbers ("1" manual, or unknown).
bool SequenceSet(std::string_view mode, std::int32_t period, int year, int month, std::string& out);

// `counter` zero-filled to `length` digits; a counter with more digits keeps them all, so a
// full counter never repeats an earlier number.
std::string CounterText(std::int64_t counter, int length);

}  // namespace cb::numbering
