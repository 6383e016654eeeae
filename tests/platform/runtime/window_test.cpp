// A window opened from its description: bindings, Display and Update through pictures, and
// the properties window code sets and reads.
#include "platform/runtime/window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/harness/accept_form.h"
#include "support/harness/event_log.h"
#include "support/harness/harness.h"

namespace cb {
namespace {

using test::AcceptFormLocals;
using test::OpenAcceptForm;

// The bindings refer to the locals themselves, which is why a later change to them appears after
// Display. The locals must therefore outlive the window; declared first, they are destroyed last.
TEST(Window, BindsLocalsAndResolvedVariablesAndShowsThemThroughPictures) {
    AcceptFormLocals locals;
    locals.name = "BCA";
    locals.amount = Decimal::Parse("1234.5");
    locals.kind = "Bank";
    locals.type = "2";
    // The flag is a global shared by the tests, so it is set here and not assumed.
    test::GloFlag().Set(Value(std::int64_t{1}));
    auto w = OpenAcceptForm(locals);
    EXPECT_EQ(w->ScreenValue("?LOC:Name"), "BCA");
    // The two-decimal picture adds the grouping comma and the trailing zero to 1234.5.
    EXPECT_EQ(w->ScreenValue("?LOC:Amount"), "1,234.50");
    EXPECT_EQ(w->ScreenValue("?GLO:Flag"), "1");
    EXPECT_EQ(w->ScreenValue("?LOC:Kind"), "Bank");
    EXPECT_EQ(w->ScreenValue("?LOC:Type"), "2");
    EXPECT_EQ(w->Selected("?LOC:Type"), 2);  // the row whose value is "2": "Banks"
    // The flag is not among the locals: the window resolved it by name and must hold the very same
    // variable, not a copy.
    EXPECT_EQ(w->UseVariable("?GLO:Flag"), &test::GloFlag());
    EXPECT_EQ(TopWindow(), w.get());
    EXPECT_EQ(w->State().depth, 1);

    // The window shows a variable changed by code only once it is displayed again.
    test::GloFlag().Set(Value(std::int64_t{0}));
    locals.amount = Decimal::Parse("-7");
    EXPECT_EQ(w->ScreenValue("?LOC:Amount"), "1,234.50");
    w->Display();
    EXPECT_EQ(w->ScreenValue("?LOC:Amount"), "-7.00");
    EXPECT_EQ(w->ScreenValue("?GLO:Flag"), "0");
    w->Close();
    // Closing takes the window off the stack of open windows, which is empty again here.
    EXPECT_EQ(TopWindow(), nullptr);
}

// Update runs from the screen to the variable, the opposite of Display. The screen still shows
// 10.00, so the 99 set by code is overwritten with 10.
TEST(Window, UpdateReadsTheScreenBackThroughThePicture) {
    AcceptFormLocals locals;
    locals.amount = Decimal::Parse("10");
    auto w = OpenAcceptForm(locals);
    locals.amount = Decimal::Parse("99");  // changed behind the window's back
    EXPECT_TRUE(w->Update("?LOC:Amount"));
    EXPECT_EQ(locals.amount, Decimal::Parse("10"));  // the screen's "10.00" read back

    // Change writes the value to the variable in full and then shows it: the variable keeps 0.125
    // while the two-decimal picture shows 0.13.
    w->Change("?LOC:Amount", Value(Decimal::Parse("0.125")));
    EXPECT_EQ(locals.amount, Decimal::Parse("0.125"));
    EXPECT_EQ(w->ScreenValue("?LOC:Amount"), "0.13");
    // The new picture is applied to the variable, not to the text on the screen; otherwise 0.13
    // would come out as 0.1300.
    w->SetPicture("?LOC:Amount", "@n-14.4");
    EXPECT_EQ(w->ScreenValue("?LOC:Amount"), "0.1250");
}

// Update first compares the screen's text with what the variable would show now. For 12.3456 both
// are 12.35, so the variable is left alone. Without this comparison, merely passing through a
// field would round its amount.
TEST(Window, UpdateKeepsTheDecimalsAShorterPictureHides) {
    AcceptFormLocals locals;
    locals.amount = Decimal::Parse("12.3456");
    auto w = OpenAcceptForm(locals);
    ASSERT_EQ(w->ScreenValue("?LOC:Amount"), "12.35");
    // Shown as it is: reading it back keeps all four decimals.
    EXPECT_TRUE(w->Update("?LOC:Amount"));
    EXPECT_EQ(locals.amount, Decimal::Parse("12.3456"));
    // Text that differs from what the variable shows is read, as typed text is.
    locals.amount = Decimal::Parse("99");
    // 99 would show as 99.00, which is not the 12.35 on the screen, so the text is read and the
    // two hidden decimals are lost.
    EXPECT_TRUE(w->Update("?LOC:Amount"));
    EXPECT_EQ(locals.amount, Decimal::Parse("12.35"));
}

TEST(Window, TypedTextIsReadThroughThePictureOrRejected) {
    test::Harness h;
    AcceptFormLocals locals;
    locals.amount = Decimal::Parse("5");
    // The steps are queued before the run and played one after another while the window's event
    // loop is running.
    h.On("AcceptForm")
        .Set("?LOC:Amount", "1,234.56")
        .Set("?LOC:Amount", "abc")
        .Set("?LOC:Name", "ABCDEFGHIJK")  // one more than its @s10
        .Close();
    std::vector<std::string> log;
    std::vector<Decimal> amounts;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            // Samples the amount at the moment each outcome is reported, which shows whether
            // rejected text ever reached the variable.
            if (win.Field() == win.Number("?LOC:Amount") &&
                (win.Event() == kEventAccepted || win.Event() == kEventRejected))
                amounts.push_back(locals.amount);
        });
    }));
    // The second entry into the amount has no Selected before it, because the focus is already
    // there. Moving on to the name raises one.
    EXPECT_EQ(
        log, (std::vector<std::string>{"OpenWindow", "Selected ?LOC:Amount", "Accepted ?LOC:Amount",
                                       "Rejected ?LOC:Amount", "Selected ?LOC:Name",
                                       "Rejected ?LOC:Name", "CloseWindow"}));
    // 1,234.56 was accepted with its comma; "abc" was rejected and left that amount in place,
    // neither clearing it nor bringing back the 5 it started with.
    EXPECT_EQ(amounts,
              (std::vector<Decimal>{Decimal::Parse("1234.56"), Decimal::Parse("1234.56")}));
    // Text one character too long is rejected as a whole; it is not cut to the ten that fit.
    EXPECT_EQ(locals.name, "");
}

