// What typed text must be before the runtime puts it into an entry's use variable. The
// stored text is UTF-8 and every length the module declares (a picture's "@s10", a field of
// 10) counts characters, so lengths here count characters too, never bytes. Text the
// runtime's strings cannot hold (a NUL ends them) or that no one types into one line (other
// control characters) is refused as well. A refusal comes with the words the user sees.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/decimal.h"

namespace cb {

// Characters of UTF-8 text: every byte that does not continue a character.
std::size_t Utf8Length(std::string_view text);
// The first `n` characters of UTF-8 text.
std::string_view Utf8Prefix(std::string_view text, std::size_t n);
// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool ValidUtf8(std::string_view text);

struct EntryRules {
    std::string_view picture;  // "@s10", "@n-14.2"; "" = taken as typed
    int size = 0;              // characters the use variable holds; 0 = any
    bool multiline = false;    // new lines (CR, LF) are allowed
};

// Why text a person typed cannot be taken at all: bytes that are not UTF-8, a NUL, or a
// control character (tab aside; new lines in a multi-line entry); "" when none. Only typed
// text is held to this: a stored value shown and read back is left as it was stored.
std::string TypedTextRefusal(std::string_view text, bool multiline);

// Why `text` cannot go into the entry's variable; "" when it can: longer than the picture or
// the variable holds (in characters), or not what the picture reads (a number, a date), so
// the reason names what is wrong. An amount (a number picture with decimals) outside the
// range the program's amounts have, or one the database in use cannot hold exactly, is
// refused with that range in the words.
std::string EntryRefusal(std::string_view text, const EntryRules& rules);

// The words refusing an amount the database in use cannot hold exactly, or "" when it can.
// The data layer sets it for its engine (the runtime knows no database); none is the
// amount's own range only.
using StoredAmountRule = std::string (*)(Decimal amount);
void SetStoredAmountRule(StoredAmountRule rule);

}  // namespace cb
