// The browser display: serves the open windows to a web browser on 127.0.0.1 and turns what
// the person does there into the same user actions the headless display plays from a script.
// Each window's thread blocks in NextAction until the browser sends an action for it; message
// boxes block their caller until answered. The browser learns of changes by long-polling the
// session's state, which moves once per user action: when the window has taken it. One page
// holds the session at a time: opening the printed address again takes it over. Every
// request for the windows must carry that page's key (see http_guard.h), and no window but
// those the host allows before login is shown until the host marks the session logged in.
// docs/browser.md tells the protocol.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/browser_http.h"
#include "platform/display/json_state.h"
#include "platform/runtime/display.h"

namespace cb {

// Thrown on a window's thread that waits for the user (or for an answer to a box) when the
// display stops: no one is left to act, and no answer may be made up for the user. The
// windows close as it unwinds; the host catches it where its procedures start.
class DisplayStopped : public std::runtime_error {
  public:
    DisplayStopped() : std::runtime_error("the browser display stopped") {}
};

struct BrowserOptions {
    int port = 0;          // 0 = any free port
    std::string web_root;  // the client's folder; "" = $CB_WEB_DIR, else the source tree's web/
    http::Limits limits;   // how long and how much a request may take
    // How long Stop waits for the page to be told that the program has ended.
    std::chrono::milliseconds end_notice{1500};
};

class BrowserDisplay : public Display {
  public:
    explicit BrowserDisplay(BrowserOptions options = {});
    ~BrowserDisplay() override;  // stops serving
    BrowserDisplay(const BrowserDisplay&) = delete;
    BrowserDisplay& operator=(const BrowserDisplay&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own. False (with the reason) when the
    // port cannot be had or the client's folder is missing.
    bool Start(std::string* error = nullptr);
    // Stops serving, after telling the page the program has ended (waiting at most
    // `end_notice`). Threads waiting for the user, or waiting later, get DisplayStopped.
    void Stop();

    int Port() const { return port_; }
    // The address to open, with the session's secret: "http://127.0.0.1:PORT/?token=...".
    std::string Address() const;
    const std::string& Token() const { return token_; }
    http::Stats Statistics() const;  // of the HTTP server, for tests and the bench

    // The login gate: before SetLoggedIn(true) only windows of the procedures allowed here
    // (the splash and login windows) are sent to the browser or take its actions.
    void AllowBeforeLogin(std::string procedure);
    void SetLoggedIn(bool logged_in);
    bool LoggedIn() const;

    // The client's own words (box buttons "OK", "Yes"...; "Working..."), by key, as the
    // translator gives them; keys not set keep their English text. docs/browser.md lists them.
    void SetTexts(std::map<std::string, std::string> texts);
    // The windows' and boxes' own texts are shown by `translate` (json_state::WindowJson):
    // texts window code set after the window was translated, column headings, drop-list
    // choices and box texts speak the user's language too. Empty: as the windows give them.
    void SetTranslate(json_state::Translate translate);

    // Waits until some window shown to the browser waits for the user, or `timeout_ms` passes.
    // For tests and the demo program.
    bool WaitForWaitingWindow(int timeout_ms);

    void WindowOpened(const WindowState& window) override;
    void WindowClosed(const WindowState& window) override;
    UserAction NextAction(const WindowState& window) override;
    void ActionRefused(const WindowState& window, const UserAction& action,
                       std::string_view reason) override;
    int ShowMessage(const MessageRequest& request, const WindowState* owner) override;
    // A browser cannot reach a printer: the document is offered to the user to open and print
    // from the browser (the last few are kept, their bytes read now).
    bool PrintDocument(const PrintedDocument& document) override;
    // Returns once a state holding the window was sent to a browser (the first that connects).
    bool WaitUntilSeen(const WindowState& window) override;

    // The session's state as the client receives it (exposed for tests and the bench).
    nlohmann::json StateJson() const;
    std::string StateText() const;

  private:
    struct OpenWindow {
        WindowState state;               // as last seen: at opening, at each wait and each box
        std::uint64_t order = 0;         // opening order, for stacking
        bool waiting = false;            // its thread waits in NextAction
        std::deque<UserAction> actions;  // sent by the browser, not yet taken
    };
    struct Box {
        int id = 0;
        int window = 0;  // 0 = shown while no window is open
        MessageRequest request;
        std::optional<int> answer;
    };
    struct Printed {
        int id = 0;
        std::string title;
        std::string bytes;  // the PDF
    };
    enum class Outcome { Ok, NotFound, Busy, Bad, Full };

    http::Reply Handle(const http::Request& request);
    http::Reply ServeFile(const http::Request& request, bool opening);
    http::Reply PollState(std::uint64_t since, std::string key);
    http::Reply Act(const http::Request& request);
    http::Reply Document(const http::Request& request);
    // With the lock held: the state for a poll from the state `since` (0: none).
    http::Response StateResponse(bool trusted, std::uint64_t since);
    void Changed();         // with the lock held: wakes long-polls
    void Idle(int thread);  // with the lock held: the thread waits for the user again
    bool Shown(const OpenWindow& w) const;  // with the lock held
    bool Shown(const Box& b) const;
    struct KeptControlText {
        std::uint64_t revision = 0;  // WindowState::ControlRevision when it was made
        std::string text;            // "" = not made
    };
    struct KeptWindowText {
        std::uint64_t order = 0;
        std::uint64_t revision = 0;
        std::uint64_t generation = 0;
        std::string text;  // the window's JSON without `waiting` and `top`
        // Each control's part of `text` (controls[n - 1] is control n), made again when the
        // control changed: a key press in a list makes the list's text, not the window's.
        std::vector<KeptControlText> controls;
    };
    // With the lock held: the state's text, and (when given) the ids of the windows in it.
    // A window as it is in `shown_before` (what the page shows) is sent as the same one;
    // `sent` gets what each window was sent as.
    std::string StateTextLocked(std::vector<int>* ids,
                                const std::map<int, KeptWindowText>* shown_before,
                                std::map<int, KeptWindowText>* sent) const;
    const std::string& WindowText(const OpenWindow& w) const;
    Outcome PostAction(int window, const UserAction& action, std::string* why);
    Outcome Answer(int box, int button, std::string* why);
    std::optional<std::string> PdfFile(int window, int control) const;

    BrowserOptions options_;
    std::string token_;
    std::string web_root_;
    int port_ = 0;
    std::unique_ptr<http::Server> server_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t version_ = 1;
    std::uint64_t next_order_ = 1;
    int next_box_ = 1;
    bool stopping_ = false;
    bool logged_in_ = false;
    std::set<std::string> before_login_;  // procedure names, upper-cased
    std::map<std::string, std::string> texts_;
    json_state::Translate translate_;
    std::map<int, OpenWindow> windows_;                   // by window id
    mutable std::map<int, KeptWindowText> window_texts_;  // as last made, by window id
    std::uint64_t texts_generation_ = 1;
    // The state a poll was answered with last: its version, the page, and its windows.
    std::uint64_t sent_version_ = 0;
    std::string sent_page_;
    std::map<int, KeptWindowText> sent_windows_;
    std::map<int, Box> boxes_;     // by box id
    std::set<int> seen_;           // open windows a browser has been sent
    std::deque<Printed> printed_;  // oldest first
    int next_printed_ = 1;
    std::string refused_;  // what the runtime last refused, for the status line
    int refused_window_ = 0;
    // The page in charge, and those it took over from (newest last, a few kept to tell them).
    std::string page_key_;
    std::string link_key_;  // in the page's PDF and printed-document addresses
    std::vector<std::string> earlier_keys_;
    bool told_end_ = false;  // the page in charge has been sent the end of the program
    int parked_polls_ = 0;   // its long-polls waiting in the server now
    std::chrono::steady_clock::time_point last_state_{};  // when it was last sent a state
    // Threads that took an action and have not waited for the user since, with the time they
    // took it: a state is held back while they work, so one action gives one state.
    std::map<int, std::chrono::steady_clock::time_point> working_;
    std::set<int> working_shown_;  // those shown as working (a slow action)
};

}  // namespace cb
