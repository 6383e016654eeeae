// The accept loop: the order events arrive in, posted events, nested windows, closing, the
// accept-all pass, keys and mouse actions.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/message.h"
#include "platform/runtime/window.h"
#include "support/harness/accept_form.h"
#include "support/harness/event_log.h"
#include "support/harness/harness.h"

namespace cb {
namespace {

using Log = std::vector<std::string>;
using test::AcceptFormLocals;
using test::OpenAcceptForm;

// A small pick list: a double-click on a row or Select chooses it, Exit leaves with nothing.
std::string PickBank(const ListQueue& banks) {
    // The argument is const, so the list is bound to a local copy. It is declared before the
    // window and therefore outlives it.
    ListQueue rows = banks;
    WindowBindings b;
    b.List("?LIST", rows);
    auto w = Window::Open("test/accept_lookup", "", "PickBank", b);
    // The alert makes a double-click arrive as an AlertKey event, which the test for a pick below
    // relies on. Without it the list would get an Accepted event carrying the double-click's code.
    w->Alert("?LIST", kMouseLeft2);
    std::string chosen;
    while (w->Accept()) {
        const bool pick = (w->Event() == kEventAlertKey && w->KeyCode() == kMouseLeft2) ||
                          (w->Event() == kEventAccepted && w->Field() == w->Number("?SELECT"));
        // Selected counts rows from 1 and gives 0 when none is chosen. The guard keeps the index
        // from going below zero, so Select without a row leaves the window open; row 2 reads
        // rows[1].
        if (pick && w->Selected("?LIST") > 0) {
            chosen = rows[static_cast<std::size_t>(w->Selected("?LIST") - 1)].cells[0].text;
            // Close ends the loop at once, while the Exit branch posts a close event that the loop
            // still has to deliver. In both cases the function returns after the loop, with chosen
            // empty unless a row was picked.
            w->Close();
        } else if (w->Event() == kEventAccepted && w->Field() == w->Number("?EXIT")) {
            w->Post(kEventCloseWindow);
        }
    }
    return chosen;
}

// The script's Close is already waiting when the handler posts its two events, yet both come
// before it in the log. The line logged after the posts shows that Post only queues and does not
// call the handler again from within itself.
TEST(Accept, PostedEventsRunAfterTheCurrentHandlerInOrderBeforeTheUserIsAsked) {
    test::Harness h;
    h.On("AcceptForm").Press("?LOOKUP").Close();
    AcceptFormLocals locals;
    Log log;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        while (w->Accept()) {
            log.push_back(test::CurrentEventText(*w));
            if (w->Event() == kEventAccepted && w->Field() == w->Number("?LOOKUP")) {
                w->Post(kEventAccepted, "?LOC:Name");
                w->Post(kEventAccepted, "?OK");
                log.push_back("lookup handler ends");
            }
        }
    }));
    EXPECT_EQ(log, (Log{"OpenWindow", "Accepted ?LOOKUP", "lookup handler ends",
                        "Accepted ?LOC:Name", "Accepted ?OK", "CloseWindow"}));
}

TEST(Accept, NestedWindowRunsItsOwnLoopAndTheHandlerReadsItsResult) {
    test::Harness h;
    h.On("AcceptForm")
        .Press("?LOOKUP")
        .Check([](const test::WindowView& w) { EXPECT_EQ(w.Value("?LOC:Name"), "BNI"); })
        .Close();
    h.On("Pick a Bank")  // by title
        .Check([](const test::WindowView& w) {
            // The depth counts the outer form too, which stays open beneath the pick list.
            EXPECT_EQ(w.State().depth, 2);
            EXPECT_EQ(w.Rows("?LIST"), (std::vector<std::vector<std::string>>{
                                           {"BCA", "Bank Central"}, {"BNI", "Bank Negara"}}));
        })
        .DoubleClick("?LIST", 2);
    AcceptFormLocals locals;
    Log outer;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        outer = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?LOOKUP")) {
                const std::string bank =
                    PickBank({test::Row("BCA", "Bank Central"), test::Row("BNI", "Bank Negara")});
                // PickBank's window is gone once it returns, so the outer form is on top again
                // before its handler goes on. Change then sets the bound variable as well as the
                // control, which is why locals.name holds BNI at the end.
                EXPECT_EQ(TopWindow(), &win);
                win.Change("?LOC:Name", Value(bank));
            }
        });
    }));
    EXPECT_EQ(locals.name, "BNI");
    // The pick list's events stay in its own loop. The outer form sees only GainFocus, after its
    // handler is done, and Change brings no Accepted event for the name.
    EXPECT_EQ(outer, (Log{"OpenWindow", "Accepted ?LOOKUP", "GainFocus", "CloseWindow"}));
    EXPECT_EQ(h.OpenedWindows(),
              (Log{"AcceptForm (\"Accept Form\")", "PickBank (\"Pick a Bank\")"}));
}

