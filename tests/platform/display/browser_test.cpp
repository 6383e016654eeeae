// The browser display through its HTTP front, as the browser uses it: the gate (page key,
// Host, Origin), a window's state as JSON, actions and answers carried back into the accept loop,
// the login gate, modal nesting and the PDF of a preview. Each test serves on its own free
// port and runs its window procedure on a thread of its own.
#include "platform/display/browser.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "browser_form.h"
#include "platform/display/json_state.h"
#include "platform/runtime/message.h"

namespace cb {
namespace {

using nlohmann::json;

class BrowserDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BrowserOptions options;
        options.end_notice = std::chrono::milliseconds(0);  // the end's notice has its own test
        display_ = std::make_shared<BrowserDisplay>(options);
        std::string error;
        ASSERT_TRUE(display_->Start(&error)) << error;
        display_->SetLoggedIn(true);  // the login gate has its own test
        SetDisplay(display_);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", display_->Port());
        client_->set_read_timeout(30, 0);
        key_ = OpenPage(*client_, *display_);
        ASSERT_EQ(key_.size(), 64u);
    }
    void TearDown() override {
        display_->Stop();  // closes what is still waiting, so the procedure ends
        if (procedure_.joinable()) procedure_.join();
        SetDisplay(nullptr);
    }

    // Opens the printed address as a browser does; gives the page's key ("" when refused).
    static std::string OpenPage(httplib::Client& client, const BrowserDisplay& display) {
        const std::string address = display.Address();
        auto res = client.Get(address.substr(address.find("/?")).c_str());
        if (!res || res->status != 200) return "";
        const std::string meta = "<meta name=\"cb-key\" content=\"";
        const auto at = res->body.find(meta);
        return at == std::string::npos ? "" : res->body.substr(at + meta.size(), 64);
    }
    httplib::Headers Session() const { return {{"X-CB-Key", key_}}; }
    // Runs a window procedure as the program would, on its own thread; `stopped_` tells
    // whether the display's stop ended it.
    void Run(std::function<void()> procedure) {
        procedure_ = std::thread([this, procedure = std::move(procedure)] {
            try {
                procedure();
            } catch (const DisplayStopped&) {
                stopped_ = true;
            }
        });
    }
    json State() {
        auto res = client_->Get("/api/state", Session());
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body) : json();
    }
    // The state once the window titled `title` waits for the user.
    json WaitFor(const std::string& title) {
        for (int i = 0; i < 200; ++i) {
            json s = State();
            for (const json& w : s["windows"])
                if (w["title"] == title && w["waiting"] == true) return s;
            display_->WaitForWaitingWindow(50);
        }
        ADD_FAILURE() << "window \"" << title << "\" never waited for the user";
        return json();
    }
    static json Window(const json& state, const std::string& title) {
        for (const json& w : state["windows"])
            if (w["title"] == title) return w;
        return json();
    }
    static int Control(const json& window, const std::string& name) {
        for (const json& c : window["controls"])
            if (c["name"] == name) return c["number"].get<int>();
        return 0;
    }
    httplib::Result Post(const std::string& path, const json& body,
                         std::optional<httplib::Headers> headers = std::nullopt) {
        return client_->Post(path.c_str(), headers ? *headers : Session(), body.dump(),
                             "application/json");
    }
    httplib::Result Act(const json& window, json action) {
        action["window"] = window["id"];
        return Post("/api/action", action);
    }

    std::shared_ptr<BrowserDisplay> display_;
    std::unique_ptr<httplib::Client> client_;
    std::string key_;  // the page's key
    std::thread procedure_;
    std::atomic<bool> stopped_{false};
    test::BrowserFormLocals locals_;
};

// The form until ?OK or ?CANCEL, noting the code it had then.
void RunForm(test::BrowserFormLocals& locals, std::string* pressed) {
    auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals.Bindings());
    while (w->Accept()) {
        if (w->Event() != kEventAccepted) continue;
        if (w->Field() == w->Number("?OK") || w->Field() == w->Number("?CANCEL")) {
            *pressed = w->State().controls[w->Field() - 1].name;
            w->Close();
        }
    }
}

