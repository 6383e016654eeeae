// A whole session on the headless display: the splash, the login (refused with a wrong
// password), the context window filling the session's globals, the menu.
#include "host/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/runtime/window.h"
#include "support/harness/harness.h"

namespace cb::host::testing {
namespace {

using namespace std::chrono_literals;
using cb::test::Harness;
using cb::test::WindowView;

// A window of the given procedure that does nothing but wait to be closed.
void RunWindowAs(const char* procedure) {
    // The login window's layout serves as a ready-made form; the given procedure name is what the
    // display records and what the tests look for.
    std::string login, password;
    WindowBindings b;
    b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
    auto w = Window::Open("ds_login", "DS$LOGIN", procedure, b);
    while (w->Accept()) {
    }
}
// SessionOptions::splash is called without arguments, so the procedure name is fixed here.
void StandInSplash() {
    RunWindowAs(kSplashProcedure);
}

// Waits (a little) until the window of `procedure` has closed.
bool ClosedSoon(Harness& h, const std::string& procedure) {
    // At most 300 polls with 10 ms between them, so about 3 seconds; after that the caller gets
    // false instead of a test that hangs.
    for (int i = 0; i < 300; ++i) {
        for (const WindowState& w : h.Display().ClosedWindows())
            if (w.procedure == procedure) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The session's options with the module's splash shown only a moment, for the tests that
// are not about it.
SessionOptions QuickSplash() {
    // Only the time is changed; the splash itself stays the default of SessionOptions.
    SessionOptions options;
    options.splash_time = 10ms;
    return options;
}

// The headless display, with a person who sees a window only `delay` after it opened, as a
// browser that connects some time after the start.
class LateViewer : public Display {
  public:
    // Wraps the display in force. Calls other than WaitUntilSeen are passed on unchanged, so the
    // harness's scripts and its lists of opened and closed windows keep working.
    LateViewer(std::shared_ptr<Display> inner, std::chrono::milliseconds delay)
        : inner_(std::move(inner)), delay_(delay) {}
    void WindowOpened(const WindowState& w) override { inner_->WindowOpened(w); }
    void WindowClosed(const WindowState& w) override { inner_->WindowClosed(w); }
    UserAction NextAction(const WindowState& w) override { return inner_->NextAction(w); }
    void ActionRefused(const WindowState& w, const UserAction& a, std::string_view r) override {
        inner_->ActionRefused(w, a, r);
    }
    int ShowMessage(const MessageRequest& r, const WindowState* o) override {
        return inner_->ShowMessage(r, o);
    }
    // Blocks the caller for the delay and then reports the window as seen, without asking the
    // inner display.
    bool WaitUntilSeen(const WindowState&) override {
        std::this_thread::sleep_for(delay_);
        return true;
    }

  private:
    std::shared_ptr<Display> inner_;
    std::chrono::milliseconds delay_;
};

// Each test gets a host started on its own new database, with the demo passwords already at hand.
class SessionTest : public HostFixture {
  protected:
    void SetUp() override {
        // The base comes first: it makes the folder, sets the database path Start() uses and fixes
        // the clock on which the default period depends.
        HostFixture::SetUp();
        StartResult r = Start();
        ASSERT_TRUE(r.ok) << r.error;
        // Demo passwords are handed out only when the company is newly made; without one the
        // logins below would fail for a misleading reason.
        ASSERT_FALSE(admin_password_.empty());
    }
    // The login window's steps for a login.
    void LogIn(Harness& h, const std::string& login, const std::string& password) {
        // Only queues the steps; the login itself happens once the test calls h.Run.
        h.On("ds_Login").Set("?LOC:Login", login).Set("?LOC:Password", password).Press("?OK");
    }
};

TEST_F(SessionTest, ContextWindowFillsTheSessionGlobals) {
    Harness h;
    LogIn(h, "admin", admin_password_);
    h.On("HOST_Context")
        .Check([](const WindowView& w) {
            // The login was typed as "admin", so this also shows that case does not matter and
            // that the session carries the upper-case name.
            EXPECT_EQ(w.Value("?GLO:CURRENTLOGIN"), "ADMIN");
            EXPECT_EQ(w.Value("?LOC:Site"), "JKT");
            EXPECT_EQ(w.Value("?LOC:Entity"), "E01");
            // The value is the period's number as text: (2025 - 2000) * 12 + 3 = 303.
            EXPECT_EQ(w.Value("?LOC:Period"), std::to_string(kTodayPeriod))
                << "the period of today";
            using Rows = std::vector<std::vector<std::string>>;
            EXPECT_EQ(w.Rows("?LOC:Entity"),
                      (Rows{{"E01 - PT Demo Kas Jakarta"}, {"E02 - PT Demo Kas Surabaya"}}))
                << "the login's entities only";
            const Rows periods = w.Rows("?LOC:Period");
            // The list holds twelve months. Indexes here count from 0, so periods[1] is February,
            // while ChooseRow counts from 1, so row 2 below is that same February.
            ASSERT_EQ(periods.size(), 12u);
            EXPECT_EQ(periods[1], std::vector<std::string>{"February 2025 (closed)"});
            EXPECT_EQ(periods[2], std::vector<std::string>{"March 2025 (open)"});
        })
        .ChooseRow("?LOC:Site", 2)
        .ChooseRow("?LOC:Entity", 2)
        .ChooseRow("?LOC:Period", 2)
        .Press("?OK");
    h.On("HOST_Menu")
        .Check([](const WindowView& w) {
            // The globals are read inside the check because the session is still logged in then;
            // once RunSession returns, the login is cleared again.
            EXPECT_EQ(GLO.CURRENTLOGIN, "ADMIN");
            EXPECT_EQ(GLO.CURRENTSITEID, "SBY");
            EXPECT_EQ(GLO.CURRENTENTITYID, "E02");
            // February was chosen in place of the default March: 25 * 12 + 2 = 302.
            EXPECT_EQ(GLO.CURRENTPERIOD, (2025 - 2000) * 12 + 2);
            // These four keep JKT and SBY, E01 and E02 although SBY and E02 were chosen, so they
            // do not simply repeat the current site and entity.
            EXPECT_EQ(GLO.SITEID1, "JKT");
            EXPECT_EQ(GLO.SITEID2, "SBY");
            EXPECT_EQ(GLO.ENTITY1, "E01");
            EXPECT_EQ(GLO.ENTITY2, "E02");
            EXPECT_EQ(GLO.CCY1, "IDR");
            EXPECT_EQ(GLO.CCY2, "USD");
            // The date stays the fixed clock's day even though an earlier period was chosen.
            EXPECT_EQ(GLO.DATE, Date::FromYmd(2025, 3, 15));
            EXPECT_EQ(w.Value("?LOC:Context"),
                      "ADMIN - site SBY - entity E02 PT Demo Kas Surabaya - February 2025");
        })
        .Press("?EXIT");
    bool logged_in = false;
    SessionOptions options = QuickSplash();
    options.on_logged_in = [&] { logged_in = true; };
    // Starts as an end the test does not expect, so a session that never assigned it would fail
    // the comparison below. The other tests do the same.
    SessionEnd end = SessionEnd::LoginCancelled;
    ASSERT_TRUE(h.Run([&] { end = RunSession(options); }));
    EXPECT_EQ(end, SessionEnd::MenuExited);
    EXPECT_TRUE(logged_in);
    EXPECT_TRUE(GLO.CURRENTLOGIN.empty()) << "logged out at the end";
}

TEST_F(SessionTest, WrongPasswordIsRefusedAndNothingOpensBehindTheLogin) {
    Harness h;
    // The refusal shows a message that has to be answered before the next step. The same login
    // window then goes on with its password emptied, and it takes the cancel to end the session.
    h.On("ds_Login")
        .Set("?LOC:Login", "ADMIN")
        .Set("?LOC:Password", admin_password_ + "x")
        .Press("?OK")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:Password"), ""); })
        .Press("?CANCEL");
    bool logged_in = false;
    SessionOptions options = QuickSplash();
    options.on_logged_in = [&] { logged_in = true; };
    SessionEnd end = SessionEnd::MenuExited;
    ASSERT_TRUE(h.Run([&] { end = RunSession(options); }));
    EXPECT_EQ(end, SessionEnd::LoginCancelled);
    EXPECT_FALSE(logged_in);
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{"The login or the password is wrong."});
    const auto opened = h.OpenedWindows();
    ASSERT_EQ(opened.size(), 2u) << "the splash and the login only";
    // rfind with position 0 is a test for a prefix: the entry need only begin with the procedure's
    // name.
    EXPECT_EQ(opened[1].rfind("ds_Login", 0), 0u) << opened[1];
    EXPECT_TRUE(GLO.CURRENTLOGIN.empty());
}

TEST_F(SessionTest, LoginWithoutEntitiesGetsNoContext) {
    // The user is added after the start and given no entity here, so the password is accepted but
    // there is nothing to choose in a context window.
    access::NewUser user{"NOBODY", "No", "Entity", 1, 0x1u};
    ASSERT_TRUE(access::AddUser(*db::ThreadConnection(), user, "a-long-password").ok());
    Harness h;
    LogIn(h, "NOBODY", "a-long-password");
    // The message comes when the login window has closed and no context window opens, so its
    // answer is scripted outside any window.
    h.Outside().Answer(kButtonOk);
    SessionEnd end = SessionEnd::MenuExited;
    ASSERT_TRUE(h.Run([&] { end = RunSession(QuickSplash()); }));
    // Ends the same way as a context the user cancels, so a caller cannot tell the two apart by
    // this value.
    EXPECT_EQ(end, SessionEnd::ContextCancelled);
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{"The login NOBODY may use no entity."});
    EXPECT_TRUE(GLO.CURRENTENTITYID.empty());
}

TEST_F(SessionTest, CancelledContextLeavesTheGlobalsEmpty) {
    Harness h;
    LogIn(h, "CLERK", clerk_password_);
    h.On("HOST_Context").Press("?CANCEL");
    SessionEnd end = SessionEnd::MenuExited;
    ASSERT_TRUE(h.Run([&] { end = RunSession(QuickSplash()); }));
    EXPECT_EQ(end, SessionEnd::ContextCancelled);
    EXPECT_TRUE(GLO.CURRENTSITEID.empty());
    // The context window offers today's period as its default; the 0 shows that a default is not
    // written to the globals before OK.
    EXPECT_EQ(GLO.CURRENTPERIOD, 0);
}

// Headers an earlier run of a login wrote at insert priming and never completed: its next
// login removes them (with their lines) before any window opens; another login's stay.
TEST_F(SessionTest, LoginRemovesItsUnfinishedVouchersOfAnEarlierRun) {
    db::Connection& db = *db::ThreadConnection();
    // Header 901 belongs to CLERK and has one line, 902 belongs to ADMIN. The queries after the
    // run select by these numbers to leave the demo's own vouchers out.
    ASSERT_TRUE(
        db.ExecBatch(
              "insert into CATRHDR (SiteID, CATRSys, TrNo, InsertLoginID) values"
              " ('JKT', 901, '', 'CLERK'), ('JKT', 902, '', 'ADMIN');"
              " insert into CATRDTL (SiteID, CATRSys, CA_DetSys, Amount) values ('JKT', 901, 1, 5)")
            .ok());
    Harness h;
    LogIn(h, "CLERK", clerk_password_);
    // Cancelling here is enough: the removal belongs to the login and must not depend on reaching
    // the menu.
    h.On("HOST_Context").Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { RunSession(QuickSplash()); }));
    db::Rows rows;
    ASSERT_TRUE(
        db.Query("select group_concat(CATRSys) from CATRHDR where CATRSys > 900", {}, rows).ok());
    // group_concat gives text, hence the string. "901,902" would mean that nothing was removed,
    // and a null that the other login's header went too.
    EXPECT_EQ(rows.rows.at(0).at(0), db::SqlValue{std::string("902")});
    // Emptied before it is used again, so at(0) below cannot read the first query's row.
    rows = {};
    ASSERT_TRUE(db.Query("select count(*) from CATRDTL where CATRSys = 901", {}, rows).ok());
    // count(*) gives an integer, and the comparison needs the same alternative of SqlValue, hence
    // int64 and not a string.
    EXPECT_EQ(rows.rows.at(0).at(0), db::SqlValue{std::int64_t{0}});
}

