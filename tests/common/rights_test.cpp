// Window access rights on a small list window with the governed controls of the bank list:
// the refusal without Access, the governed buttons, the dropped Accepted event of a disabled
// button, the rights editor key and the refresh on gaining the focus.
#include "common/rights.h"

#include <gtest/gtest.h>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::RightBit;
using cb::RightEffect;
using cb::WindowRights;
using cb::test::WindowView;

// Slot n of the list names right n, held in bit n-1 of a user's mask: Access is 0x01, Insert 0x02,
// Print 0x10. The text has all 32 slots, the unused ones empty. Access governs no control in the
// table because it decides whether the window opens at all.
const cb::RightsDecl kBankRights{
    "TCABanks",
    "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||",
    {{RightBit(2), "?INSERT", RightEffect::Disable},
     {RightBit(3), "?CHANGE", RightEffect::Disable},
     {RightBit(4), "?DELETE", RightEffect::Disable},
     {RightBit(5), "?PRINT", RightEffect::Hide}},
};

// The steps of a protected list window in the templates' order, on a plain accept loop.
// `log` gets what the window's own handlers did.
void BankLikeList(std::vector<std::string>& log, const cb::RightsDecl& decl = kBankRights) {
    // The calls on this object have a fixed order: Admit before the window opens, ApplyRights
    // before the first event, DropEvent ahead of the window's handlers, and TakeWindowEvent with
    // ApplyRights after them.
    WindowRights rights(decl);
    // Set-up: the request, then the Access check (a refusal ends set-up with 4).
    const int request = GlobalRequest;
    // Returns before any window exists. The assignment at the end of the function is skipped, so
    // the cancelled response the caller sees was set by Admit.
    if (rights.Admit(request) == WindowRights::Admission::Refused) return;
    // Cleared only after the request has been read into the local, so that a window opened from
    // here does not take over this one's request.
    GlobalRequest = 0;
    GlobalResponse = 0;
    cb::ListQueue rows{{{{"BCA"}, {"Bank Central"}}, {}}};
    std::string date;
    cb::WindowBindings bindings;
    bindings.List("?LIST", rows).Bind("LOC:TrDate", date, 10);
    auto w = cb::Window::Open("test/ds_rights_list", "", "BankLikeList", bindings);
    // Applied before the loop, so the controls are already right when the window first takes
    // events.
    rights.ApplyRights(*w);
    WindowRights::SetAlerts(*w);
    w->Alert("?LIST", cb::kInsertKey);  // the list kit turns the key into a press of ?INSERT
    while (w->Accept()) {
        // Must come before the window's own handling. A dropped event skips everything below it,
        // the rights refresh included.
        if (rights.DropEvent(*w)) {
            log.push_back("dropped " + w->State().Find(w->Field())->name);
            continue;
        }
        if (w->Event() == cb::kEventAlertKey) {
            // The press is posted and not carried out here, so it comes back through Accept as an
            // event of ?INSERT and passes DropEvent like a click. That check is what stops the key
            // when the button is disabled.
            if (w->KeyCode() == cb::kInsertKey)
                w->Post(cb::kEventAccepted, "?INSERT");
            else
                log.push_back("alert key " + std::to_string(w->KeyCode()));
        } else if (w->Event() == cb::kEventAccepted) {
            const std::string name = w->State().Find(w->Field())->name;
            log.push_back("accepted " + name);
            if (name == "?EXIT") w->Close();
        }
        // Lets the rights react to window events such as gaining the focus; ApplyRights then
        // brings the controls into line, which is how a changed right shows without reopening the
        // window.
        rights.TakeWindowEvent(*w);
        rights.ApplyRights(*w);
    }
    GlobalResponse = cb::bruma::RequestCancelled;
}

// Gives each test two users, CLERK at level 1 and SUPER at level 3, the level that counts as
// supervisor. log_ gathers what BankLikeList reports and is not emptied between runs within a
// test.
class Rights : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        // The log-on outlives a single test, so any earlier user is logged out here before the new
        // ones are added.
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"SUPER", "Sue", "Visor", 3, 0}, "super-pw").ok());
    }
    void TearDown() override { cb::access::Logout(); }
    // Stores the mask before logging on, so the session begins with these rights in place. Calling
    // it again within a test gives the user a new mask, as the loops over cases do.
    void LogIn(const char* login, const char* password, std::uint32_t bank_mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", login, bank_mask).ok());
        ASSERT_EQ(cb::access::Login(login, password), cb::access::LoginResult::Accepted);
    }

    cb::testing::TempDatabase db_;
    std::vector<std::string> log_;
};

