// Window descriptions and list formats: what the reader accepts, what it refuses and why.
#include "platform/runtime/window_description.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/list_format.h"
#include "platform/runtime/window.h"

namespace cb {
namespace {

// A column is written as width, alignment letter, indent in brackets, modifiers, header between
// tildes and picture between at signs. In 50L(2)|M~Bank ID~@s10@ the bar gives the right border
// and M makes the column resizable. The stored picture keeps its leading at sign and loses the
// closing one.
TEST(ListFormat, ModelBrowseFormat) {
    const auto f = ParseListFormat("50L(2)|M~Bank ID~@s10@160L(2)|M~Description~@s40@");
    // Stops the test here when parsing failed, because the lines below dereference the result.
    ASSERT_TRUE(f);
    ASSERT_EQ(f->columns.size(), 2u);
    const ListColumn& a = f->columns[0];
    EXPECT_EQ(a.width, 50);
    EXPECT_EQ(a.align, 'L');
    EXPECT_EQ(a.indent, 2);
    EXPECT_TRUE(a.right_border);
    EXPECT_TRUE(a.resizable);
    EXPECT_EQ(a.header, "Bank ID");
    EXPECT_EQ(a.picture, "@s10");
    EXPECT_EQ(f->columns[1].width, 160);
    EXPECT_EQ(f->columns[1].header, "Description");
    EXPECT_EQ(f->columns[1].picture, "@s40");
}

TEST(ListFormat, IconTipHeaderAlignmentAndDecimalColumns) {
    // The voucher list's first columns: icon columns with a tip, a header aligned apart from
    // its column, a decimal column with its own header alignment, a column without a header.
    const auto f = ParseListFormat(
        "10L(5)|FI~R~L(2)@n-7@Q'Reconcile Status'20R(2)|FI~Pr~L@n-7@Q'Print Status'"
        "75D(21)|~Amount~R(3)@n-19.4@20L(2)@s3@");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->columns.size(), 4u);
    // FI sets both flags, and without an M the column is not resizable. The letter after the
    // header's closing tilde aligns the header alone: ~R~L(2) is the header "R", left-aligned with
    // indent 2.
    const ListColumn& icon = f->columns[0];
    EXPECT_TRUE(icon.icon);
    EXPECT_TRUE(icon.fixed);
    EXPECT_FALSE(icon.resizable);
    EXPECT_EQ(icon.header, "R");
    EXPECT_EQ(icon.header_align, 'L');
    EXPECT_EQ(icon.header_indent, 2);
    EXPECT_EQ(icon.picture, "@n-7");
    EXPECT_EQ(icon.tip, "Reconcile Status");
    EXPECT_EQ(f->columns[1].align, 'R');
    EXPECT_EQ(f->columns[1].header_align, 'L');
    EXPECT_EQ(f->columns[1].tip, "Print Status");
    // The column and its header keep separate alignments and indents: D with 21 for the numbers, R
    // with 3 for the word above them.
    const ListColumn& amount = f->columns[2];
    EXPECT_EQ(amount.align, 'D');
    EXPECT_EQ(amount.indent, 21);
    EXPECT_EQ(amount.header_align, 'R');
    EXPECT_EQ(amount.header_indent, 3);
    EXPECT_EQ(amount.picture, "@n-19.4");
    // A column without tildes is valid and has an empty header; its picture is still read.
    EXPECT_EQ(f->columns[3].header, "");
    EXPECT_EQ(f->columns[3].picture, "@s3");
}

// Grouped columns stay in the one flat column list, and the group only records a span over it. The
// two sides count differently: a group's first is an index from 0, so 1 means Debit, while a
// column's group counts from 1, leaving 0 for a column outside a group.
TEST(ListFormat, GroupsCarryTheirColumns) {
    const auto f = ParseListFormat("30L~Id~@s5@[40R~Debit~@n12.2@40R~Credit~@n12.2@]|M~Amounts~");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->columns.size(), 3u);
    ASSERT_EQ(f->groups.size(), 1u);
    EXPECT_EQ(f->groups[0].first, 1);
    EXPECT_EQ(f->groups[0].count, 2);
    EXPECT_EQ(f->groups[0].header, "Amounts");
    EXPECT_TRUE(f->groups[0].right_border);
    EXPECT_EQ(f->columns[0].group, 0);
    EXPECT_EQ(f->columns[1].group, 1);
    EXPECT_EQ(f->columns[2].group, 1);
}

