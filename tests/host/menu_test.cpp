// The menu: the module's procedures by group, the ones not built yet disabled, an entry run
// until its window closes.
#include "host/menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/bruma/globals.h"
#include "platform/runtime/window.h"
#include "support/harness/harness.h"

namespace cb::host {
namespace {

using cb::test::Harness;
using cb::test::WindowView;

// The index is the numeric value of MenuGroup, so the order must follow that enum: the window test
// compares the rows of kLists[g] with the entries whose group casts to g.
const char* const kLists[] = {"?MASTER", "?SETUP", "?TRANSACTIONS", "?PROCESS", "?REPORTS"};

TEST(MenuRegistry, EveryProcedureOnceInAGroupWithACaption) {
    std::set<std::string> seen;
    for (const MenuEntry& e : MenuEntries()) {
        // insert() gives second == false for a name already in the set, so a duplicate fails here
        // with the procedure's name.
        EXPECT_TRUE(seen.insert(e.procedure).second) << e.procedure << " listed twice";
        EXPECT_NE(std::string(e.caption), "") << e.procedure;
    }
    for (const char* p :
         {"MM_Bank", "MS_CashAccount", "MT_CashIn", "MP_PeriodClose", "MR_CashReport"})
        EXPECT_NE(FindMenuEntry(p), nullptr) << p;
    EXPECT_EQ(FindMenuEntry("mt_cashin"), FindMenuEntry("MT_CashIn")) << "names ignore case";
    EXPECT_EQ(FindMenuEntry("MT_Detail2"), nullptr)
        << "line forms are opened by vouchers, not the menu";
    EXPECT_EQ(FindMenuEntry(kSplashProcedure), nullptr);
}

TEST(MenuWindow, ListsTheProceduresByGroupWithTheNotBuiltDisabled) {
    Harness h;
    // These steps are only queued here; they run, checks included, while h.Run drives MenuWindow
    // below.
    h.On("HOST_Menu")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:Context"), "where I work");
            // The expected rows are rebuilt from MenuEntries() in its own order, so an entry that
            // becomes built changes both sides and needs no edit here.
            for (int g = 0; g < kMenuGroups; ++g) {
                std::vector<std::vector<std::string>> expected;
                for (const MenuEntry& e : MenuEntries())
                    if (static_cast<int>(e.group) == g)
                        expected.push_back({e.caption, e.built() ? "" : "not built yet"});
                EXPECT_EQ(w.Rows(kLists[g]), expected) << GroupName(static_cast<MenuGroup>(g));
                // Without this, a group with no entries would match an empty list and pass.
                EXPECT_FALSE(expected.empty());
            }
            EXPECT_EQ(w.Text("?TAB:TRANSACTIONS"), "&Transactions");
            // No row has been chosen yet, so the button is expected to follow the first registered
            // entry.
            EXPECT_EQ(w.Enabled("?OPEN"), MenuEntries().front().built());
        })
        .ChooseTab("?GROUPS", 5)
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MenuWindow("where I work"); }));
}

// StandIn takes no arguments and reports through these two. The -1 is a value the test does not
// expect, so the 0 checked at the end must have been read from GlobalRequest by StandIn.
int runs = 0;
int request_seen = -1;
// Borrows the login window's layout but opens it under the procedure name "StandIn", which is the
// name the harness scripts below are matched by.
void StandIn() {
    ++runs;
    request_seen = GlobalRequest;
    std::string login, password;
    WindowBindings b;
    b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
    auto w = Window::Open("ds_login", "DS$LOGIN", "StandIn", b);
    // The body is empty because nothing is handled: the loop just runs until Accept() returns
    // false.
    while (w->Accept()) {
    }
}

TEST(MenuWindow, OpensABuiltEntryUntilItsWindowClosesAndRefusesTheOthers) {
    // Master has one built and one unbuilt row, so the button can be seen changing within a list;
    // Reports, the fifth tab, has only an unbuilt one, so it must change with the tab too.
    const MenuEntry entries[] = {
        {MenuGroup::Master, "Banks", "MM_Bank", StandIn},
        {MenuGroup::Master, "Employees", "MM_Employee", nullptr},
        {MenuGroup::Reports, "Cash Flow", "MR_CashFlow", nullptr},
    };
    const MenuEntry about{MenuGroup::Master, "About", "CA_AboutInfo", nullptr};
    runs = 0;
    GlobalRequest = 4;  // left over by some earlier window: the menu must not pass it on
    Harness h;
    // Rows and tabs count from 1. The double click on row 2 must leave runs at 0, ?OPEN on row 1
    // makes it 1, and the last double click makes it 2.
    h.On("HOST_Menu")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?OPEN"));
            EXPECT_FALSE(w.Enabled("?ABOUT"));
        })
        .ChooseRow("?MASTER", 2)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Enabled("?OPEN")); })
        .DoubleClick("?MASTER", 2)  // not built: nothing opens
        .ChooseTab("?GROUPS", 5)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Enabled("?OPEN")); })
        .ChooseTab("?GROUPS", 1)
        .ChooseRow("?MASTER", 1)
        .Press("?OPEN")
        .Check([](const WindowView&) { EXPECT_EQ(runs, 1) << "back in the menu after it closed"; })
        .DoubleClick("?MASTER", 1)
        .Press("?EXIT");
    // One script for each expected opening: the first for ?OPEN, the second for the double click
    // on row 1.
    h.On("StandIn").Close();
    h.On("StandIn").Close();
    ASSERT_TRUE(h.Run([&] { MenuWindow("", entries, about); }));
    EXPECT_EQ(runs, 2);
    // The 4 set above must have been replaced by 0 before the entry ran; the value kept is that of
    // the last run.
    EXPECT_EQ(request_seen, 0);
}

}  // namespace
}  // namespace cb::host