TEST_F(BrowserDisplayTest, RequestsWithoutThePagesKeyGetNothing) {
    std::string pressed;
    Run([&] { RunForm(locals_, &pressed); });
    WaitFor("Browser Form");
    // No key, a wrong one, and the printed secret in a cookie (which a browser would hand to
    // any server on 127.0.0.1): none reaches the windows.
    const httplib::Headers refused[] = {
        {},
        {{"X-CB-Key", std::string(64, '0')}},
        {{"X-CB-Key", display_->Token()}},
        {{"Cookie", "cb_session_" + std::to_string(display_->Port()) + "=" + display_->Token()}},
        {{"Cookie", "cb_session_" + std::to_string(display_->Port()) + "=" + key_}},
    };
    for (const httplib::Headers& headers : refused) {
        for (const char* path : {"/api/state", "/api/pdf/1/1", "/api/printed/1", "/api/other"}) {
            auto res = client_->Get(path, headers);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 403) << path;
            EXPECT_EQ(res->body.find("Browser Form"), std::string::npos) << path;
        }
        auto res = Post("/api/action", {{"window", 1}, {"kind", "close"}}, headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        // The client's own files hold nothing of the session and are served to anyone.
        for (const char* path : {"/", "/app.js"}) {
            auto file = client_->Get(path, headers);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->status, 200) << path;
            EXPECT_EQ(file->body.find("Browser Form"), std::string::npos) << path;
            EXPECT_EQ(file->body.find(key_), std::string::npos) << path;
        }
    }
    // Nothing reached the window: it still waits, untouched.
    EXPECT_EQ(Window(State(), "Browser Form")["waiting"], true);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(BrowserDisplayTest, ThePrintedAddressOpensAPageWithAKeyOfItsOwn) {
    const std::string address = display_->Address();
    ASSERT_EQ(address.rfind("http://127.0.0.1:" + std::to_string(display_->Port()) + "/?token=", 0),
              0u);
    auto res = client_->Get(address.substr(address.find("/?")).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->has_header("Set-Cookie"));  // no secret where other ports can read it
    EXPECT_NE(res->get_header_value("Content-Security-Policy").find("default-src 'self'"),
              std::string::npos);
    EXPECT_EQ(res->body.find(display_->Token()), std::string::npos);
    const std::string meta = "<meta name=\"cb-key\" content=\"";
    ASSERT_NE(res->body.find(meta), std::string::npos);
    const std::string key = res->body.substr(res->body.find(meta) + meta.size(), 64);
    EXPECT_NE(key, key_);  // each opening is a page of its own
    auto state = client_->Get("/api/state", httplib::Headers{{"X-CB-Key", key}});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);
    // A wrong token in the address opens nothing, nor does the token on another file.
    for (const std::string& path :
         {"/?token=" + std::string(64, 'a'), "/app.js?token=" + display_->Token()}) {
        auto wrong = client_->Get(path.c_str());
        ASSERT_TRUE(wrong);
        EXPECT_EQ(wrong->status, 403) << path;
    }
}

TEST_F(BrowserDisplayTest, ForeignOriginsAndHostsAreRefused) {
    std::string pressed;
    Run([&] { RunForm(locals_, &pressed); });
    const json state = WaitFor("Browser Form");
    const json w = Window(state, "Browser Form");
    const std::string own = "127.0.0.1:" + std::to_string(display_->Port());
    struct Case {
        std::string host, origin;
        int status;
    };
    const Case cases[] = {
        {own, "http://evil.example", 403},
        {own, "null", 403},
        {own, "http://localhost:" + std::to_string(display_->Port()), 403},  // not the page's own
        {"evil.example:" + std::to_string(display_->Port()), "", 421},       // a rebound name
        {"127.0.0.1:1", "", 421},
    };
    for (const Case& c : cases) {
        httplib::Headers h = Session();
        h.emplace("Host", c.host);
        if (!c.origin.empty()) h.emplace("Origin", c.origin);
        auto res =
            Post("/api/action",
                 {{"window", w["id"]}, {"kind", "press"}, {"control", Control(w, "?OK")}}, h);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.host << " " << c.origin;
    }
    // A form post (not JSON) with the key is refused as well.
    auto form = client_->Post("/api/action", Session(), "kind=close", "text/plain");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 415);
    EXPECT_TRUE(pressed.empty());
    // The display's own origin is accepted.
    httplib::Headers h = Session();
    h.emplace("Origin", "http://" + own);
    auto ok = Post("/api/action",
                   {{"window", w["id"]}, {"kind", "press"}, {"control", Control(w, "?OK")}}, h);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    procedure_.join();
    EXPECT_EQ(pressed, "?OK");
}