TEST(RightsList, HasThirtyTwoSlotsAndAccessFirst) {
    const cb::RightsList bank("Access|Insert|Change|Delete|Print");
    EXPECT_EQ(bank.Name(1), "Access");
    EXPECT_EQ(bank.Name(5), "Print");
    EXPECT_EQ(bank.Name(6), "");
    // A slot past the end gives an empty name, the same answer as an unused slot, and does not
    // throw.
    EXPECT_EQ(bank.Name(33), "");
    EXPECT_EQ(bank.Text(), "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||");
    // Five names in slots 1 to 5 set bits 0 to 4, which makes 0x1F.
    EXPECT_EQ(bank.Named(), 0x1Fu);
    EXPECT_EQ(cb::RightsList(bank.Text()).Text(), bank.Text());

    // Thirty bars and the one before "Last" are 31 separators, hence 32 slots. Slots 1 and 32 are
    // named, so Named() has bits 0 and 31 set: 0x80000001. One more bar makes a 33rd slot, which
    // is refused.
    const std::string last = "Access" + std::string(30, '|') + "|Last";  // 32 slots
    EXPECT_EQ(cb::RightsList(last).Name(32), "Last");
    EXPECT_EQ(cb::RightsList(last).Named(), 0x80000001u);
    EXPECT_THROW(cb::RightsList(last + "|"), std::invalid_argument);  // 33 slots
    // A list whose first slot is not Access is refused, since bit 0 is the one that admits the
    // user.
    EXPECT_THROW(cb::RightsList("Insert|Access"), std::invalid_argument);
}

TEST_F(Rights, WithoutAccessTheBoxIsShownAndNoWindowOpens) {
    // 0x1E is 11110 in binary: Insert, Change, Delete and Print without Access. The other rights
    // do not open the window.
    LogIn("CLERK", "clerk-pw", 0x1Eu);  // every right but Access
    cb::test::Harness h;
    // The box comes up while no window is open, so its answer is scripted outside the windows.
    h.Outside().Answer(cb::kButtonOk);
    GlobalRequest = cb::bruma::SelectRecord;
    ASSERT_TRUE(h.Run([&] { BankLikeList(log_); }));
    EXPECT_TRUE(h.OpenedWindows().empty());
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{"You do not have access to this window."});
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
}

TEST_F(Rights, MissingRightsDisableOrHideTheirControls) {
    struct Case {
        std::uint32_t mask;
        bool insert, change, del, print;  // enabled (buttons) or visible (print)
    };
    // The mask read bit by bit gives the row: 0x15 is 10101, that is Access, Change and Print, so
    // Insert and Delete are off. The last mask also sets bits that no slot names, and they change
    // nothing.
    const Case cases[] = {
        {0x1Fu, true, true, true, true},
        {0x0Fu, true, true, true, false},  // no Print: no Print button
        {0x01u, false, false, false, false},
        {0x15u, false, true, false, true},
        {0xFFFFFFFFu, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        LogIn("CLERK", "clerk-pw", c.mask);
        cb::test::Harness h;
        h.On("BankLikeList")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Enabled("?INSERT"), c.insert);
                EXPECT_EQ(w.Enabled("?CHANGE"), c.change);
                EXPECT_EQ(w.Enabled("?DELETE"), c.del);
                EXPECT_EQ(w.Visible("?PRINT"), c.print);
                // Disable leaves the button visible in every case; only Hide takes a control off
                // the window.
                EXPECT_TRUE(w.Visible("?INSERT"));
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([&] { BankLikeList(log_); }));
    }
}

