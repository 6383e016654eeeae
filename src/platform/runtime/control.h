// What one control of an open window is: plain data, copied from the window's description
// when the window opens and changed by the window code through cb::Window. A display back
// end only renders it and tests only read it, so everything a user could see is here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/list_format.h"

namespace cb {

enum class ControlKind {
    Prompt,    // a label before an entry
    Entry,     // a one-line entry, or several lines when `multiline`
    String,    // display string: shows text or a variable, never edited
    Button,    // text or image button
    Check,     // check box: its value is its true or false value
    Option,    // option box: its value is the value of the chosen radio
    Radio,     // one choice of the option box that is its parent
    DropList,  // choose one of its rows; the use variable takes the row's value
    Combo,     // a drop list whose entry may also be typed into
    List,      // rows of cells in columns; one selected row
    Sheet,     // holds tabs; one tab shown at a time
    Tab,       // a page of the sheet that is its parent
    Group,     // frames its children; hiding or disabling it does so to them
    Panel,
    Image,
    Spin,  // an entry with up and down arrows
};

std::string_view ControlKindName(ControlKind kind);  // "entry", "droplist", ...
std::optional<ControlKind> ControlKindFromName(std::string_view name);

// One cell of a list row: the text shown (already formatted by whoever filled the row), and
// for icon and style columns the icon and style numbers (0 = none).
struct ListCell {
    std::string text;
    int icon = 0;
    int style = 0;
    bool operator==(const ListCell&) const = default;
};

struct ListRow {
    std::vector<ListCell> cells;
    // What a drop list's use variable receives when the row is chosen; the first cell's text
    // when empty (the "#value" of an item "Cash|#1").
    std::string value;
    // The filling this row's cells and value came from, a number no other filling takes (the
    // SQL list kit gives one to each row it formats); 0 when not told. The window copies a
    // queue's rows into its control at every Display, and leaves a row whose mark it shows
    // already as it is. A writer that changes a marked row afterwards marks it anew or sets 0.
    std::uint64_t filling = 0;
    const std::string& Value() const {
        return value.empty() && !cells.empty() ? cells.front().text : value;
    }
    // The same cells and value: what a display shows of the row (the filling's mark aside).
    bool Shows(const ListRow& other) const { return cells == other.cells && value == other.value; }
    // A page moved by one row (a step past its edge) rotates its rows: each exchange trades
    // the cells' storage and the value, never a copy or a move through a third row.
    friend void swap(ListRow& a, ListRow& b) noexcept {
        a.cells.swap(b.cells);
        a.value.swap(b.value);
        std::swap(a.filling, b.filling);
    }
};

// The rows a list or drop list shows, supplied and owned by the window code (a list object
// fills it from its query). The window copies it into the control on Display.
using ListQueue = std::vector<ListRow>;

struct ControlState {
    int number = 0;    // position in the description, first control 1
    std::string name;  // "?CAB:BankID"; "" for a control that code never names
    ControlKind kind = ControlKind::Prompt;
    int parent = 0;    // number of the sheet, tab, group or option it sits in; 0 = the window
    std::string text;  // caption of a prompt, button, check, radio, tab, group; string text
    std::string use;   // the use variable's name, "" when none
    // What the control shows now: an entry's text, a check's true or false value, an option's
    // chosen value, a drop list's chosen value, a display string's text.
    std::string value;
    std::string picture;  // "@s10"; "" = shown as text
    std::string tip;
    std::string message;  // status-line text while the control has the focus
    std::string image;    // image of an image button or image control
    bool hidden = false;
    bool disabled = false;
    bool read_only = false;
    bool required = false;
    bool skip = false;            // left out of the Tab order
    bool default_button = false;  // pressed by Enter
    bool multiline = false;
    // An entry whose text a display never shows (drawn as dots). Its typed text goes straight
    // into its variable and never into `value`, so no state sent, kept or logged holds it;
    // `filled` tells whether the variable holds any.
    bool password = false;
    bool filled = false;
    // Check box values; a radio's value (its text when the description gives none).
    std::string true_value = "1";
    std::string false_value = "0";
    std::string radio_value;
    // Lists and drop lists.
    ListFormat format;
    std::vector<ListRow> rows;  // what is shown; fixed items of a drop list, or the queue
    // The list's icon list: icon n of a cell (ListCell::icon) is icons[n - 1]. A name that
    // begins with "~" is one of the module's own icons ("~yes3.ico").
    std::vector<std::string> icons;
    int selected = 0;  // list: selected row, 1-based, 0 = none
    // Sheet: the chosen tab, 1-based among its tabs (0 = none).
    int choice = 0;
    // Placement when window code sets it (dialog units); 0 = the automatic layout.
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<int> alerts;  // keys alerted on this control
    // Why the text last typed into this entry was refused (too long, a control character, not
    // a number...), in the user's words; "" once a value is taken. While it is set the entry
    // keeps showing the refused text, and OK (or the accept-all pass) refuses too: the
    // variable still holds its old value, which the user did not mean.
    std::string rejected;
    // Window code refused an action by giving this control the focus back (no message, or one
    // about it): the display marks it, until the user next changes it.
    bool marked = false;
    // The variable as shown when the text was refused: the refusal lasts while it shows so,
    // and ends when window code gives the variable another value.
    std::string rejected_over;
    // The window's revision (WindowState::revision) when this control last changed; 0 when
    // it has not changed since the window opened. What a display shows of it depends on its
    // parents too: see WindowState::ControlRevision.
    std::uint64_t revision = 0;
};

}  // namespace cb