// An opening that fails must leave nothing behind: TryOpen returns null with a message naming the
// variable, and the count of open windows stays at 0. Open reports failure by throwing instead,
// here for a window label that does not exist.
TEST(Window, OpenFailsNamingTheVariableNobodyBound) {
    WindowBindings none;
    std::string error;
    auto w = Window::TryOpen("test/accept_form", "", "AcceptForm", none, &error);
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("LOC:Name"), std::string::npos) << error;
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_THROW(Window::Open("test/accept_form", "P9$NOWINDOW", "AcceptForm"), WindowError);
}

// Visible and State().Enabled combine a control's own flags with those of its parents and the
// chosen tab; Hidden and Disabled read the control's own flag alone. Keeping the two apart lets a
// sheet be shown again without losing what was hidden on it individually.
TEST(Window, VisibleAndEnabledFollowParentsAndTheChosenTab) {
    AcceptFormLocals locals;
    auto w = OpenAcceptForm(locals);
    EXPECT_TRUE(w->Visible("?LOC:Name"));
    EXPECT_FALSE(w->Visible("?LOC:Remark"));  // on the second tab
    // Tabs are counted from 1. Choosing the second reverses which of the two entries is visible,
    // though neither entry's own flag changes.
    w->SetChoice("?SHEET1", 2);
    EXPECT_TRUE(w->Visible("?LOC:Remark"));
    EXPECT_FALSE(w->Visible("?LOC:Name"));
    w->SetChoice("?SHEET1", 3);  // no third tab: unchanged
    EXPECT_EQ(w->Choice("?SHEET1"), 2);

    w->Hide("?SHEET1");
    EXPECT_FALSE(w->Visible("?LOC:Remark"));
    EXPECT_FALSE(w->Hidden("?LOC:Remark"));  // its own flag is untouched
    w->Unhide("?SHEET1");
    w->Disable("?TAB:MORE");
    // Disabling the tab reaches the entry through its parent, while the entry's own flag, read
    // next, stays clear.
    EXPECT_FALSE(w->State().Enabled(w->Number("?LOC:Remark")));
    EXPECT_FALSE(w->Disabled("?LOC:Remark"));

    // Unknown controls are ignored and read as nothing.
    w->Hide("?NOSUCH");
    EXPECT_FALSE(w->Visible("?NOSUCH"));
    EXPECT_EQ(w->Text("?NOSUCH"), "");
}

