// What the browser is sent of a window and when a window counts as seen: the description's
// size whatever the code narrows, a password entry that sends only whether it holds text, the
// reason a typed value was refused, and a window seen once a browser has been sent it.
#include "platform/display/json_state.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "browser_form.h"
#include "platform/display/browser.h"
#include "platform/runtime/window.h"

namespace cb {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

TEST(JsonState, AWindowsSizeIsItsDescriptionsWhateverTheCodeSets) {
    std::string login, password;
    WindowBindings b;
    b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
    auto w = Window::Open("ds_login", "DS$LOGIN", "ds_Login", b);  // described 200 x 90
    for (const int width : {200, 120, 351, 0}) {
        w->SetWidth(width);
        w->SetHeight(width / 2);
        const json j = json_state::WindowJson(w->State());
        EXPECT_EQ(j["width"], 200) << width;
        EXPECT_EQ(j["height"], 90) << width;
    }
}

// With a translation, the texts a window shows of its own go out translated, also those the
// window code set after it opened; the values, the list's rows and a drop list item's value
// (what the code compares) stay as they are. Texts without a pair stay.
TEST(JsonState, AWindowsOwnTextsGoOutTranslatedItsDataDoesNot) {
    test::BrowserFormLocals locals;
    locals.rows.push_back(test::BankRow("Cash", "Cash"));
    locals.code = "Cash";
    auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", locals.Bindings());
    w->SetText(w->Number("?CANCEL"), "Cash");  // set by code after the window opened
    ListQueue types{ListRow{{ListCell{"Cash"}}, {}}, ListRow{{ListCell{"Banks"}}, {}}};
    w->SetRows(w->Number("?LOC:Type"), &types);
    w->Display(w->Number("?LOC:Type"));
    const std::map<std::string, std::string, std::less<>> pairs{{"Browser Form", "Formulir"},
                                                                {"&Code:", "&Kode:"},
                                                                {"The bank's code", "Kode bank"},
                                                                {"Cash", "Kas"},
                                                                {"Bank ID", "Kode Bank"},
                                                                {"Amounts", "Jumlah"},
                                                                {"Banks", "Bank"},
                                                                {"Name of the bank", "Nama bank"}};
    const json_state::Translate translate = [&](std::string_view text) {
        const auto it = pairs.find(text);
        return it == pairs.end() ? std::string(text) : it->second;
    };
    const json j = json_state::WindowJson(w->State(), translate);
    auto control = [&](const char* name) {
        for (const json& c : j["controls"])
            if (c["name"] == name) return c;
        ADD_FAILURE() << name;
        return json();
    };
    EXPECT_EQ(j["title"], "Formulir");
    EXPECT_EQ(control("?CODE:PROMPT")["text"], "&Kode:");
    EXPECT_EQ(control("?LOC:Code")["tip"], "Kode bank");
    EXPECT_EQ(control("?LOC:Code")["value"], "Cash");  // a value is data
    EXPECT_EQ(control("?CANCEL")["text"], "Kas");
    EXPECT_EQ(control("?OK")["text"], "&OK");  // no pair
    const json list = control("?LIST");
    EXPECT_EQ(list["format"]["columns"][0]["header"], "Kode Bank");
    EXPECT_EQ(list["format"]["columns"][1]["tip"], "Nama bank");
    EXPECT_EQ(list["format"]["groups"][0]["header"], "Jumlah");
    EXPECT_EQ(list["rows"][0]["cells"][0]["text"], "Cash");  // rows are data
    const json type = control("?LOC:Type");
    ASSERT_EQ(type["rows"].size(), 2u);
    EXPECT_EQ(type["rows"][0]["cells"][0]["text"], "Kas");
    EXPECT_EQ(type["rows"][0]["value"], "Cash");
    EXPECT_EQ(type["rows"][1]["cells"][0]["text"], "Bank");
    // Without a translation, everything as the window gives it.
    const json plain = json_state::WindowJson(w->State());
    EXPECT_EQ(plain["title"], "Browser Form");

    MessageRequest box;
    box.text = "Cash";
    box.title = "Banks";
    const json m = json_state::MessageJson(box, translate);
    EXPECT_EQ(m["text"], "Kas");
    EXPECT_EQ(m["title"], "Bank");
}

class SessionOnHttp : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = std::make_shared<BrowserDisplay>();
        std::string error;
        ASSERT_TRUE(display_->Start(&error)) << error;
        SetDisplay(display_);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", display_->Port());
        client_->set_read_timeout(30, 0);
        // The page the printed address opens carries the key its requests send.
        const std::string address = display_->Address();
        auto page = client_->Get(address.substr(address.find("/?")).c_str());
        ASSERT_TRUE(page);
        const std::string meta = "<meta name=\"cb-key\" content=\"";
        ASSERT_NE(page->body.find(meta), std::string::npos);
        key_ = page->body.substr(page->body.find(meta) + meta.size(), 64);
    }
    void TearDown() override {
        display_->Stop();
        if (thread_.joinable()) thread_.join();
        SetDisplay(nullptr);
    }
    std::string StateBody() {
        auto res = client_->Get("/api/state", {{"X-CB-Key", key_}});
        EXPECT_TRUE(res && res->status == 200);
        return res ? res->body : std::string();
    }
    std::shared_ptr<BrowserDisplay> display_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
    std::string key_;
};