TEST_F(BrowserDisplayTest, ActionsRoundTripIntoTheWindowsVariables) {
    std::string pressed;
    locals_.rows = {test::BankRow("BCA", "Bank Central"), test::BankRow("BNI", "Bank Negara")};
    Run([&] { RunForm(locals_, &pressed); });
    json w = Window(WaitFor("Browser Form"), "Browser Form");
    // The description and live properties arrive: kinds, the list's columns and rows.
    const json& list = w["controls"][Control(w, "?LIST") - 1];
    EXPECT_EQ(list["kind"], "list");
    ASSERT_EQ(list["format"]["columns"].size(), 4u);
    EXPECT_EQ(list["format"]["columns"][1]["header"], "Description");
    EXPECT_EQ(list["format"]["groups"][0]["header"], "Amounts");
    EXPECT_EQ(list["rows"][1]["cells"][0]["text"], "BNI");
    EXPECT_EQ(w["controls"][Control(w, "?LOC:Code") - 1]["required"], true);
    EXPECT_FALSE(w["controls"][0].contains("use"));  // where values come from stays inside

    ASSERT_EQ(
        Act(w, {{"kind", "set"}, {"control", Control(w, "?LOC:Code")}, {"text", "BCA"}})->status,
        200);
    ASSERT_EQ(
        Act(w, {{"kind", "set"}, {"control", Control(w, "?LOC:Amount")}, {"text", "1,234.50"}})
            ->status,
        200);
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", Control(w, "?KIND:BANK")}})->status, 200);
    ASSERT_EQ(Act(w, {{"kind", "row"}, {"control", Control(w, "?LOC:Type")}, {"row", 2}})->status,
              200);
    ASSERT_EQ(Act(w, {{"kind", "row"}, {"control", Control(w, "?LIST")}, {"row", 2}})->status, 200);
    // What the window shows now, once it waits again.
    for (int i = 0; i < 100; ++i) {
        w = Window(WaitFor("Browser Form"), "Browser Form");
        if (w["controls"][Control(w, "?LIST") - 1]["selected"] == 2) break;
        display_->WaitForWaitingWindow(20);
    }
    EXPECT_EQ(w["controls"][Control(w, "?LOC:Amount") - 1]["value"], "1,234.50");
    EXPECT_EQ(w["controls"][Control(w, "?KIND:BANK") - 1]["checked"], true);
    EXPECT_EQ(w["controls"][Control(w, "?KIND:CASH") - 1]["checked"], false);
    EXPECT_EQ(w["controls"][Control(w, "?LIST") - 1]["selected"], 2);
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", Control(w, "?OK")}})->status, 200);
    procedure_.join();
    EXPECT_EQ(pressed, "?OK");
    EXPECT_EQ(locals_.code, "BCA");
    EXPECT_EQ(locals_.amount, Decimal::Parse("1234.50"));
    EXPECT_EQ(locals_.kind, "Bank");
    EXPECT_EQ(locals_.type, "2");
    EXPECT_TRUE(State()["windows"].empty());
}

// A header click comes back as HeaderPressed with its column; the order the window code
// gives its rows then is what the browser receives (the client never sorts by itself).
TEST_F(BrowserDisplayTest, AHeaderClickReachesTheWindowCodeAndItsOrderIsSent) {
    locals_.rows = {test::BankRow("BNI", "Bank Negara"), test::BankRow("BCA", "Bank Central"),
                    test::BankRow("MDR", "Bank Mandiri")};
    std::vector<int> columns;
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        while (w->Accept()) {
            if (w->Event() == kEventHeaderPressed && w->Field() == w->Number("?LIST")) {
                const int column = w->State().HeaderColumn(w->Field());
                columns.push_back(column);
                std::sort(locals_.rows.begin(), locals_.rows.end(),
                          [&](const ListRow& a, const ListRow& b) {
                              return a.cells[column - 1].text < b.cells[column - 1].text;
                          });
                w->Display("?LIST");
            } else if (w->Event() == kEventAccepted && w->Field() == w->Number("?OK")) {
                w->Close();
            }
        }
    });
    json w = Window(WaitFor("Browser Form"), "Browser Form");
    const int list = Control(w, "?LIST");
    ASSERT_EQ(Act(w, {{"kind", "header"}, {"control", list}, {"row", 2}})->status, 200);
    auto first_ids = [&](const json& window) {
        std::vector<std::string> ids;
        for (const json& r : window["controls"][list - 1]["rows"])
            ids.push_back(r["cells"][0]["text"]);
        return ids;
    };
    for (int i = 0; i < 100 && first_ids(w).front() != "BCA"; ++i) {
        display_->WaitForWaitingWindow(20);
        w = Window(WaitFor("Browser Form"), "Browser Form");
    }
    EXPECT_EQ(first_ids(w), (std::vector<std::string>{"BCA", "MDR", "BNI"}));  // by description
    // A column the list lacks is the runtime's to refuse; the window code never hears of it.
    ASSERT_EQ(Act(w, {{"kind", "header"}, {"control", list}, {"row", 9}})->status, 200);
    json state;
    for (int i = 0; i < 100 && !state.contains("refused"); ++i) {
        display_->WaitForWaitingWindow(20);
        state = State();
    }
    ASSERT_TRUE(state.contains("refused"));
    EXPECT_NE(state["refused"]["text"].get<std::string>().find("there is no column 9"),
              std::string::npos);
    w = Window(WaitFor("Browser Form"), "Browser Form");
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", Control(w, "?OK")}})->status, 200);
    procedure_.join();
    EXPECT_EQ(columns, std::vector<int>{2});
}