// The list keeps its own copy of the rows, taken at Display, so the owner can change the queue
// freely without the screen moving until the next Display.
TEST(Window, ListsShowTheOwnersQueueWithColumnProperties) {
    AcceptFormLocals locals;
    locals.rows = {test::Row("BCA", "Bank Central"), test::Row("BNI", "Bank Negara")};
    auto w = OpenAcceptForm(locals);
    EXPECT_EQ(w->RowCount("?LIST"), 2);
    locals.rows.push_back(test::Row("BRI", "Bank Rakyat"));
    EXPECT_EQ(w->RowCount("?LIST"), 2);  // until displayed
    w->Display("?LIST");
    ASSERT_EQ(w->RowCount("?LIST"), 3);
    EXPECT_EQ(w->Control("?LIST")->rows[2].cells[1].text, "Bank Rakyat");

    // Selects the last of three rows before that row is removed, so the next Display finds a
    // selection beyond the end of the queue.
    w->SetSelected("?LIST", 3);
    locals.rows.pop_back();
    w->Display("?LIST");
    EXPECT_EQ(w->Selected("?LIST"), 2);  // a selection past the end moves to the last row
    // Row 9 does not exist, and the selection stays on the last row.
    w->SetSelected("?LIST", 9);
    EXPECT_EQ(w->Selected("?LIST"), 2);

    // Columns are counted from 1 in these calls, unlike the vector in a parsed list format. The
    // list has two, so setting a header for column 3 does nothing and reading it gives an empty
    // string.
    EXPECT_EQ(w->ColumnHeader("?LIST", 1), "Bank ID");
    w->SetColumnHeader("?LIST", 1, "Kode Bank");
    w->SetColumnWidth("?LIST", 2, 200);
    w->SetColumnPicture("?LIST", 2, "@s20");
    EXPECT_EQ(w->ColumnHeader("?LIST", 1), "Kode Bank");
    EXPECT_EQ(w->ColumnWidth("?LIST", 2), 200);
    EXPECT_EQ(w->ColumnPicture("?LIST", 2), "@s20");
    w->SetColumnHeader("?LIST", 3, "ignored");
    EXPECT_EQ(w->ColumnHeader("?LIST", 3), "");
}

