// A hand-written reader for the list format, one pass from left to right. Each column starts
// with its width; everything up to the next width (or a group bracket) is that column's
// attributes, in any order after the alignment.
#include "platform/runtime/list_format.h"

#include <cctype>

namespace cb {
namespace {

// Keeps one cursor, pos_, that the helpers move forward together. Read picks a branch by the
// character at the cursor, and each helper leaves the cursor on the first character it did not
// use. In "50L(2)|M~Bank ID~@s10@160L" the first column takes everything up to the 1 of 160, where
// the next one starts. An instance reads its text once: pos_ is not set back.
class FormatReader {
  public:
    explicit FormatReader(std::string_view text) : text_(text) {}

    // Columns and groups collect in a local format, so a failure part way returns nullopt and no
    // partial result. When a helper returns false it has already filled in the error.
    std::optional<ListFormat> Read(std::string* error) {
        ListFormat format;
        int open_group = -1;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '[') {
                if (open_group >= 0) return Fail(error, "nested column group");
                ++pos_;
                ListGroup group;
                // The columns read so far give the first index, and the closing bracket subtracts
                // it from the new total. "[50L30R]" at the start gives first 0 and count 2.
                group.first = static_cast<int>(format.columns.size());
                format.groups.push_back(group);
                open_group = static_cast<int>(format.groups.size()) - 1;
            } else if (c == ']') {
                if (open_group < 0) return Fail(error, "']' without '['");
                ++pos_;
                ListGroup& group = format.groups[open_group];
                group.count = static_cast<int>(format.columns.size()) - group.first;
                if (group.count == 0) return Fail(error, "empty column group");
                // Only the header, border and resizable flag are carried over to the group; other
                // attributes are accepted here and dropped.
                ListColumn attributes;  // a group takes the same attributes as a column
                if (!ReadAttributes(attributes, error)) return std::nullopt;
                group.header = attributes.header;
                group.right_border = attributes.right_border;
                group.resizable = attributes.resizable;
                open_group = -1;
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                ListColumn column;
                column.width = ReadNumber();
                if (pos_ >= text_.size() || !IsAlign(text_[pos_]))
                    return Fail(error, "column without alignment (L, R, C or D)");
                column.align = text_[pos_++];
                // Set before the attributes are read, so that a header with its own alignment
                // letter can replace it.
                column.header_align = column.align;
                // Must come before the attributes: a '(' left at the cursor would be refused there
                // as an unknown attribute.
                if (!ReadIndent(column.indent, error)) return std::nullopt;
                if (!ReadAttributes(column, error)) return std::nullopt;
                // The stored number is one more than the vector index, because 0 means the column
                // is in no group.
                column.group = open_group >= 0 ? open_group + 1 : 0;
                format.columns.push_back(std::move(column));
            } else {
                // Reached only at the start of the text or right after '[', since elsewhere
                // ReadAttributes has already used or refused such a character.
                return Fail(error, std::string("unexpected '") + c + "'");
            }
        }
        if (open_group >= 0) return Fail(error, "'[' without ']'");
        if (format.columns.empty()) return Fail(error, "no columns");
        return format;
    }

  private:
    static bool IsAlign(char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'D'; }

    // The position reported counts from 1 and is wherever the cursor stands, so callers place the
    // cursor before failing. The bool helpers ignore the nullopt and return false themselves.
    std::optional<ListFormat> Fail(std::string* error, std::string what) {
        if (error) *error = what + " at position " + std::to_string(pos_ + 1);
        return std::nullopt;
    }

    // Stops once the value reaches 100000, which keeps it at 999999 or less and clear of int
    // overflow. From "1234567" it takes 123456 and leaves the 7, which the caller then refuses as
    // a missing alignment or ')'.
    int ReadNumber() {
        int n = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) &&
               n < 100000) {
            n = n * 10 + (text_[pos_++] - '0');
        }
        return n;
    }

    // "(n)" or "(-n)" after an alignment; nothing when no bracket follows.
    bool ReadIndent(int& indent, std::string* error) {
        if (pos_ >= text_.size() || text_[pos_] != '(') return true;
        ++pos_;
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        // ReadNumber would return 0 without moving when no digit follows, so "()" and "(-)" are
        // caught here.
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            Fail(error, "indent without a number");
            return false;
        }
        indent = ReadNumber() * (negative ? -1 : 1);
        if (pos_ >= text_.size() || text_[pos_] != ')') {
            Fail(error, "indent without ')'");
            return false;
        }
        ++pos_;
        return true;
    }

    // Text up to the closing delimiter, which is consumed.
    bool ReadDelimited(char close, std::string& out, std::string* error, const char* what) {
        const std::size_t end = text_.find(close, pos_);
        if (end == std::string_view::npos) {
            Fail(error, std::string("unterminated ") + what);
            return false;
        }
        out = std::string(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }

    // Skips a bracketed argument some attributes carry (Z(2), S(200), T(R)).
    bool SkipArgument(std::string* error) {
        if (pos_ >= text_.size() || text_[pos_] != '(') return true;
        std::string ignored;
        ++pos_;
        return ReadDelimited(')', ignored, error, "attribute argument");
    }

    // Stops without consuming a digit or bracket, which Read handles next. A repeated attribute
    // overwrites the earlier one.
    bool ReadAttributes(ListColumn& column, std::string* error) {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '[' || c == ']') return true;
            ++pos_;
            switch (c) {
                case '|':
                    column.right_border = true;
                    break;
                case 'M':
                    column.resizable = true;
                    break;
                case 'F':
                    column.fixed = true;
                    break;
                case '_':
                    column.underline = true;
                    break;
                case 'I':
                    column.icon = true;
                    break;
                case 'J':
                    column.icon = column.transparent_icon = true;
                    break;
                case '*':
                    column.colour = true;
                    break;
                case 'Y':
                    column.style = true;
                    break;
                case 'T':
                    column.tree = true;
                    if (!SkipArgument(error)) return false;
                    break;
                case 'Z':
                case 'S':
                case 'E':
                    if (!SkipArgument(error)) return false;
                    break;
                case 'P':
                case '?':
                    break;  // tip shown from the row; locator column
                case '~':
                    if (!ReadDelimited('~', column.header, error, "header")) return false;
                    // An L, R, C or D straight after the header belongs to the header:
                    // "~Name~C(2)" centres it with indent 2. No attribute uses these letters.
                    if (pos_ < text_.size() && IsAlign(text_[pos_])) {
                        column.header_align = text_[pos_++];
                        if (!ReadIndent(column.header_indent, error)) return false;
                    }
                    break;
                case '@':
                    if (!ReadDelimited('@', column.picture, error, "picture")) return false;
                    // The delimiter doubles as the picture's own leading '@', so "@s10@" is stored
                    // as "@s10".
                    column.picture.insert(column.picture.begin(), '@');
                    break;
                case 'Q':
                    if (pos_ >= text_.size() || text_[pos_] != '\'') {
                        Fail(error, "Q without a quoted tip");
                        return false;
                    }
                    ++pos_;
                    if (!ReadDelimited('\'', column.tip, error, "tip")) return false;
                    break;
                default:
                    // Steps back so that the reported position is that of the unknown character
                    // itself.
                    --pos_;
                    Fail(error, std::string("unknown column attribute '") + c + "'");
                    return false;
            }
        }
        return true;
    }

    // A view only, so the caller's text must outlive the reader; the strings in the result are
    // copies.
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<ListFormat> ParseListFormat(std::string_view text, std::string* error) {
    return FormatReader(text).Read(error);
}

}  // namespace cb