// The client follows the window's focus only where window code chose it (Select); the focus
// that merely moves to the control a user action names must not count, or a late state would
// pull the browser's focus back from where the user has tabbed on.
TEST_F(BrowserDisplayTest, OnlyTheFocusWindowCodeChoseCountsAsASelection) {
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        while (w->Accept()) {
            if (w->Event() != kEventAccepted) continue;
            if (w->Field() == w->Number("?LOC:Amount")) w->Select("?LOC:Code");
            if (w->Field() == w->Number("?OK")) w->Close();
        }
    });
    json w = Window(WaitFor("Browser Form"), "Browser Form");
    const int code = Control(w, "?LOC:Code");
    const auto before = w["selections"].get<std::uint64_t>();
    // Waits until the window shows `done`, giving the window then.
    auto until = [&](const std::function<bool(const json&)>& done) {
        for (int i = 0; i < 200 && !done(w); ++i) {
            display_->WaitForWaitingWindow(20);
            w = Window(WaitFor("Browser Form"), "Browser Form");
        }
        return w;
    };
    ASSERT_EQ(Act(w, {{"kind", "set"}, {"control", code}, {"text", "BCA"}})->status, 200);
    until([&](const json& x) { return x["controls"][code - 1]["value"] == "BCA"; });
    EXPECT_EQ(w["focus"], code);         // the focus went where the user typed...
    EXPECT_EQ(w["selections"], before);  // ...which is no choice of the window's
    ASSERT_EQ(
        Act(w, {{"kind", "set"}, {"control", Control(w, "?LOC:Amount")}, {"text", "5"}})->status,
        200);
    until([&](const json& x) { return x["selections"].get<std::uint64_t>() != before; });
    EXPECT_EQ(w["selections"], before + 1);
    EXPECT_EQ(w["focus"], code);  // back on the code, as the window code said
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", Control(w, "?OK")}})->status, 200);
    procedure_.join();
}

// An image button's picture reaches the client by its file name only (the client draws an
// icon for it); its tip comes along. Where the file lies stays in the process.
TEST(BrowserJsonState, AnImageButtonSendsItsPictureNameAndTip) {
    WindowState w;
    w.id = 7;
    const std::pair<std::string, std::string> cases[] = {
        {"CLEAR.GIF", "CLEAR.GIF"},
        {"images/Refresh.gif", "Refresh.gif"},
        {"C:\\app\\res\\Exit.gif", "Exit.gif"},
        {"", ""},
    };
    for (const auto& [image, name] : cases) {
        ControlState b;
        b.number = static_cast<int>(w.controls.size()) + 1;
        b.kind = ControlKind::Button;
        b.image = image;
        b.tip = "Clear Locator";
        w.controls.push_back(b);
    }
    ControlState picture;  // an image control that is no PDF sends no picture at all
    picture.number = static_cast<int>(w.controls.size()) + 1;
    picture.kind = ControlKind::Image;
    picture.image = "/srv/pictures/splash.jpg";
    w.controls.push_back(picture);
    const json j = json_state::WindowJson(w);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(j["controls"][i]["image"], cases[i].second) << cases[i].first;
        EXPECT_EQ(j["controls"][i]["tip"], "Clear Locator");
    }
    EXPECT_FALSE(j["controls"].back().contains("image"));
    EXPECT_EQ(j.dump().find("pictures"), std::string::npos);
    EXPECT_EQ(j.dump().find("app\\\\res"), std::string::npos);
}

// A read-only group makes the controls in it read-only for the client too (their own flag
// aside), and a list sends its icon list with its rows.
TEST(BrowserJsonState, ReadOnlyGroupsCoverTheirControlsAndListsSendTheirIcons) {
    WindowState w;
    w.id = 8;
    auto add = [&](ControlKind kind, int parent, bool read_only) {
        ControlState c;
        c.number = static_cast<int>(w.controls.size()) + 1;
        c.kind = kind;
        c.parent = parent;
        c.read_only = read_only;
        w.controls.push_back(c);
        return c.number;
    };
    const int group = add(ControlKind::Group, 0, true);
    const int inside = add(ControlKind::Entry, group, false);
    const int outside = add(ControlKind::Entry, 0, false);
    const int list = add(ControlKind::List, 0, false);
    w.controls[static_cast<std::size_t>(list - 1)].icons = {"~yes3.ico", "~print.ico"};
    const json j = json_state::WindowJson(w);
    EXPECT_EQ(j["controls"][group - 1]["readOnly"], true);
    EXPECT_EQ(j["controls"][inside - 1]["readOnly"], true);
    EXPECT_EQ(j["controls"][outside - 1]["readOnly"], false);
    EXPECT_EQ(j["controls"][list - 1]["icons"], json::array({"~yes3.ico", "~print.ico"}));
}

