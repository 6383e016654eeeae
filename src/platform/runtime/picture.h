// Display pictures: how a value is shown in a control, a list column or a message, and how
// what the user typed is read back. A picture is written as the module writes it, with or
// without the leading "@", in either case ("@n-25.4", "n-25.4", "@D10-", "s10"). The table of
// supported pictures is in docs/runtime-values.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace cb {

// The value in the picture. Numbers are right-aligned in the picture's width (leading blanks,
// or zeros for a zero-filled picture) and a number too wide for it shows as '#'s, as the
// runtime does; a text is cut to the picture's length; no date or time shows as "". An empty
// or unknown picture shows the value's plain text.
std::string FormatPicture(const Value& v, std::string_view picture);

// The value a text stands for under the picture; nullopt when the text does not fit it (not a
// number, a day that does not exist, a text longer than the picture). Numbers keep every
// decimal typed (up to an amount's four) whatever the picture shows, and come back as an
// amount (Decimal) for a picture with decimals, else as a whole number; blank text reads as 0,
// no date or no time.
std::optional<Value> ReadPicture(std::string_view text, std::string_view picture);

}  // namespace cb