// The allocation-copy default of the user's store (the demo keeps each user's own) is in
// force from the login on, before any defaults window was opened.
TEST_F(SessionTest, TheAllocationCopyDefaultIsReadAtLogin) {
    // Both values are run in one process: the 0 after the 1 shows that each login reads the store
    // again and does not keep what the previous session left in the global.
    for (const int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        // Stored under CLERK, the login used below, and before the session starts; 0 is the result
        // of a successful write.
        ASSERT_EQ(bruma::SetPreserved("CA", "CLERK", "Glo:CACopyAllocation", std::to_string(stored),
                                      "Preserved"),
                  0);
        // Neither stored value, so a check that never ran cannot pass.
        int seen = -1;
        Harness h;
        LogIn(h, "CLERK", clerk_password_);
        h.On("HOST_Context")
            .Check([&](const WindowView&) { seen = GLO.CACOPYALLOCATION; })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { RunSession(QuickSplash()); }));
        EXPECT_EQ(seen, stored);
    }
}

TEST_F(SessionTest, SplashComesFirstAndEndsByItself) {
    Harness h;
    h.On("ds_Login")
        .Check([&](const WindowView&) {
            // Passes whether the splash has closed already or closes during the polling. The
            // strict order of the two windows is tested further down.
            EXPECT_TRUE(ClosedSoon(h, kSplashProcedure)) << "the splash ends while the login waits";
        })
        .Press("?CANCEL");
    SessionOptions options;
    options.splash = StandInSplash;
    options.splash_time = 50ms;
    ASSERT_TRUE(h.Run([&] { RunSession(options); }));
    const auto opened = h.OpenedWindows();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].rfind(kSplashProcedure, 0), 0u) << opened[0];
    EXPECT_EQ(opened[1].rfind("ds_Login", 0), 0u) << opened[1];
}

