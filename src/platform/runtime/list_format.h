// The column format of a list control, as a window description writes it:
// "50L(2)|M~Bank ID~@s10@160L(2)|M~Description~@s40@" is two left-aligned columns of widths
// 50 and 160, indent 2, each with a right border, resizable, a header and a picture. Columns
// may be grouped under a shared header with [ ... ]. Parsing keeps every column the format
// names, in order; the list's rows carry one cell per column.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

struct ListColumn {
    int width = 0;            // dialog units
    char align = 'L';         // L left, R right, C centre, D decimal point
    int indent = 0;           // from the aligned edge
    std::string header;       // "" = no header text
    char header_align = 'L';  // as align; the column's own alignment unless given
    int header_indent = 0;
    std::string picture;            // "@s10"; "" = shown as the row gives it
    std::string tip;                // Q'...'
    bool right_border = false;      // |
    bool resizable = false;         // M
    bool fixed = false;             // F: does not scroll sideways
    bool underline = false;         // _
    bool icon = false;              // I: the cell shows the icon its row names
    bool transparent_icon = false;  // J
    bool colour = false;            // *: the row gives the cell's colours
    bool style = false;             // Y: the row gives the cell's style
    bool tree = false;              // T
    int group = 0;                  // 1-based index into ListFormat::groups, 0 = none
};

struct ListGroup {
    int first = 0;  // 0-based index of the group's first column
    int count = 0;
    std::string header;
    bool right_border = false;
    bool resizable = false;
};

struct ListFormat {
    std::vector<ListColumn> columns;
    std::vector<ListGroup> groups;
};

// nullopt when the text is not a format; `error` (when given) then says where it went wrong.
std::optional<ListFormat> ParseListFormat(std::string_view text, std::string* error = nullptr);

}  // namespace cb