// In order: empty text, no alignment letter, an unclosed indent, an unclosed header, an unclosed
// picture, a tip without its quoted text, an unknown modifier, a group never closed, a group never
// opened and a group without columns.
TEST(ListFormat, RefusesBrokenFormats) {
    for (const char* text : {"", "50(2)~A~", "50L(2~A~", "50L~A", "50L@s10", "50LQ", "50L%",
                             "[50L~A~", "50L~A~]", "[]|~A~"}) {
        // Declared inside the loop, so a message left by an earlier format cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_FALSE(ParseListFormat(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Wraps the given control objects in a module with one window and returns the parser's message, or
// an empty string when the module was accepted. Accepted and refused input can then be checked
// through the same call.
std::string ParseError(const std::string& controls) {
    std::string error;
    const auto m = ParseWindowModule(
        R"({"module": "m", "windows": [{"label": "W", "controls": [)" + controls + "]}]}", &error);
    return m ? std::string() : error;
}

// Controls are numbered from 1 in the order they are written, and a parent is stored as such a
// number. The unnamed prompt takes number 5 all the same, which makes ?OK number 6.
TEST(WindowDescription, ReadsControlsInOrderWithParentsAndItems) {
    std::string error;
    const auto m = ParseWindowModule(R"({
      "module": "telbu$telbu999",
      "windows": [{"label": "P1$WINDOW", "title": "T", "size": {"width": 200, "height": 96},
        "font": {"name": "MS Sans Serif", "size": 8, "weight": 400},
        "controls": [
          {"name": "?SHEET", "kind": "sheet"},
          {"name": "?TAB1", "kind": "tab", "parent": "?SHEET", "text": "General"},
          {"name": "?GLO:DEFAULTBANK", "kind": "entry", "parent": "?tab1", "use": "GLO:DEFAULTBANK",
           "picture": "@s10", "flags": ["required", "skip"]},
          {"name": "?TYPE", "kind": "droplist", "use": "LOC:Type", "from": "Cash|#1|Banks|#2|Other"},
          {"kind": "prompt", "text": "unnamed"},
          {"name": "?OK", "kind": "button", "text": "&OK", "flags": ["default"]}
        ]}]})",
                                     &error);
    ASSERT_TRUE(m) << error;
    // Window labels are matched without regard to case, as control names are.
    const WindowDescription* w = m->Find("p1$window");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "T");
    EXPECT_EQ(w->height, 96);
    EXPECT_EQ(w->font.name, "MS Sans Serif");
    ASSERT_EQ(w->controls.size(), 6u);
    EXPECT_EQ(w->Number("?glo:defaultbank"), 3);
    // The leading question mark may be left out when asking for a control.
    EXPECT_EQ(w->Number("OK"), 6);
    // 0 means not found, which is unambiguous because numbering starts at 1.
    EXPECT_EQ(w->Number("?NOPE"), 0);
    EXPECT_EQ(w->controls[0].choice, 1);  // a sheet starts on its first tab
    // The description says ?tab1 and the control is declared as ?TAB1; the parent is resolved
    // despite the case, to control number 2.
    EXPECT_EQ(w->controls[2].parent, 2);
    EXPECT_TRUE(w->controls[2].required);
    EXPECT_TRUE(w->controls[2].skip);
    // Bars separate the pieces, and a piece starting with # is the value of the item before it,
    // not an item of its own. Five pieces therefore make three rows.
    const auto& items = w->controls[3].rows;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].cells[0].text, "Cash");
    EXPECT_EQ(items[0].Value(), "1");
    EXPECT_EQ(items[1].Value(), "2");
    EXPECT_EQ(items[2].Value(), "Other");  // no #value: the text itself
    EXPECT_TRUE(w->controls[5].default_button);
}