TEST(Accept, CloseEventClosesUnlessCycled) {
    test::Harness h;
    // The first close is answered No and the form stays; Cancel then asks the same question and
    // Yes lets it go. The order of these steps must match the order in which the boxes appear.
    h.On("AcceptForm").Close().Answer(kButtonNo).Press("?CANCEL").Answer(kButtonYes);
    AcceptFormLocals locals;
    Log log;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            // The post is delivered on a later round of the loop, so Cancel and a direct close
            // meet in the one question below. Cycle skips the closing that would otherwise follow
            // the CloseWindow event.
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?CANCEL"))
                win.Post(kEventCloseWindow);
            if (win.Event() == kEventCloseWindow &&
                Message("Leave the form?", "Confirm", Icon::Question, kButtonYes | kButtonNo,
                        kButtonNo) == kButtonNo)
                win.Cycle();
        });
        // Checked while the window object still exists: the loop's end closed the window, not its
        // destructor.
        EXPECT_FALSE(w->IsOpen());
    }));
    EXPECT_EQ(log, (Log{"OpenWindow", "CloseWindow", "Accepted ?CANCEL", "CloseWindow"}));
    const auto messages = h.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].answer, kButtonNo);
    EXPECT_EQ(messages[1].answer, kButtonYes);
    EXPECT_EQ(messages[0].window, "AcceptForm (\"Accept Form\")");
}

TEST(Accept, AcceptAllPassStopsAtAnEmptyRequiredFieldAndCompletesOtherwise) {
    test::Harness h;
    h.On("AcceptForm")
        .Press("?OK")  // the name is required and empty: the pass stops there
        .Check([](const test::WindowView& w) {
            EXPECT_TRUE(w.Focused("?LOC:Name"));
            EXPECT_TRUE(w.Control("?LOC:Name").marked) << "the field to fill is marked";
        })
        .Set("?LOC:Name", "BCA")
        .Press("?OK")
        .Close();
    AcceptFormLocals locals;
    Log log;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        // Starting the pass sends Accepted to the visible entry fields in turn, then Completed.
        // With the name empty it sends Selected for that field instead and ends there. After the
        // text is set, the log shows Accepted for the name twice: once for the entry itself and
        // once from the second pass.
        log = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?OK"))
                win.BeginAcceptAll();
        });
    }));
    // The second tab's remark is not visible, so the pass leaves it out.
    EXPECT_EQ(log, (Log{"OpenWindow", "Accepted ?OK", "Selected ?LOC:Name", "Accepted ?LOC:Name",
                        "Accepted ?OK", "Accepted ?LOC:Name", "Accepted ?LOC:Amount",
                        "Accepted ?GLO:Flag", "Accepted ?LOC:Kind", "Accepted ?LOC:Type",
                        "Completed", "CloseWindow"}));
}

TEST(Accept, HandlerThatSelectsAFieldEndsTheAcceptAllPass) {
    test::Harness h;
    h.On("AcceptForm").Set("?LOC:Name", "BCA").Press("?OK").Close();
    AcceptFormLocals locals;
    Log log;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?OK"))
                win.BeginAcceptAll();
            // AcceptAll is true only while the pass runs, so the check leaves an ordinary Accepted
            // on the amount alone. Selecting the field ends the pass: the flag, kind and type get
            // no event, and Completed does not come.
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?LOC:Amount") &&
                win.AcceptAll())
                win.Select("?LOC:Amount");  // a check refuses the amount
        });
    }));
    EXPECT_EQ(log, (Log{"OpenWindow", "Selected ?LOC:Name", "Accepted ?LOC:Name", "Accepted ?OK",
                        "Accepted ?LOC:Name", "Accepted ?LOC:Amount", "Selected ?LOC:Amount",
                        "CloseWindow"}));
}