// The module's own splash window, as the session starts it by default.
TEST_F(SessionTest, ModulesSplashEndsByItselfWhileTheLoginWaits) {
    // The run below leaves the splash at this default, so it has to be there.
    ASSERT_NE(SessionOptions{}.splash, nullptr);
    Harness h;
    h.On("ds_Login")
        .Check([&](const WindowView&) { EXPECT_TRUE(ClosedSoon(h, kSplashProcedure)); })
        .Press("?CANCEL");
    SessionOptions options;
    options.splash_time = 50ms;
    ASSERT_TRUE(h.Run([&] { RunSession(options); }));
    const WindowState splash = h.Closed(kSplashProcedure);
    EXPECT_EQ(splash.module, "telbu$telbu068");
    EXPECT_EQ(h.OpenedWindows().front().rfind(kSplashProcedure, 0), 0u);
}

// The splash is shown for its time from when a person first sees it, and the login opens
// only after it has closed, never over it.
TEST_F(SessionTest, SplashIsShownForItsTimeFromWhenItIsSeenThenTheLogin) {
    Harness h;
    // Has to follow the harness, so that CurrentDisplay() is the harness's display and gets
    // wrapped; set earlier, the viewer would wrap another one and the script would not be reached.
    SetDisplay(std::make_shared<LateViewer>(CurrentDisplay(), 300ms));
    bool splash_closed_first = false;
    std::chrono::steady_clock::time_point login_opened;
    h.On("ds_Login")
        .Check([&](const WindowView&) {
            login_opened = std::chrono::steady_clock::now();
            // Looks once, without the waiting ClosedSoon does: a splash still open at this moment
            // leaves the flag false.
            for (const WindowState& w : h.Display().ClosedWindows())
                splash_closed_first = splash_closed_first || w.procedure == kSplashProcedure;
        })
        .Press("?CANCEL");
    SessionOptions options;
    options.splash = StandInSplash;
    options.splash_time = 400ms;
    // Taken before the run, so the measured span covers the wait to be seen as well as the display
    // time.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(h.Run([&] { RunSession(options); }));
    EXPECT_TRUE(splash_closed_first) << "the splash has closed when the login opens";
    // Counting the 400 ms from the opening instead of from the sighting could let the login come
    // at about 400 ms, which this bound catches.
    EXPECT_GE(login_opened - started, 700ms) << "seen after 300 ms, then shown for 400 ms";
    EXPECT_LT(login_opened - started, 5s);
    const auto opened = h.OpenedWindows();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].rfind(kSplashProcedure, 0), 0u) << opened[0];
}

}  // namespace
}  // namespace cb::host::testing