TEST_F(BrowserDisplayTest, MalformedActionsAreRefusedAndTheRuntimeRefusalIsShown) {
    std::string pressed;
    Run([&] { RunForm(locals_, &pressed); });
    const json w = Window(WaitFor("Browser Form"), "Browser Form");
    const json bad[] = {
        {{"kind", "explode"}, {"control", 1}},
        {{"kind", "press"}},                                     // no control
        {{"kind", "press"}, {"control", "1"}},                   // not a number
        {{"kind", "row"}, {"control", Control(w, "?LIST")}},     // no row
        {{"kind", "header"}, {"control", Control(w, "?LIST")}},  // no column
        {{"kind", "header"}, {"row", 1}},                        // no list
        {{"kind", "key"}, {"key", 70000}},
        {{"kind", "set"}, {"control", 4}, {"text", std::string(70000, 'x')}},
    };
    for (const json& action : bad) EXPECT_EQ(Act(w, action)->status, 400) << action.dump();
    EXPECT_EQ(Post("/api/action", {{"window", 999}, {"kind", "close"}})->status, 404);
    EXPECT_EQ(client_->Post("/api/action", Session(), "{not json", "application/json")->status,
              400);
    // A well-formed action the window cannot take (no row 9) is the runtime's to refuse.
    ASSERT_EQ(Act(w, {{"kind", "row"}, {"control", Control(w, "?LIST")}, {"row", 9}})->status, 200);
    json state;
    for (int i = 0; i < 100 && !state.contains("refused"); ++i) {
        display_->WaitForWaitingWindow(20);
        state = State();
    }
    ASSERT_TRUE(state.contains("refused"));
    EXPECT_NE(state["refused"]["text"].get<std::string>().find("there is no row 9"),
              std::string::npos);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(BrowserDisplayTest, MessageBoxesTakeOnlyTheirOwnButtons) {
    int answer = 0;
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        while (w->Accept()) {
            if (w->Event() == kEventAccepted && w->Field() == w->Number("?DELETE")) {
                answer = Message("Delete the bank?", "Confirm", Icon::Question,
                                 kButtonYes | kButtonNo, kButtonNo);
                w->Close();
            }
        }
    });
    json w = Window(WaitFor("Browser Form"), "Browser Form");
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", Control(w, "?DELETE")}})->status, 200);
    json state;
    for (int i = 0; i < 200 && (state.is_null() || state["boxes"].empty()); ++i) {
        display_->WaitForWaitingWindow(20);
        state = State();
    }
    ASSERT_EQ(state["boxes"].size(), 1u);
    const json box = state["boxes"][0];
    EXPECT_EQ(box["text"], "Delete the bank?");
    EXPECT_EQ(box["icon"], "question");
    EXPECT_EQ(box["defaultButton"], kButtonNo);
    EXPECT_EQ(box["window"], w["id"]);
    // The window under the box takes no action; the box takes no foreign button.
    EXPECT_EQ(Act(w, {{"kind", "close"}})->status, 409);
    EXPECT_EQ(Post("/api/answer", {{"box", box["id"]}, {"button", kButtonOk}})->status, 400);
    EXPECT_EQ(Post("/api/answer", {{"box", box["id"]}, {"button", kButtonYes | kButtonNo}})->status,
              400);
    EXPECT_EQ(Post("/api/answer", {{"box", 12345}, {"button", kButtonYes}})->status, 404);
    // A number past an int is not read as a smaller one (4294967298 is 2, Yes, in 32 bits).
    EXPECT_EQ(Post("/api/answer", {{"box", box["id"]}, {"button", 4294967298LL}})->status, 400);
    EXPECT_EQ(Post("/api/answer", {{"box", box["id"]}, {"button", kButtonYes}})->status, 200);
    procedure_.join();
    EXPECT_EQ(answer, kButtonYes);
}

TEST_F(BrowserDisplayTest, OnlyTheTopWindowOfAThreadTakesActions) {
    bool saved = false;
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        while (w->Accept()) {
            if (w->Event() != kEventAccepted) continue;
            if (w->Field() == w->Number("?INSERT")) {
                auto d =
                    Window::Open("test/browser_form", "P1$DIALOG", "BankForm", locals_.Bindings());
                while (d->Accept())
                    if (d->Event() == kEventAccepted && d->Field() == d->Number("?SAVE")) {
                        saved = true;
                        d->Close();
                    }
            } else if (w->Field() == w->Number("?OK")) {
                w->Close();
            }
        }
    });
    json outer = Window(WaitFor("Browser Form"), "Browser Form");
    ASSERT_EQ(Act(outer, {{"kind", "press"}, {"control", Control(outer, "?INSERT")}})->status, 200);
    const json state = WaitFor("Bank Details");
    const json dialog = Window(state, "Bank Details");
    EXPECT_EQ(dialog["top"], true);
    EXPECT_EQ(dialog["depth"], 2);
    EXPECT_EQ(Window(state, "Browser Form")["top"], false);
    EXPECT_EQ(Act(outer, {{"kind", "press"}, {"control", Control(outer, "?OK")}})->status, 409);
    ASSERT_EQ(Act(dialog, {{"kind", "press"}, {"control", Control(dialog, "?SAVE")}})->status, 200);
    outer = Window(WaitFor("Browser Form"), "Browser Form");
    EXPECT_EQ(outer["top"], true);
    ASSERT_EQ(Act(outer, {{"kind", "press"}, {"control", Control(outer, "?OK")}})->status, 200);
    procedure_.join();
    EXPECT_TRUE(saved);
}