// Structure is checked along with spelling: a parent has to be declared before its children, tabs
// and sheets go only with each other, a radio needs an option box, and two names differing only in
// case count as the same name.
TEST(WindowDescription, RefusesBrokenDescriptionsNamingTheControl) {
    struct Case {
        const char* controls;
        const char* expected;  // part of the message
    } cases[] = {
        {R"({"name": "?A", "kind": "entry", "colour": 1})", "unknown key \"colour\""},
        {R"({"name": "?A", "kind": "slider"})", "unknown \"kind\""},
        {R"({"name": "?A", "kind": "entry", "flags": ["bold"]})", "unknown flag \"bold\""},
        {R"({"name": "?A", "kind": "entry", "parent": "?G"}, {"name": "?G", "kind": "group"})",
         "?A: parent ?G is not declared"},
        {R"({"name": "?T", "kind": "tab"})", "?T: tabs, and only tabs"},
        {R"({"name": "?S", "kind": "sheet"}, {"name": "?E", "kind": "entry", "parent": "?S"})",
         "?E: tabs, and only tabs"},
        {R"({"name": "?R", "kind": "radio"})", "?R: a radio sits in an option box"},
        {R"({"name": "?B", "kind": "button"}, {"name": "?E", "kind": "entry", "parent": "?B"})",
         "parent must be a sheet"},
        {R"({"name": "?L", "kind": "list", "format": "50X"})", "?L: list format"},
        {R"({"name": "?A", "kind": "entry"}, {"name": "?a", "kind": "button"})", "used twice"},
        {R"({"name": "?A", "kind": "entry", "values": ["Y", "N"]})", "check box"},
    };
    // Only a part of each message is looked for, so its wording may grow around the part that
    // names the control or the offending key.
    for (const Case& c : cases) {
        const std::string error = ParseError(c.controls);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.controls << " gave: " << error;
    }
    // A valid control in the same wrapper gives no message, which proves that the refusals above
    // come from the controls and not from the text around them.
    EXPECT_EQ(ParseError(R"({"name": "?A", "kind": "entry"})"), "");
    std::string error;
    // Text that is not JSON at all is refused by the return value too; no exception reaches the
    // caller.
    EXPECT_FALSE(ParseWindowModule("{not json", &error));
}

// A module name is a relative path below the windows folder, and it also becomes the name of the
// loaded module.
TEST(WindowDescription, LoadsFromTheWindowsFolderAndRefusesPathsOutsideIt) {
    std::string error;
    const auto m = LoadWindowModule("test/accept_form", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->module, "test/accept_form");
    ASSERT_NE(m->Find(""), nullptr);
    EXPECT_EQ(m->Find("")->title, "Accept Form");
    EXPECT_EQ(LoadWindowModule("test/accept_form").get(), m.get());  // read once, kept
    // These are refused for the shape of the name: a step upward, an absolute path, a backslash,
    // an empty name and an empty path segment. The "not allowed" message keeps them apart from a
    // well-formed name that has no file, tested after the loop.
    for (const char* bad :
         {"../CMakeLists", "/etc/passwd", "test/../../x", "a\\b", "", "test//x"}) {
        EXPECT_EQ(LoadWindowModule(bad, &error), nullptr) << bad;
        EXPECT_NE(error.find("not allowed"), std::string::npos) << bad;
    }
    EXPECT_EQ(LoadWindowModule("test/no_such_module", &error), nullptr);
    EXPECT_NE(error.find("no window description"), std::string::npos);
}

// Window code asks controls by name on every event; the name rule holds whichever way a name is
// found (the description's index, or a state put together without one).
TEST(WindowDescription, ControlNamesFollowTheNameRule) {
    const auto m = ParseWindowModule(R"({"windows": [{"label": "W", "controls": [
        {"name": "?LIST", "kind": "list"}, {"name": "?CAB:BankID", "kind": "entry"},
        {"kind": "prompt", "text": "no name"}, {"name": "?List2", "kind": "list"},
        {"name": "OK", "kind": "button"}, {"name": "?B", "kind": "button"}]}]})");
    ASSERT_TRUE(m);
    const WindowDescription& d = *m->Find("W");
    // Without the index the first two lookups below would no longer test a different route from
    // the third.
    ASSERT_TRUE(d.names);
    WindowState by_hand;  // no index: every control compared
    by_hand.controls = d.controls;
    // Copies the controls of the state without an index and then shares the description's index,
    // so the two states differ in nothing but how a name is found.
    WindowState indexed = by_hand;
    indexed.names = d.names;
    // Case and a missing question mark are forgiven in both directions: the control declared as OK
    // is found as ?OK. Everything else must match in full: a prefix, an extra letter or a trailing
    // blank finds nothing, and "no name" is a control's text, not its name.
    struct Case {
        const char* name;
        int number;
    } cases[] = {
        {"?LIST", 1},       {"list", 1},       {"?list2", 4},  {"LIST2", 4},
        {"?cab:bankid", 2}, {"CAB:BANKID", 2}, {"?OK", 5},     {"ok", 5},
        {"?b", 6},          {"?", 0},          {"", 0},        {"?LIS", 0},
        {"?LISTS", 0},      {"?LIST ", 0},     {"no name", 0}, {"?C", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.Number(c.name), c.number) << c.name;
        EXPECT_EQ(indexed.Number(c.name), c.number) << c.name;
        EXPECT_EQ(by_hand.Number(c.name), c.number) << c.name;
    }
    // A state whose controls are no longer the description's does not trust the index.
    indexed.controls.erase(indexed.controls.begin());
    // Renumbers the rest so that numbers match positions again. The shared index still says 5 for
    // ?OK, where ?B now stands, and 1 for ?LIST, which is gone; a lookup has to check what the
    // index says against the controls.
    for (ControlState& c : indexed.controls) --c.number;
    EXPECT_EQ(indexed.Number("?OK"), 4);
    EXPECT_EQ(indexed.Number("?LIST"), 0);
}

