// Fixed-length text as the module's fields hold it: blank-padded to a declared size, where
// trailing blanks carry no meaning. Comparisons are exact and case-sensitive unless their name
// says otherwise; the *Text comparisons treat trailing blanks as insignificant, as two fields
// of different sizes compare in the runtime.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The text cut to `size` bytes (never half a UTF-8 character) and blank-padded to it.
std::string Fixed(std::string_view text, int size);
// Without trailing blanks.
std::string_view Clip(std::string_view text);
std::string ClipCopy(std::string_view text);
// Without leading and trailing blanks.
std::string_view Trim(std::string_view text);
// ASCII letters in upper case; other bytes unchanged.
std::string Upper(std::string_view text);

// Equal when the same after removing trailing blanks; case-sensitive ("AB" == "AB  ").
bool TextEquals(std::string_view a, std::string_view b);
// Byte order with the shorter text padded by blanks: <0, 0, >0.
int TextCompare(std::string_view a, std::string_view b);
// As TextEquals / TextCompare, with ASCII letters compared without case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
int CompareIgnoreCase(std::string_view a, std::string_view b);
// Names (of fields, controls, windows, aliases) compared with ASCII letters without case and
// every byte counting, trailing blanks included: "Bank" == "BANK", "Bank" != "Bank ".
bool NameEquals(std::string_view a, std::string_view b);

}  // namespace cb