TEST_F(BrowserDisplayTest, NoWindowOfTheProgramIsShownBeforeLogin) {
    display_->SetLoggedIn(false);
    display_->AllowBeforeLogin("SignIn");
    bool signed_in = false;
    std::string pressed;
    Run([&] {
        {
            auto w = Window::Open("test/browser_form", "P1$LOGIN", "SignIn", locals_.Bindings());
            while (w->Accept())
                if (w->Event() == kEventAccepted && w->Field() == w->Number("?SIGNIN")) {
                    signed_in = locals_.user == "ana";
                    w->Close();
                }
        }
        // The host marks the session once the login is good; this window comes either way,
        // so the test sees what a failed login would leave the browser seeing.
        if (signed_in) display_->SetLoggedIn(true);
        RunForm(locals_, &pressed);
    });
    const json login = Window(WaitFor("Sign In"), "Sign In");
    EXPECT_FALSE(State()["loggedIn"].get<bool>());
    ASSERT_EQ(
        Act(login, {{"kind", "set"}, {"control", Control(login, "?LOC:User")}, {"text", "bob"}})
            ->status,
        200);
    ASSERT_EQ(Act(login, {{"kind", "press"}, {"control", Control(login, "?SIGNIN")}})->status, 200);
    // The sign-in window goes; the form that follows it is not shown nor reachable.
    json s = State();
    for (int i = 0; i < 200 && !s["windows"].empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s = State();
    }
    EXPECT_TRUE(s["windows"].empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s = State();
    EXPECT_TRUE(s["windows"].empty());
    EXPECT_EQ(s.dump().find("Browser Form"), std::string::npos);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(Post("/api/action", {{"window", id}, {"kind", "close"}})->status, 404);
    // Once the host marks the session logged in, the form appears.
    display_->SetLoggedIn(true);
    const json form = Window(WaitFor("Browser Form"), "Browser Form");
    ASSERT_EQ(Act(form, {{"kind", "press"}, {"control", Control(form, "?CANCEL")}})->status, 200);
    procedure_.join();
    EXPECT_FALSE(signed_in);
    EXPECT_EQ(pressed, "?CANCEL");
}

TEST_F(BrowserDisplayTest, APreviewsPdfIsServedAtItsAddressOnly) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("browser_pdf_" + std::to_string(display_->Port()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "report.pdf").string();
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 test bytes";
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$PREVIEW", "Preview", locals_.Bindings());
        w->SetImage("?PAGE", pdf);
        while (w->Accept())
            if (w->Event() == kEventAccepted) w->Close();
    });
    const json w = Window(WaitFor("Report Preview"), "Report Preview");
    const json& page = w["controls"][Control(w, "?PAGE") - 1];
    const std::string address = page["pdf"];
    EXPECT_EQ(w.dump().find(dir.string()), std::string::npos);  // the path stays inside
    auto res = client_->Get(address.c_str(), Session());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(res->body, "%PDF-1.4 test bytes");
    // A frame sends no header: the address's document key alone opens it, a wrong one not.
    auto framed = client_->Get(address.c_str());
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->status, 200);
    ASSERT_NE(address.find("&k="), std::string::npos);
    const std::string forged =
        address.substr(0, address.find("&k=")) + "&k=" + std::string(64, 'f');
    EXPECT_EQ(client_->Get(forged.c_str())->status, 403);
    // Another control, window or path gives nothing; neither do files outside the client.
    const int close = Control(w, "?CLOSE");
    const std::string id = std::to_string(w["id"].get<int>());
    const std::vector<std::string> paths = {"/api/pdf/" + id + "/" + std::to_string(close),
                                            "/api/pdf/999/1",
                                            "/api/pdf/" + id + "/../../etc/passwd",
                                            "/../CMakeLists.txt",
                                            "/%2e%2e/CMakeLists.txt",
                                            "/index.html/../../CMakeLists.txt"};
    for (const std::string& path : paths) {
        auto r = client_->Get(path.c_str(), Session());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << path;
    }
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", close}})->status, 200);
    procedure_.join();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// A window's part of the state is made again only when the window changed, so what else it
// depends on must count too: a translation set while it is shown, the pairs a window that
// opens gives the translator, and the document key of a new page in its PDF's address.
TEST_F(BrowserDisplayTest, AnUnchangedWindowIsSentAgainAsItsTranslationAndTheDocumentKeyGo) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("browser_kept_" + std::to_string(display_->Port()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "report.pdf").string();
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 kept";
    std::mutex pairs_mutex;
    std::map<std::string, std::string> pairs;  // what the translator knows
    auto translate = [&](std::string_view text) {
        std::lock_guard lock(pairs_mutex);
        const auto it = pairs.find(std::string(text));
        return it == pairs.end() ? std::string(text) : it->second;
    };
    std::atomic<bool> open_dialog{false};
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$PREVIEW", "Preview", locals_.Bindings());
        w->SetImage("?PAGE", pdf);
        while (w->Accept()) {
            if (w->Event() != kEventAccepted) continue;
            if (w->Field() == w->Number("?CLOSE") && open_dialog) {
                // A window of another description opens over it, its pairs given first.
                {
                    std::lock_guard lock(pairs_mutex);
                    pairs["Report Preview"] = "Pratinjau Laporan";
                }
                auto d =
                    Window::Open("test/browser_form", "P1$DIALOG", "BankForm", locals_.Bindings());
                while (d->Accept())
                    if (d->Event() == kEventAccepted) d->Close();
            } else if (w->Field() == w->Number("?CLOSE")) {
                w->Close();
            }
        }
    });
    const json shown = Window(WaitFor("Report Preview"), "Report Preview");
    const int page = Control(shown, "?PAGE") - 1;
    const std::string first_address = shown["controls"][page]["pdf"];

    // 1. A new page: its document key opens the PDF, the one before no longer does.
    key_ = OpenPage(*client_, *display_);
    ASSERT_EQ(key_.size(), 64u);
    const std::string address = Window(State(), "Report Preview")["controls"][page]["pdf"];
    EXPECT_NE(address, first_address);
    auto framed = client_->Get(address.c_str());  // a frame sends no header
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->status, 200);
    EXPECT_EQ(client_->Get(first_address.c_str())->status, 403);

    // 2. A translation set while the window is shown, the window unchanged.
    {
        std::lock_guard lock(pairs_mutex);
        pairs["&Close"] = "&Tutup";
    }
    display_->SetTranslate(translate);
    const json translated = Window(State(), "Report Preview");
    ASSERT_FALSE(translated.is_null());
    EXPECT_EQ(translated["controls"][Control(translated, "?CLOSE") - 1]["text"], "&Tutup");

    // 3. Pairs the translator was given by a window that opened since.
    open_dialog = true;
    ASSERT_EQ(
        Act(translated, {{"kind", "press"}, {"control", Control(translated, "?CLOSE")}})->status,
        200);
    const json state = WaitFor("Bank Details");
    EXPECT_FALSE(Window(state, "Pratinjau Laporan").is_null()) << state.dump();
    display_->Stop();
    procedure_.join();
    std::filesystem::remove_all(dir);
}