// A list shows its queue as it is at each Display, whatever marks of their filling the rows
// carry: a marked row the control shows already is kept, a page moved by a row moves the
// shown rows with it, and every other row is copied.
TEST(Window, AListShowsItsQueueAsItIsWhicheverRowsItKept) {
    // Builds a row whose value and cells come from its text and whose first icon comes from its
    // mark, so a row wrongly kept shows up in the icon as well: mark 5 gives icon 2. Mark 0 means
    // the row is unmarked.
    auto row = [](const char* text, std::uint64_t filling) {
        ListRow r{{ListCell{text, static_cast<int>(filling % 3), 0}, ListCell{text}},
                  std::string("v") + text};
        r.filling = filling;
        return r;
    };
    // Flattens each row into one string, so that a mismatch prints readably; row("B", 2) starts
    // with vB|B,2,0. The mark itself is left out, because it tells how a row was filled and is not
    // something the list shows.
    auto shown = [](const std::vector<ListRow>& rows) {
        std::vector<std::string> out;
        for (const ListRow& r : rows) {
            std::string s = r.value;
            for (const ListCell& c : r.cells)
                s += "|" + c.text + "," + std::to_string(c.icon) + "," + std::to_string(c.style);
            out.push_back(s);
        }
        return out;
    };
    // A mark may be trusted only while it stays with the same content, so a changed row carries a
    // new one: B marked 2 becomes X marked 3. The case "moved up with a row marked anew" is the
    // hardest: B and D have moved up by one, but X between them must be copied, or the old C would
    // stay on the screen.
    struct Case {
        const char* name;
        ListQueue before;
        ListQueue after;
    } cases[] = {
        {"unmarked rows changed in place", {row("A", 0), row("B", 0)}, {row("A", 0), row("X", 0)}},
        {"a row marked anew", {row("A", 1), row("B", 2)}, {row("A", 1), row("X", 3)}},
        {"moved up by one",
         {row("A", 1), row("B", 2), row("C", 3)},
         {row("B", 2), row("C", 3), row("D", 4)}},
        {"moved down by one",
         {row("A", 1), row("B", 2), row("C", 3)},
         {row("Z", 4), row("A", 1), row("B", 2)}},
        {"grew at the front", {row("A", 1), row("B", 2)}, {row("Z", 3), row("A", 1), row("B", 2)}},
        {"grew at the end", {row("A", 1), row("B", 2)}, {row("A", 1), row("B", 2), row("C", 3)}},
        {"shrank at the front",
         {row("A", 1), row("B", 2), row("C", 3)},
         {row("B", 2), row("C", 3)}},
        {"reversed",
         {row("A", 1), row("B", 2), row("C", 3)},
         {row("C", 3), row("B", 2), row("A", 1)}},
        {"moved up with a row marked anew",
         {row("A", 1), row("B", 2), row("C", 3), row("D", 4)},
         {row("B", 2), row("X", 5), row("D", 4), row("E", 6)}},
        {"marked where unmarked were", {row("A", 0), row("B", 0)}, {row("A", 7), row("Y", 8)}},
        {"emptied", {row("A", 1), row("B", 2)}, {}},
        {"filled from empty", {}, {row("A", 1), row("B", 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcceptFormLocals locals;
        locals.rows = c.before;
        auto w = OpenAcceptForm(locals);
        // Opening displays the list, so the starting rows must already be there; if they are not,
        // the rest of the case proves nothing.
        ASSERT_EQ(shown(w->Control("?LIST")->rows), shown(c.before));
        locals.rows = c.after;
        w->Display("?LIST");
        EXPECT_EQ(shown(w->Control("?LIST")->rows), shown(c.after));
        // Shown again unchanged, then the rows before once more.
        w->Display("?LIST");
        EXPECT_EQ(shown(w->Control("?LIST")->rows), shown(c.after));
        // Going back plays each move in the opposite direction too: what grew at the front now
        // shrinks there, and the emptied list fills again.
        locals.rows = c.before;
        w->Display("?LIST");
        EXPECT_EQ(shown(w->Control("?LIST")->rows), shown(c.before));
        w->Close();
    }
}

// Setters act on the window's state at once, without a Display, and the getters read that same
// state. Every call here differs from what the description gave, so the revision has to be higher
// at the end.
TEST(Window, PropertiesTheWindowCodeSetsReadBack) {
    AcceptFormLocals locals;
    auto w = OpenAcceptForm(locals);
    const std::uint64_t before = w->State().revision;
    w->SetTitle("Record Will Be Added");
    w->SetHeight(196);
    w->SetText("?OK", "&Simpan");
    w->SetTip("?LOC:Name", "Nama");
    w->SetReadOnly("?LOC:Amount", true);
    w->SetRequired("?LOC:Name", false);
    w->SetSkip("?LOC:Amount", true);
    w->SetPosition("?OK", 10, 179);
    EXPECT_EQ(w->Title(), "Record Will Be Added");
    EXPECT_EQ(w->Height(), 196);
    EXPECT_EQ(w->Width(), 240);  // the description's size hint
    EXPECT_EQ(w->Text("?OK"), "&Simpan");
    EXPECT_EQ(w->Tip("?LOC:Name"), "Nama");
    EXPECT_TRUE(w->ReadOnly("?LOC:Amount"));
    EXPECT_FALSE(w->Required("?LOC:Name"));
    EXPECT_TRUE(w->Skip("?LOC:Amount"));
    // The position is read straight from the control's state.
    EXPECT_EQ(w->Control("?OK")->y, 179);
    EXPECT_GT(w->State().revision, before);
}

// A setter that gives a control or the window the state it has moves nothing, so a display
// keeping what it made while a revision holds makes nothing again; one that changes the state
// moves the window's revision and what a display shows of the control it changed, and of
// that control only (and of those inside it).
TEST(Window, ASetterMovesTheRevisionOnlyWhenItChangesWhatIsShown) {
    // Each case works on a newly opened window. The keep function may be null where there is no
    // value to set again. The change function is run twice, so its second run must end in the same
    // state as its first.
    struct Case {
        const char* name;
        const char* control;  // what it changes; "" = the window's own properties
        std::function<void(Window&, AcceptFormLocals&)> keep;  // sets what is there already
        std::function<void(Window&, AcceptFormLocals&)> change;
    };
    using L = AcceptFormLocals;
    // Anything other than 1 counts as 0, so that 1 - flag below is always the other setting of the
    // check box. With the flag at 1, keep sets 1 and change sets 0.
    const std::int64_t flag = ToInt(test::GloFlag().Get()) == 1 ? 1 : 0;  // a global: put back
    const Case cases[] = {
        {"Hide", "?OK", [](Window& w, L&) { w.Unhide("?OK"); },
         [](Window& w, L&) { w.Hide("?OK"); }},
        {"Disable", "?OK", [](Window& w, L&) { w.Enable("?OK"); },
         [](Window& w, L&) { w.Disable("?OK"); }},
        {"SetReadOnly", "?LOC:Amount", [](Window& w, L&) { w.SetReadOnly("?LOC:Amount", false); },
         [](Window& w, L&) { w.SetReadOnly("?LOC:Amount", true); }},
        {"SetRequired", "?LOC:Name", [](Window& w, L&) { w.SetRequired("?LOC:Name", true); },
         [](Window& w, L&) { w.SetRequired("?LOC:Name", false); }},
        {"SetSkip", "?LOC:Amount", [](Window& w, L&) { w.SetSkip("?LOC:Amount", false); },
         [](Window& w, L&) { w.SetSkip("?LOC:Amount", true); }},
        {"SetText", "?OK", [](Window& w, L&) { w.SetText("?OK", "&OK"); },
         [](Window& w, L&) { w.SetText("?OK", "&Simpan"); }},
        {"SetTip", "?LOC:Name", [](Window& w, L&) { w.SetTip("?LOC:Name", "Who it is"); },
         [](Window& w, L&) { w.SetTip("?LOC:Name", "Nama"); }},
        {"SetMessageText", "?LOC:Name", [](Window& w, L&) { w.SetMessageText("?LOC:Name", ""); },
         [](Window& w, L&) { w.SetMessageText("?LOC:Name", "Type the name"); }},
        {"SetPicture", "?LOC:Amount", [](Window& w, L&) { w.SetPicture("?LOC:Amount", "@n-14.2"); },
         [](Window& w, L&) { w.SetPicture("?LOC:Amount", "@n-14.4"); }},
        {"SetPosition", "?OK", [](Window& w, L&) { w.SetPosition("?OK", 0, 0); },
         [](Window& w, L&) { w.SetPosition("?OK", 10, 179); }},
        {"SetSelected", "?LIST", [](Window& w, L&) { w.SetSelected("?LIST", w.Selected("?LIST")); },
         [](Window& w, L&) { w.SetSelected("?LIST", 2); }},
        {"SetColumnHeader", "?LIST",
         [](Window& w, L&) { w.SetColumnHeader("?LIST", 1, "Bank ID"); },
         [](Window& w, L&) { w.SetColumnHeader("?LIST", 1, "Kode Bank"); }},
        {"SetColumnWidth", "?LIST",
         [](Window& w, L&) { w.SetColumnWidth("?LIST", 2, w.ColumnWidth("?LIST", 2)); },
         [](Window& w, L&) { w.SetColumnWidth("?LIST", 2, 200); }},
        {"SetColumnPicture", "?LIST",
         [](Window& w, L&) { w.SetColumnPicture("?LIST", 2, w.ColumnPicture("?LIST", 2)); },
         [](Window& w, L&) { w.SetColumnPicture("?LIST", 2, "@s20"); }},
        {"SetIconList", "?LIST", nullptr,
         [](Window& w, L&) { w.SetIconList("?LIST", 2, "~yes3.ico"); }},
        {"SetChoice", "?SHEET1", [](Window& w, L&) { w.SetChoice("?SHEET1", 1); },
         [](Window& w, L&) { w.SetChoice("?SHEET1", 2); }},
        {"Alert a control", "?LIST", [](Window& w, L&) { w.Unalert("?LIST", kEnterKey); },
         [](Window& w, L&) { w.Alert("?LIST", kEnterKey); }},
        {"Change an entry", "?LOC:Name", [](Window& w, L&) { w.Change("?LOC:Name", Value("BCA")); },
         [](Window& w, L&) { w.Change("?LOC:Name", Value("BNI")); }},
        {"Change a check", "?GLO:Flag",
         [flag](Window& w, L&) { w.Change("?GLO:Flag", Value(std::int64_t{flag})); },
         [flag](Window& w, L&) { w.Change("?GLO:Flag", Value(std::int64_t{1 - flag})); }},
        {"Change an option", "?LOC:Kind", [](Window& w, L&) { w.Change("?LOC:Kind", Value("")); },
         [](Window& w, L&) { w.Change("?LOC:Kind", Value("Cash")); }},
        {"Change a drop list", "?LOC:Type", [](Window& w, L&) { w.Change("?LOC:Type", Value("")); },
         [](Window& w, L&) { w.Change("?LOC:Type", Value("2")); }},
        {"Display an entry", "?LOC:Name", [](Window& w, L&) { w.Display("?LOC:Name"); },
         [](Window& w, L& l) {
             // The variable alone changes nothing on the screen; the revision moves when Display
             // finds different text to show.
             l.name = "BRI";
             w.Display("?LOC:Name");
         }},
        {"Display every control", "?LOC:Amount", [](Window& w, L&) { w.Display(); },
         [](Window& w, L& l) {
             // Every control is displayed again, yet only the amount may count as changed, since
             // the others show what they showed before.
             l.amount = Decimal::Parse("5");
             w.Display();
         }},
        {"Display a list's row changed", "?LIST", [](Window& w, L&) { w.Display("?LIST"); },
         [](Window& w, L& l) {
             l.rows[1].cells[1].text = "Bank Negara Indonesia";
             w.Display("?LIST");
         }},
        {"Display a list's row added", "?LIST", [](Window& w, L&) { w.Display("?LIST"); },
         [](Window& w, L& l) {
             // Cuts back to the two original rows first, so that running this a second time gives
             // three rows again and not four.
             l.rows.resize(2);
             l.rows.push_back(test::Row("BRI", "Bank Rakyat"));
             w.Display("?LIST");
         }},
        {"SetRows unbound", "?LIST", [](Window& w, L& l) { w.SetRows("?LIST", &l.rows); },
         [](Window& w, L&) { w.SetRows("?LIST", nullptr); }},
        {"SetTitle", "", [](Window& w, L&) { w.SetTitle("Accept Form"); },
         [](Window& w, L&) { w.SetTitle("Record Will Be Added"); }},
        {"SetHeight", "", [](Window& w, L&) { w.SetHeight(w.Height()); },
         [](Window& w, L&) { w.SetHeight(196); }},
        {"SetWidth", "", [](Window& w, L&) { w.SetWidth(w.Width()); },
         [](Window& w, L&) { w.SetWidth(300); }},
        {"Alert the window", "", [](Window& w, L&) { w.Unalert(kEnterKey); },
         [](Window& w, L&) { w.Alert(kEnterKey); }},
        {"BeginAcceptAll", "", [](Window& w, L&) { w.EndAcceptAll(); },
         [](Window& w, L&) { w.BeginAcceptAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcceptFormLocals locals;
        locals.name = "BCA";
        locals.rows = {test::Row("BCA", "Bank Central"), test::Row("BNI", "Bank Negara")};
        auto w = OpenAcceptForm(locals);
        // A reference to the live state, so the later reads of its revision see what the setters
        // did in between.
        const WindowState& s = w->State();
        std::vector<std::uint64_t> shown;  // what a display shows of each control, by revision
        auto take = [&] {
            shown.clear();
            for (const ControlState& control : s.controls)
                shown.push_back(s.ControlRevision(control.number));
        };
        take();
        const std::uint64_t opened = s.revision;
        if (c.keep) c.keep(*w, locals);
        EXPECT_EQ(s.revision, opened) << "kept";
        // Copied before the next reading, which overwrites the vector it comes from.
        const std::vector<std::uint64_t> kept = shown;
        take();
        EXPECT_EQ(shown, kept);

        c.change(*w, locals);
        EXPECT_GT(s.revision, opened) << "changed";
        // A case on the window's own properties names no control and gets 0. Control numbers start
        // at 1, so no control matches, and the loop below then demands that none of them moved.
        const int changed = *c.control ? w->Number(c.control) : 0;
        for (const ControlState& control : s.controls) {
            bool inside = false;  // the changed control or one of those inside it
            // Climbs from the control through its parents until it meets the changed one or runs
            // out. For SetChoice on ?SHEET1 this finds the entries on its tabs, whose visibility
            // depends on the choice, and expects them to have moved as well.
            for (const ControlState* p = &control; p && !inside; p = s.Find(p->parent))
                inside = p->number == changed;
            // Compares in both directions: a control inside must have a higher revision, and one
            // outside must not. Numbers start at 1, hence the index one lower.
            EXPECT_EQ(s.ControlRevision(control.number) > kept[control.number - 1], inside)
                << control.name;
        }
        // The same change again changes nothing.
        const std::uint64_t after = s.revision;
        take();
        const std::vector<std::uint64_t> once = shown;
        c.change(*w, locals);
        EXPECT_EQ(s.revision, after) << "again";
        take();
        EXPECT_EQ(shown, once);
        w->Close();
    }
    // The two cases that change the check box write to the global, so its setting is put back for
    // later tests.
    test::GloFlag().Set(Value(flag));
}

// What a display shows of a control depends on its parents: a read-only group makes what is
// in it read-only, the option box's value chooses its radios. An image set again counts as a
// change though its name is the same: the file may have been written anew (a report).
TEST(Window, AControlCountsAsChangedWithItsParentsAndAnImageSetAgain) {
    AcceptFormLocals locals;
    auto w = OpenAcceptForm(locals);
    const WindowState& s = w->State();
    // Looks the revision up at each call, so the same expression before and after a setter can be
    // compared.
    auto revision = [&](const char* name) { return s.ControlRevision(w->Number(name)); };
    const std::uint64_t name = revision("?LOC:Name"), cash = revision("?KIND:CASH"),
                        list = revision("?LIST");
    // The read-only flag is set on the tab alone, but the name entry inside it must be drawn
    // differently. The list is not inside that tab and keeps its revision.
    w->SetReadOnly("?TAB:GENERAL", true);
    EXPECT_GT(revision("?LOC:Name"), name);
    EXPECT_EQ(revision("?LIST"), list);
    // Whether a radio is shown as chosen follows from the value of its option box, so the Cash
    // radio counts as changed although the call names only the box.
    w->Change("?LOC:Kind", Value("Bank"));
    EXPECT_GT(revision("?KIND:CASH"), cash);
    EXPECT_EQ(revision("?LIST"), list);
    const std::uint64_t before = revision("?LOOKUP");
    w->SetImage("?LOOKUP", "CLEAR.GIF");
    const std::uint64_t set = revision("?LOOKUP");
    EXPECT_GT(set, before);
    // The one setter that moves the revision without a new value; an unchanged revision here would
    // leave a display showing the old picture.
    w->SetImage("?LOOKUP", "CLEAR.GIF");
    EXPECT_GT(revision("?LOOKUP"), set);
}

// A header click moves the focus to the list first, as a click on a row does; the window then
// notes the column and the list gets HeaderPressed with the mouse's key code. The rows and
// the selection are the list owner's to change, not the runtime's.
TEST(Window, AHeaderClickRaisesHeaderPressedWithTheColumnToRead) {
    test::Harness h;
    h.On("AcceptForm").ClickHeader("?LIST", 2).ClickHeader("?LIST", 1).Close();
    AcceptFormLocals locals;
    locals.rows = {test::Row("BNI", "Bank Negara"), test::Row("BCA", "Bank Central")};
    std::vector<std::string> log;
    std::vector<std::string> pressed;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() != kEventHeaderPressed) return;
            // Records the clicked column, the key code, the header column of a control that was
            // not clicked, and the list's selection. "2/1/0/0" is column 2, mouse code 1, nothing
            // noted for the drop list and no row selected.
            pressed.push_back(std::to_string(win.State().HeaderColumn(win.Field())) + "/" +
                              std::to_string(win.KeyCode()) + "/" +
                              std::to_string(win.State().HeaderColumn(win.Number("?LOC:Type"))) +
                              "/" + std::to_string(win.Selected("?LIST")));
        });
    }));
    // Selected appears once, because the second click finds the focus already on the list.
    EXPECT_EQ(log, (std::vector<std::string>{"OpenWindow", "Selected ?LIST", "HeaderPressed ?LIST",
                                             "HeaderPressed ?LIST", "CloseWindow"}));
    // The second click replaces the noted column, 2 by 1, and neither click selects a row.
    EXPECT_EQ(pressed, (std::vector<std::string>{"2/1/0/0", "1/1/0/0"}));
    // The rows are still in the owner's order with BNI first, although clicks on both headers went
    // through: sorting is left to the handler, and this one does none.
    EXPECT_EQ(h.Closed("AcceptForm").Find("?LIST")->rows[0].cells[0].text, "BNI");
}