// The login window as the browser sees it: after the password was typed, neither the state
// nor a refusal holds it; a refused login name says why.
TEST_F(SessionOnHttp, APasswordIsNeverSentOnlyWhetherThereIsOne) {
    display_->AllowBeforeLogin("ds_Login");
    const std::string secret = "Very-Secret-42";
    std::atomic<int> step{0};
    std::string password_seen;
    thread_ = std::thread([&] {
        try {
            std::string login, password;
            WindowBindings b;
            b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
            auto w = Window::Open("ds_login", "DS$LOGIN", "ds_Login", b);
            while (w->Accept()) {
                if (w->Event() == kEventAccepted && w->Field() == w->Number("?OK")) {
                    password_seen = password;
                    w->Close();
                }
            }
        } catch (const DisplayStopped&) {
        }
        step = 1;
    });
    ASSERT_TRUE(display_->WaitForWaitingWindow(5000));
    const json state = json::parse(StateBody());
    const json& w = state["windows"][0];
    auto post = [&](json action) {
        action["window"] = w["id"];
        auto res =
            client_->Post("/api/action", {{"X-CB-Key", key_}}, action.dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    };
    post({{"kind", "set"}, {"control", 4}, {"text", secret}});
    post({{"kind", "set"}, {"control", 2}, {"text", "FAR-TOO-LONG-LOGIN"}});
    json login, password;
    for (int i = 0; i < 100; ++i) {
        const std::string body = StateBody();
        EXPECT_EQ(body.find(secret), std::string::npos) << body;
        const json s = json::parse(body);
        password = s["windows"][0]["controls"][3];
        login = s["windows"][0]["controls"][1];
        if (password.value("filled", false) && login.contains("rejected")) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(password["value"], "");
    EXPECT_EQ(password["filled"], true);
    EXPECT_EQ(login["rejected"], "At most 12 characters fit here; the text has 18.");
    post({{"kind", "set"}, {"control", 2}, {"text", "ANA"}});  // OK waits for a login that fits
    post({{"kind", "press"}, {"control", 5}});
    for (int i = 0; i < 200 && step == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(password_seen, secret) << "the typed password reached its variable";
}

// A window counts as seen once a state holding it was sent to a browser; one held back by
// the login gate is not, however often the browser asks.
TEST_F(SessionOnHttp, AWindowIsSeenOnceABrowserIsSentIt) {
    display_->AllowBeforeLogin("Shown");
    std::atomic<bool> shown_seen{false}, hidden_seen{false};
    std::atomic<bool> hidden_ended{false};
    auto wait_seen = [&](const char* procedure, std::atomic<bool>& seen, std::atomic<bool>* ended) {
        std::string login, password;
        WindowBindings b;
        b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
        auto w = Window::Open("ds_login", "DS$LOGIN", procedure, b);
        seen = CurrentDisplay()->WaitUntilSeen(w->State());
        if (ended) *ended = true;
    };
    thread_ = std::thread([&] { wait_seen("Shown", shown_seen, nullptr); });
    std::thread hidden([&] { wait_seen("Hidden", hidden_seen, &hidden_ended); });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(shown_seen) << "nobody has connected yet";
    StateBody();
    for (int i = 0; i < 200 && !shown_seen; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(shown_seen);
    StateBody();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(hidden_ended) << "a window the browser is not sent is not seen";
    display_->Stop();
    hidden.join();
    EXPECT_FALSE(hidden_seen) << "a stopped display says the window was never seen";
}

}  // namespace
}  // namespace cb