// A refused text stays in its entry, marked, until the user mends it: OK (pressed, or Enter for
// the default button) then gives the entry the focus back, even from another tab, and the
// variable keeps its old value instead of taking one the user never typed.
TEST(Accept, ARefusedEntryStopsOk) {
    // Each reason is only the beginning of the expected message, so that the rest of its wording
    // can vary.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"12abc", "This is not a number"},
        {"NaN", "This is not a number"},
        {"1e400", "This is not a number"},
        {"1,5", "A comma groups the digits in threes"},
        {"99999999999999999999", "An amount lies between"},  // past what an amount holds
        {"1\x01", "The text holds a control character"},     // never reaches the screen value
    };
    for (const auto& c : cases) {
        for (const bool by_enter : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (by_enter ? " then Enter" : " then OK"));
            test::Harness h;
            test::Script script = h.On("AcceptForm");
            // Changing to the second tab hides the refused amount before OK is tried. The form
            // must therefore bring back the first tab as well as the focus.
            script.Set("?LOC:Name", "BCA").Set("?LOC:Amount", c.text).ChooseTab("?SHEET1", 2);
            if (by_enter)
                script.Key(kEnterKey);
            else
                script.Press("?OK");
            script
                .Check([&](const test::WindowView& w) {
                    EXPECT_TRUE(w.Focused("?LOC:Amount"));
                    EXPECT_EQ(w.State().Find("?SHEET1")->choice, 1) << "its tab chosen again";
                    const ControlState& amount = w.Control("?LOC:Amount");
                    // Searching backwards from position 0 can match only at the start, so this is
                    // a prefix test.
                    EXPECT_EQ(amount.rejected.rfind(c.reason, 0), 0u) << amount.rejected;
                    if (std::string(c.text).find('\x01') == std::string::npos) {
                        EXPECT_EQ(amount.value, c.text) << "the refused text is still shown";
                    }
                })
                .Press("?OK")  // again: still refused
                .Set("?LOC:Amount", "12.50")
                .Press("?OK")
                .Close();
            AcceptFormLocals locals;
            // A starting amount of 5 differs from both the refused texts and the corrected 12.50,
            // so a value taken by mistake would show.
            locals.amount = Decimal::Parse("5");
            std::vector<Decimal> at_ok;
            Log log;
            ASSERT_TRUE(h.Run([&] {
                auto w = OpenAcceptForm(locals);
                log = test::RunLoop(*w, [&](Window& win) {
                    if (win.Event() == kEventAccepted && win.Field() == win.Number("?OK")) {
                        // Records the amount each time Accepted for OK reaches window code. The
                        // single entry of 12.5 expected below means that the refused attempts
                        // never got as far as this handler.
                        at_ok.push_back(locals.amount);
                        win.BeginAcceptAll();
                    }
                    // Code showing the window again (a refresh after any event) keeps the text.
                    win.Display();
                });
            }));
            EXPECT_EQ(at_ok, std::vector<Decimal>{Decimal::Parse("12.5")})
                << "OK went on only once the amount was mended";
            // One rejection comes from entering the text and one from each of the two refused
            // attempts at OK. The corrected amount adds none, and its OK brings the only
            // Completed.
            EXPECT_EQ(std::count(log.begin(), log.end(), "Rejected ?LOC:Amount"), 3)
                << ::testing::PrintToString(log);
            EXPECT_EQ(std::count(log.begin(), log.end(), "Completed"), 1);
            EXPECT_EQ(locals.amount, Decimal::Parse("12.5"));
        }
    }
}

// The refusal ends when window code gives the variable a value of its own (a lookup), and a
// text refused on a tab not shown still stops the accept-all pass that window code starts.
TEST(Accept, ARefusalEndsWithAValueFromWindowCodeAndStopsThePassFromAnyTab) {
    // Unlike OK in the test above, the lookup button still gets its Accepted event while the
    // amount is refused. That is what lets window code replace the value.
    test::Harness h;
    h.On("AcceptForm")
        .Set("?LOC:Name", "BCA")
        .Set("?LOC:Amount", "12abc")
        .Press("?LOOKUP")  // puts 7 into the amount
        .Check([](const test::WindowView& w) {
            EXPECT_EQ(w.Control("?LOC:Amount").rejected, "");
            EXPECT_EQ(w.Value("?LOC:Amount"), "7.00");
        })
        .Set("?LOC:Amount", "oops")
        .ChooseTab("?SHEET1", 2)
        .Press("?LOOKUP")  // here: the pass without a value from code
        .Check([](const test::WindowView& w) {
            EXPECT_TRUE(w.Focused("?LOC:Amount"));
            EXPECT_FALSE(w.State().accept_all);
        })
        .Close();
    AcceptFormLocals locals;
    Log log;
    int lookups = 0;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?LOOKUP")) {
                if (++lookups == 1) {
                    // Setting the variable is not enough by itself; Display carries the new value
                    // to the entry and clears the refusal. In the test above, Display runs after
                    // each event with the variable unchanged, and the refused text stays.
                    locals.amount = Decimal::Parse("7");
                    win.Display();
                } else {
                    win.BeginAcceptAll();
                }
            }
        });
    }));
    // The second refused text stops the pass before Completed and leaves the variable at the 7 set
    // by the first lookup.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Completed"), 0) << ::testing::PrintToString(log);
    EXPECT_EQ(locals.amount, Decimal::Parse("7"));
}