// A description is read at run time: a file changed on disk shows at the next opening, even
// when it is rewritten at once with a text of the same size; a window already open keeps the
// description it was opened from.
TEST(WindowDescription, AChangeOnDiskShowsAtTheNextOpening) {
    namespace fs = std::filesystem;
    // The process number in the folder name keeps test processes running at the same time out of
    // each other's files.
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("windows_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The windows folder is one setting for the whole process, so the old value is kept and put
    // back at the end for the tests that follow.
    const std::string saved = WindowsDirectory();
    SetWindowsDirectory(folder.string());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the next opening reads it. Both titles, First and Other, have five letters and both
    // button names four, which keeps the file size the same.
    auto write = [&](const char* title, const char* button) {
        std::ofstream(folder / "changing.json", std::ios::trunc)
            << R"({"windows": [{"label": "W", "title": ")" << title
            << R"(", "controls": [{"name": ")" << button << R"(", "kind": "button"}]}]})";
    };
    write("First", "?ONE");
    std::string error;
    auto first = Window::TryOpen("changing", "W", "Changing", {}, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->Title(), "First");
    EXPECT_EQ(first->Number("?ONE"), 1);
    first->Close();
    const auto kept = LoadWindowModule("changing");
    EXPECT_EQ(LoadWindowModule("changing").get(), kept.get());  // unchanged: the same
    // This window stays open while the file is rewritten, to be compared later with one opened
    // afterwards.
    auto again = Window::TryOpen("changing", "W", "Changing", {}, &error);
    ASSERT_TRUE(again) << error;
    write("Other", "?TWO");  // the same size, at once
    auto changed = Window::TryOpen("changing", "W", "Changing", {}, &error);
    ASSERT_TRUE(changed) << error;
    EXPECT_EQ(changed->Title(), "Other");
    EXPECT_EQ(changed->Number("?TWO"), 1);
    EXPECT_EQ(changed->Number("?ONE"), 0);
    // The older window answers from the description it was opened with, for its title as well as
    // for its control names, although the same module now reads differently.
    EXPECT_EQ(again->Title(), "First");
    EXPECT_EQ(again->Description().title, "First");
    EXPECT_EQ(again->Number("?ONE"), 1);
    changed->Close();
    again->Close();
    // The quote inside the title ends the JSON string early and makes the file unreadable. Opening
    // must then fail with a message naming the file, not fall back on the description read before.
    write("Broken\"", "?X");
    EXPECT_FALSE(Window::TryOpen("changing", "W", "Changing", {}, &error));
    EXPECT_NE(error.find("changing.json"), std::string::npos) << error;
    fs::remove(folder / "changing.json");
    // With the file gone, the copy read earlier does not count as a description either.
    EXPECT_FALSE(Window::TryOpen("changing", "W", "Changing", {}, &error));
    EXPECT_NE(error.find("no window description"), std::string::npos) << error;
    // Neither failure is remembered: once a readable file is back, the module opens again.
    write("Back", "?ONE");
    auto back = Window::TryOpen("changing", "W", "Changing", {}, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Title(), "Back");
    back->Close();
    // The setting is restored before the folder is deleted, so it never points at a folder that is
    // gone.
    SetWindowsDirectory(saved);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace cb