// Scripted clicks are held to what a user could do. A step that is not possible fails the test
// with a message giving the reason, and the window never sees an event for it.
TEST(Window, AHeaderClickIsRefusedWhereTheUserCouldNotClick) {
    struct Case {
        const char* name;
        std::function<void(Window&)> prepare;
        const char* control;
        int column;
        const char* expected;
    } cases[] = {
        {"disabled list", [](Window& w) { w.Disable("?LIST"); }, "?LIST", 1,
         "cannot click the header of column 1 of ?LIST: the control is disabled"},
        {"hidden list", [](Window& w) { w.Hide("?LIST"); }, "?LIST", 1,
         "the control is not visible"},
        {"no such column", [](Window&) {}, "?LIST", 3, "there is no column 3 (the list has 2)"},
        {"not a list", [](Window&) {}, "?LOC:Type", 1, "only a list has column headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        h.On("AcceptForm").ClickHeader(c.control, c.column);
        bool pressed = false;
        // The failure the harness reports is expected, so it is caught here. The macro demands
        // exactly one nonfatal failure containing the given text; if Run returned true, the inner
        // check would add a second one and the test would fail.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.Run([&] {
                                    AcceptFormLocals locals;
                                    auto w = OpenAcceptForm(locals);
                                    // Runs once the window is open and before its loop starts, so
                                    // the list is already disabled or hidden when the click is
                                    // tried.
                                    c.prepare(*w);
                                    test::RunLoop(*w, [&](Window& win) {
                                        // Accumulates over all events, so a single HeaderPressed
                                        // is remembered whatever comes after it.
                                        pressed |= win.Event() == kEventHeaderPressed;
                                    });
                                })),
                                c.expected);
        // Checked outside the macro, where a failure counts as a real one and is not caught as the
        // expected message.
        EXPECT_FALSE(pressed);
    }
}

}  // namespace
}  // namespace cb