// A poll from the state sent last gets a window unchanged since as the same one (its id and
// revision); one from any other state gets every window whole.
TEST_F(BrowserDisplayTest, APollFromTheLastStateGetsAnUnchangedWindowAsTheSame) {
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        while (w->Accept()) {
            if (w->Event() != kEventAccepted || w->Field() != w->Number("?INSERT")) continue;
            auto d = Window::Open("test/browser_form", "P1$DIALOG", "BankForm", locals_.Bindings());
            while (d->Accept())
                if (d->Event() == kEventAccepted && d->Field() == d->Number("?SAVE")) d->Close();
            w->Close();
        }
    });
    const json outer = Window(WaitFor("Browser Form"), "Browser Form");
    ASSERT_EQ(Act(outer, {{"kind", "press"}, {"control", Control(outer, "?INSERT")}})->status, 200);
    const json opened = WaitFor("Bank Details");
    const json dialog = Window(opened, "Bank Details");
    auto poll = [&](std::uint64_t since) {
        auto res = client_->Get(("/api/state?since=" + std::to_string(since)).c_str(), Session());
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body) : json();
    };
    const json last = poll(0);  // the state the page shows now, sent whole
    ASSERT_EQ(last["windows"].size(), 2u);
    for (const json& w : last["windows"]) EXPECT_FALSE(w.contains("same"));
    // The dialog changes; the form under it does not.
    ASSERT_EQ(
        Act(dialog, {{"kind", "set"}, {"control", Control(dialog, "?LOC:BankID")}, {"text", "BRI"}})
            ->status,
        200);
    const json next = poll(last["version"].get<std::uint64_t>());
    ASSERT_EQ(next["windows"].size(), 2u);
    const json& form = next["windows"][0];
    EXPECT_EQ(form, (json{{"id", outer["id"]},
                          {"revision", Window(last, "Browser Form")["revision"]},
                          {"same", true},
                          {"waiting", false},
                          {"top", false}}));
    const json& changed = next["windows"][1];
    EXPECT_EQ(changed["title"], "Bank Details");
    EXPECT_FALSE(changed.contains("same"));
    EXPECT_EQ(changed["controls"][Control(changed, "?LOC:BankID") - 1]["value"], "BRI");
    // From a state before the last one (a page that missed one), every window is whole.
    for (const json& w : poll(last["version"].get<std::uint64_t>() - 1)["windows"])
        EXPECT_FALSE(w.contains("same")) << w["title"];
    ASSERT_EQ(Act(changed, {{"kind", "press"}, {"control", Control(changed, "?SAVE")}})->status,
              200);
    procedure_.join();
}