// Groups as the targets of rights: the group read-only or hidden, and with it what it holds.
TEST_F(Rights, GroupsAsTargetsCoverTheirControls) {
    // The rights point at the groups alone, and no control inside them is declared. For example
    // 0x05 has Access and Reprint but not Back Date, so the date cannot be changed while the
    // reprint button shows.
    const cb::RightsDecl decl{
        "TCABanks",
        "Access|Back Date|Reprint|||||||||||||||||||||||||||||",
        {{RightBit(2), "?GROUPTRDATE", RightEffect::ReadOnly},
         {RightBit(3), "?GROUPREPRINT", RightEffect::Hide}},
    };
    struct Case {
        std::uint32_t mask;
        bool date_writable, reprint_visible;
    } cases[] = {
        {0x07u, true, true}, {0x05u, false, true}, {0x03u, true, false}, {0x01u, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        LogIn("CLERK", "clerk-pw", c.mask);
        cb::test::Harness h;
        h.On("BankLikeList")
            .Check([&](const WindowView& w) {
                // Asks for the state in effect, which takes the group around the entry into
                // account. The entry's own flag, checked next, would not show it.
                EXPECT_EQ(!w.State().ReadOnlyInEffect(w.State().Number("?LOC:TrDate")),
                          c.date_writable);
                EXPECT_FALSE(w.ReadOnly("?LOC:TrDate"));  // the entry's own flag is untouched
                EXPECT_EQ(w.Visible("?REPRINT"), c.reprint_visible);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([&] { BankLikeList(log_, decl); }));
    }
}

TEST_F(Rights, TheAcceptedEventOfADisabledButtonDoesNothing) {
    // Access alone: the window opens, but ?INSERT is disabled. The Insert key still posts the
    // button's event, and the log shows it dropped.
    LogIn("CLERK", "clerk-pw", 0x1u);
    cb::test::Harness h;
    h.On("BankLikeList").Key("?LIST", cb::kInsertKey).Press("?EXIT");
    ASSERT_TRUE(h.Run([&] { BankLikeList(log_); }));
    EXPECT_EQ(log_, (std::vector<std::string>{"dropped ?INSERT", "accepted ?EXIT"}));

    // The same key with the right presses the button.
    log_.clear();
    // 0x3 adds Insert to Access, so the same key now gets through as an accepted press.
    LogIn("CLERK", "clerk-pw", 0x3u);
    cb::test::Harness h2;
    h2.On("BankLikeList").Key("?LIST", cb::kInsertKey).Press("?EXIT");
    ASSERT_TRUE(h2.Run([&] { BankLikeList(log_); }));
    EXPECT_EQ(log_, (std::vector<std::string>{"accepted ?INSERT", "accepted ?EXIT"}));
}

TEST_F(Rights, RightsEditorKeyOpensTheEditorAndRightsCountFromTheNextFocusGain) {
    LogIn("SUPER", "super-pw", 0x0Fu);  // a supervisor without Print in this window
    cb::test::Harness h;
    // The same control is checked on both sides of the editor: hidden before Ctrl+F8, visible once
    // the editor has closed and the list has the focus again.
    h.On("BankLikeList")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Visible("?PRINT")); })
        .Key(cb::kCtrlF8)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?PRINT")); })
        .Press("?EXIT");
    // The steps for the editor window must be scripted before Run, as it opens in the middle of
    // the list's own steps.
    h.On("ds_SetAccess")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Access Rights: TCABanks");
            EXPECT_EQ(w.Text("?RIGHT5"), "Print");
        })
        .ChooseRow("?USERS", 2)  // SUPER
        .Press("?RIGHT5")
        .Press("?OK");
    ASSERT_TRUE(h.Run([&] { BankLikeList(log_); }));
    // The key reached the window's own handler already dealt with.
    EXPECT_EQ(log_, (std::vector<std::string>{"alert key 0", "accepted ?EXIT"}));
    // Pressing the fifth right adds 0x10 to the stored 0x0F, giving 0x1F.
    EXPECT_EQ(cb::access::UserRights(db_.db(), "TCABanks", "SUPER"), 0x1Fu);
}

TEST_F(Rights, RightsEditorKeyIsRefusedToAClerk) {
    // The clerk holds all five rights of this window, so the refusal rests on the user's level and
    // not on the mask.
    LogIn("CLERK", "clerk-pw", 0x1Fu);
    cb::test::Harness h;
    h.On("BankLikeList").Key(cb::kCtrlF8).Answer(cb::kButtonOk).Press("?EXIT");
    ASSERT_TRUE(h.Run([&] { BankLikeList(log_); }));
    ASSERT_EQ(h.OpenedWindows().size(), 1u);  // the list only, no editor
    // Compares the beginning only: rfind from position 0 returns 0 exactly when the entry starts
    // with this name.
    EXPECT_EQ(h.OpenedWindows()[0].rfind("BankLikeList", 0), 0u);
    EXPECT_EQ(h.MessageTexts(),
              std::vector<std::string>{"Only a supervisor may change access rights."});
}

TEST_F(Rights, HeaderAndLineFormsGoOnUnseenOnlyForAnInsert) {
    LogIn("CLERK", "clerk-pw", 0x0u);
    cb::test::Harness h;
    h.Outside().Answer(cb::kButtonOk);
    WindowRights rights(kBankRights);
    // The second argument marks a header or line form. Without Access an insert is still let
    // through, unseen and with no box, while a change is refused. The single message expected
    // below belongs to the change.
    ASSERT_TRUE(h.Run([&] {
        EXPECT_EQ(rights.Admit(cb::bruma::InsertRecord, true),
                  WindowRights::Admission::UnseenInsert);
        EXPECT_EQ(rights.Admit(cb::bruma::ChangeRecord, true), WindowRights::Admission::Refused);
    }));
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{"You do not have access to this window."});
}

TEST_F(Rights, SupervisorLevelIsAskedEachTime) {
    LogIn("CLERK", "clerk-pw", 0x1u);
    EXPECT_FALSE(cb::SupervisorLevel());
    // The level is raised in the database while the clerk stays logged on. The next call already
    // answers true, so the level is not kept from the log-on.
    ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", 3).ok());
    EXPECT_TRUE(cb::SupervisorLevel());
}

}  // namespace
