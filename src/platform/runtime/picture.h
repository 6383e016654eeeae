// Display pictures: how a value is shown in a control, a list column or a message, and how
// what the user typed is read back. A picture is written as the module writes it, with or
// without the leading "@", in either case ("@n-25.4", "n-25.4", "@D10-", "s10"). The table of
// supported pictures is in docs/runtime-values.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/value.h"

namespace cb {

namespace picture_detail {
struct TextPicture {
    int length = 0;  // characters
};
struct NumberPicture {
    char sign = 0;   // '-' shows a leading minus, '(' shows negatives in parentheses, 0 unsigned
    char fill = 0;   // '0' zero-fills, '_' blank-fills without grouping, 0 groups by thousands
    int width = 0;   // whole positions of the result (sign, grouping and point included); 0 any
    int places = 0;  // decimals shown
};
enum class DateField { Day, Month, Year2, Year4 };
struct DatePicture {
    std::vector<DateField> fields;
    char separator = 0;  // 0 for the forms written without one
};
struct TimePicture {
    bool seconds = false;
    bool twelve_hour = false;  // "5:30PM"
    char separator = 0;
};
using Picture = std::variant<std::monostate, TextPicture, NumberPicture, DatePicture, TimePicture>;
}  // namespace picture_detail

// A picture read once, for code that shows many values in one picture (a list's column):
// Format gives what FormatPicture gives, written over `out` so its room is reused.
class ParsedPicture {
  public:
    ParsedPicture() = default;
    explicit ParsedPicture(std::string_view picture);
    void Format(const Value& v, std::string& out) const;
    // Format of a text value, read where it is stored.
    void FormatText(std::string_view text, std::string& out) const;
    // Format of a value of one kind, without a Value in between (a list's cells).
    void FormatInt(std::int64_t v, std::string& out) const;
    void FormatAmount(Decimal v, std::string& out) const;
    void FormatReal(double v, std::string& out) const;
    void FormatDay(Date v, std::string& out) const;
    void FormatClock(Time v, std::string& out) const;

  private:
    picture_detail::Picture picture_;
};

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

// What an entry with the picture takes, in the user's words: "a number with at most 2
// decimals", "a whole number of 0 or more", "a date as dd-mm-yyyy", "a time as hh:mm"; "" for
// an empty or unknown picture.
std::string ExpectedInput(std::string_view picture);

// Why the text does not fit the picture, in the user's words: what is wrong, then what the
// entry takes ("This is not a number. Type a number with at most 2 decimals."); "" when it
// reads. Never the picture itself: a user does not write "@n-14.2".
std::string PictureRefusal(std::string_view text, std::string_view picture);

}  // namespace cb