TEST(Accept, KeysReachAlertsAndEnterPressesTheDefaultButton) {
    test::Harness h;
    h.On("AcceptForm")
        .Key(kCtrlF8)                  // alerted on the window
        .Key("?LIST", kInsertKey)      // alerted on the list
        .Key("?LOC:Name", kInsertKey)  // not alerted there: nothing happens
        .Key(kEnterKey)                // the default button
        .Key(kDeleteKey)               // means nothing
        .Close();
    AcceptFormLocals locals;
    Log log;
    std::vector<int> keys;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        // An alert on the window brings an AlertKey event without a field. One on a control fires
        // only for that control, so Insert counts on the list but not on the name.
        w->Alert(kCtrlF8);
        w->Alert("?LIST", kInsertKey);
        log = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAlertKey || win.Event() == kEventAccepted) {
                // The code is read first and then cleared, which shows that window code can reset
                // it. Each later event still arrives with a code of its own.
                keys.push_back(win.KeyCode());
                win.SetKeyCode(0);
                EXPECT_EQ(win.KeyCode(), 0);
            }
        });
    }));
    // Insert on the name leaves only the Selected event caused by moving there, and Delete leaves
    // no trace at all.
    EXPECT_EQ(log, (Log{"OpenWindow", "AlertKey", "Selected ?LIST", "AlertKey ?LIST",
                        "Selected ?LOC:Name", "Accepted ?OK", "CloseWindow"}));
    // Two alerts and the default button make three entries. The first is written as a number, so a
    // change to the constant for Ctrl+F8 would be noticed.
    EXPECT_EQ(keys, (std::vector<int>{631, kInsertKey, kEnterKey}));
}

TEST(Accept, RowsTabsRadiosAndChecksSetTheirVariablesBeforeTheEvent) {
    test::Harness h;
    h.On("AcceptForm")
        .ChooseRow("?LOC:Type", 2)
        .Press("?KIND:BANK")
        .Press("?GLO:Flag")
        .ChooseRow("?LIST", 1)
        .DoubleClick("?LIST", 2)  // not alerted: an Accepted with the double-click's code
        .ChooseTab("?SHEET1", 2)
        .Set("?LOC:Remark", "second tab")
        .Close();
    AcceptFormLocals locals;
    locals.rows = {test::Row("BCA", "Bank Central"), test::Row("BNI", "Bank Negara")};
    // The flag is not one of the form's locals and could hold a value from elsewhere. Starting at
    // 0 makes sure that one press turns it to 1.
    test::GloFlag().Set(Value(std::int64_t{0}));
    Log log;
    Log seen;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            // Each entry reads type, kind, flag, list row and key code from inside the handler, so
            // it shows what window code finds when the event arrives. Selected events are left
            // out.
            if (win.Event() == kEventAccepted || win.Event() == kEventNewSelection)
                seen.push_back(
                    locals.type + "/" + locals.kind + "/" + ToText(test::GloFlag().Get()) + "/" +
                    std::to_string(win.Selected("?LIST")) + "/" + std::to_string(win.KeyCode()));
        });
    }));
    // Pressing the radio button is reported under the field it sets, ?LOC:Kind, not under the
    // button. The double-click moves to another row first, so NewSelection comes before its
    // Accepted.
    EXPECT_EQ(log, (Log{"OpenWindow", "Selected ?LOC:Type", "NewSelection ?LOC:Type",
                        "Accepted ?LOC:Type", "Accepted ?LOC:Kind", "Accepted ?GLO:Flag",
                        "Selected ?LIST", "NewSelection ?LIST", "NewSelection ?LIST",
                        "Accepted ?LIST", "NewSelection ?SHEET1", "Selected ?LOC:Remark",
                        "Accepted ?LOC:Remark", "CloseWindow"}));
    // The first entry, 2//0/0/1, has the type already set, with no kind or row chosen yet. The
    // double-click gives two entries, both with row 2 in place: the new selection with code 1,
    // then Accepted with code 5. The typed remark comes last, with code 0.
    EXPECT_EQ(seen, (Log{"2//0/0/1", "2//0/0/1", "2/Bank/0/0/1", "2/Bank/1/0/1", "2/Bank/1/1/1",
                         "2/Bank/1/2/1", "2/Bank/1/2/5", "2/Bank/1/2/1", "2/Bank/1/2/0"}));
    EXPECT_EQ(locals.remark, "second tab");
}

TEST(Accept, WindowClosedFromAHandlerEndsItsLoopAtOnce) {
    test::Harness h;
    // The script needs no Close step, because the handler closes the window itself.
    h.On("AcceptForm").Press("?OK");
    AcceptFormLocals locals;
    Log log;
    ASSERT_TRUE(h.Run([&] {
        auto w = OpenAcceptForm(locals);
        log = test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAccepted) {
                win.Post(kEventAccepted, "?CANCEL");  // dropped with the window
                win.Close();
            }
        });
    }));
    // Closing directly brings no CloseWindow event, unlike posting one, and the Accepted event
    // queued for Cancel is never delivered.
    EXPECT_EQ(log, (Log{"OpenWindow", "Accepted ?OK"}));
}

}  // namespace
}  // namespace cb