// A window's part of the state is made of what each control was sent as, made again for the
// controls that changed: what the page gets after each step of the window code is the window
// as it is, made whole (a control inside a group made read-only, the radios of an option box
// whose value changed, a list's rows, a variable shown), and a step that sets every control to
// what it has already leaves the window as the same one.
TEST_F(BrowserDisplayTest, EveryChangeOfAWindowReachesThePageAndNothingElseMovesIt) {
    locals_.rows = {test::BankRow("BCA", "Bank Central"), test::BankRow("BNI", "Bank Negara")};
    struct Step {
        const char* name;
        bool changes;
        std::function<void(cb::Window&)> act;
    };
    const std::vector<Step> steps = {
        {"a button disabled", true, [](cb::Window& w) { w.Disable("?CHANGE"); }},
        {"every control set to what it has", false,
         [](cb::Window& w) {
             w.Disable("?CHANGE");
             w.SetText("?OK", w.Text("?OK"));
             w.SetSelected("?LIST", w.Selected("?LIST"));
             w.Display();
         }},
        {"a variable shown", true,
         [&](cb::Window& w) {
             locals_.status = "Saved";
             w.Display("?LOC:Status");
         }},
        {"a row added", true,
         [&](cb::Window& w) {
             locals_.rows.push_back(test::BankRow("BRI", "Bank Rakyat"));
             w.Display("?LIST");
         }},
        {"a row's cell changed in place", true,
         [&](cb::Window& w) {
             locals_.rows[0].cells[1].text = "Bank Central Asia";
             w.Display("?LIST");
         }},
        {"the list shown again as it is", false, [](cb::Window& w) { w.Display("?LIST"); }},
        {"a group made read-only", true, [](cb::Window& w) { w.SetReadOnly("?NOTES", true); }},
        {"an option box's value", true,
         [](cb::Window& w) { w.Change("?LOC:Kind", Value("Bank")); }},
        {"a row selected and the button enabled", true,
         [](cb::Window& w) {
             w.SetSelected("?LIST", 3);
             w.Enable("?CHANGE");
         }},
    };
    std::mutex made_mutex;
    std::vector<json> made;  // the window as it was after each step, made whole
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        std::size_t step = 0;
        while (w->Accept()) {
            if (w->Event() != kEventAccepted) continue;
            if (w->Field() == w->Number("?OK")) w->Close();
            if (w->Field() != w->Number("?REPORT") || step == steps.size()) continue;
            steps[step++].act(*w);
            std::lock_guard lock(made_mutex);
            made.push_back(json_state::WindowJson(w->State()));
        }
    });
    const json first = Window(WaitFor("Browser Form"), "Browser Form");
    const int report = Control(first, "?REPORT");
    auto poll = [&](std::uint64_t since) {
        auto res = client_->Get(("/api/state?since=" + std::to_string(since)).c_str(), Session());
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body) : json();
    };
    json last = poll(0);
    std::uint64_t revision = Window(last, "Browser Form")["revision"];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        ASSERT_EQ(Act(first, {{"kind", "press"}, {"control", report}})->status, 200);
        json sent;
        for (int tries = 0; tries < 50; ++tries) {
            last = poll(last["version"].get<std::uint64_t>());
            ASSERT_EQ(last["windows"].size(), 1u);
            sent = last["windows"][0];
            std::lock_guard lock(made_mutex);
            if (sent["waiting"] == true && made.size() > i) break;
        }
        json expected;
        {
            std::lock_guard lock(made_mutex);
            ASSERT_GT(made.size(), i);
            expected = made[i];
        }
        if (!steps[i].changes) {
            EXPECT_EQ(sent.value("same", false), true) << sent.dump();
            EXPECT_EQ(sent["revision"], revision);
            continue;
        }
        ASSERT_FALSE(sent.contains("same"));
        EXPECT_GT(sent["revision"].get<std::uint64_t>(), revision);
        revision = sent["revision"];
        sent.erase("waiting");
        sent.erase("top");
        EXPECT_EQ(sent, expected);
    }
    ASSERT_EQ(Act(first, {{"kind", "press"}, {"control", Control(first, "?OK")}})->status, 200);
    procedure_.join();
}

TEST_F(BrowserDisplayTest, StoppingNeverAnswersForTheUser) {
    int answer = 0;
    Run([&] {
        auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals_.Bindings());
        while (w->Accept())
            if (w->Event() == kEventAccepted && w->Field() == w->Number("?DELETE"))
                answer = Message("Delete the bank?", "Confirm", Icon::Question,
                                 kButtonYes | kButtonNo, kButtonYes);
    });
    const json w = Window(WaitFor("Browser Form"), "Browser Form");
    ASSERT_EQ(Act(w, {{"kind", "press"}, {"control", Control(w, "?DELETE")}})->status, 200);
    for (int i = 0; i < 200 && State()["boxes"].empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(State()["boxes"].size(), 1u);
    display_->Stop();
    procedure_.join();
    EXPECT_TRUE(stopped_);
    EXPECT_EQ(answer, 0);                                   // not the default Yes
    EXPECT_TRUE(display_->StateJson()["windows"].empty());  // unwinding closed the window
}

TEST_F(BrowserDisplayTest, APrintedDocumentIsOfferedToOpenAfterLoginOnly) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("browser_print_" + std::to_string(display_->Port()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "report-1.pdf").string();
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 printed";
    PrintedDocument doc;
    doc.path = pdf;
    doc.title = "Master Bank";
    display_->PrintDocument(doc);
    std::filesystem::remove_all(dir);  // the bytes were taken when it was printed

    const json printed = State()["printed"];
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0]["title"], "Master Bank");
    EXPECT_EQ(printed.dump().find(dir.string()), std::string::npos);
    auto res = client_->Get(printed[0]["url"].get<std::string>().c_str(), Session());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "%PDF-1.4 printed");
    EXPECT_EQ(client_->Get("/api/printed/99", Session())->status, 404);

    display_->SetLoggedIn(false);
    EXPECT_TRUE(State()["printed"].empty());
    EXPECT_EQ(client_->Get(printed[0]["url"].get<std::string>().c_str(), Session())->status, 404);
}

}  // namespace
}  // namespace cb
