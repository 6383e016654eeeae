// The browser display's session: the windows the program has open, what each one's thread
// waits for, and the HTTP front the browser talks to. One mutex guards the session; window
// threads wait on it for actions and answers, long-polls wait on it for changes. Nothing is
// served that is not a window's data or a file of the client, and only to requests that pass
// the gate of http_guard.h.
#include "platform/display/browser.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/display/http_guard.h"
#include "platform/display/json_state.h"
#include "platform/runtime/text.h"

namespace cb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::size_t kMaxQueuedActions = 32;  // type-ahead; more means a runaway client
constexpr auto kPollWait = std::chrono::seconds(20);
constexpr std::size_t kKeptPrints = 10;

std::string DefaultWebRoot() {
    if (const char* dir = std::getenv("CB_WEB_DIR"); dir && *dir) return dir;
    return std::string(CB_SOURCE_DIR) + "/web";
}

const std::map<std::string, std::string>& DefaultTexts() {
    static const std::map<std::string, std::string> texts{
        {"ok", "OK"},
        {"yes", "Yes"},
        {"no", "No"},
        {"cancel", "Cancel"},
        {"abort", "Abort"},
        {"retry", "Retry"},
        {"ignore", "Ignore"},
        {"working", "Working..."},
        {"waiting", "Waiting for the program..."},
        {"lost", "The connection to the program was lost. Reload the page to try again."},
        {"closed", "The program has no window open."},
        {"close", "Close"},
        {"print", "Print"},
    };
    return texts;
}

// Headers of every response: nothing is cached, sniffed, framed by others or referred on.
void Harden(httplib::Response& res, bool page) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    if (page)
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; object-src 'self'; frame-src 'self'; "
                       "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
}

void Refuse(httplib::Response& res, int status, std::string_view text) {
    res.status = status;
    Harden(res, false);
    res.set_content(std::string(text), "text/plain; charset=utf-8");
}

std::string ContentType(const std::string& ext) {
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".png") return "image/png";
    if (ext == ".ico") return "image/x-icon";
    return "";
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A positive whole number of a JSON object that fits an int; nullopt otherwise.
std::optional<int> Whole(const json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < 1 || v > 1'000'000'000) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

BrowserDisplay::BrowserDisplay(BrowserOptions options)
    : options_(std::move(options)), token_(http::RandomToken()) {
    web_root_ = options_.web_root.empty() ? DefaultWebRoot() : options_.web_root;
}

BrowserDisplay::~BrowserDisplay() { Stop(); }

std::string BrowserDisplay::Address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

bool BrowserDisplay::Start(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (server_) return fail("the browser display is serving already");
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(web_root_) / "index.html", ec))
        return fail("the browser client is missing: no index.html in " + web_root_);
    server_ = std::make_unique<httplib::Server>();
    // Long-polls hold a worker each; a browser keeps a few connections open.
    server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_->set_payload_max_length(256 * 1024);
    server_->set_keep_alive_timeout(2);
    Routes();
    // Loopback only, always: the windows hold the company's books.
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return fail("no free port on 127.0.0.1");
    } else {
        if (!server_->bind_to_port("127.0.0.1", options_.port))
            return fail("port " + std::to_string(options_.port) + " on 127.0.0.1 is taken");
        port_ = options_.port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

void BrowserDisplay::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

void BrowserDisplay::AllowBeforeLogin(std::string procedure) {
    std::lock_guard lock(mutex_);
    before_login_.insert(Upper(procedure));
    Changed();
}

void BrowserDisplay::SetLoggedIn(bool logged_in) {
    std::lock_guard lock(mutex_);
    logged_in_ = logged_in;
    Changed();
}

bool BrowserDisplay::LoggedIn() const {
    std::lock_guard lock(mutex_);
    return logged_in_;
}

void BrowserDisplay::SetTexts(std::map<std::string, std::string> texts) {
    std::lock_guard lock(mutex_);
    texts_ = std::move(texts);
    Changed();
}

void BrowserDisplay::Changed() {
    ++version_;
    changed_.notify_all();
}

bool BrowserDisplay::Shown(const OpenWindow& w) const {
    return logged_in_ || before_login_.count(Upper(w.state.procedure)) > 0;
}

bool BrowserDisplay::Shown(const Box& b) const {
    if (b.window == 0) return true;  // a box with no window carries no window's data
    const auto it = windows_.find(b.window);
    return it != windows_.end() && Shown(it->second);
}

bool BrowserDisplay::WaitForWaitingWindow(int timeout_ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        for (const auto& [id, w] : windows_)
            if (w.waiting && Shown(w)) return true;
        return false;
    });
}

// --- The window threads' side ------------------------------------------------------------

void BrowserDisplay::WindowOpened(const WindowState& window) {
    std::lock_guard lock(mutex_);
    OpenWindow& w = windows_[window.id];
    w.state = window;
    w.order = next_order_++;
    Changed();
}

void BrowserDisplay::WindowClosed(const WindowState& window) {
    std::lock_guard lock(mutex_);
    windows_.erase(window.id);
    if (refused_window_ == window.id) refused_.clear(), refused_window_ = 0;
    Changed();
}

UserAction BrowserDisplay::NextAction(const WindowState& window) {
    std::unique_lock lock(mutex_);
    OpenWindow& w = windows_[window.id];  // stays put: only this thread erases it
    if (w.order == 0) w.order = next_order_++;
    w.state = window;
    w.waiting = true;
    Changed();
    changed_.wait(lock, [&] { return stopping_ || !w.actions.empty(); });
    w.waiting = false;
    Changed();
    if (stopping_) throw DisplayStopped();
    UserAction action = w.actions.front();
    w.actions.pop_front();
    return action;
}

void BrowserDisplay::ActionRefused(const WindowState& window, const UserAction& action,
                                   std::string_view reason) {
    std::lock_guard lock(mutex_);
    refused_ = "Cannot " + Describe(action, window) + ": " + std::string(reason);
    refused_window_ = window.id;
    Changed();
}

int BrowserDisplay::ShowMessage(const MessageRequest& request, const WindowState* owner) {
    std::unique_lock lock(mutex_);
    if (owner) {
        OpenWindow& w = windows_[owner->id];
        if (w.order == 0) w.order = next_order_++;
        w.state = *owner;
    }
    const int id = next_box_++;
    boxes_[id] = Box{id, owner ? owner->id : 0, request, std::nullopt};
    Changed();
    changed_.wait(lock, [&] { return stopping_ || boxes_[id].answer.has_value(); });
    const std::optional<int> answer = boxes_[id].answer;
    boxes_.erase(id);
    Changed();
    if (!answer) throw DisplayStopped();
    return *answer;
}

bool BrowserDisplay::PrintDocument(const PrintedDocument& document) {
    std::optional<std::string> bytes = ReadFile(document.path);
    std::lock_guard lock(mutex_);
    if (!bytes) {
        refused_ = "The printed document " + document.title + " cannot be read.";
        refused_window_ = 0;
        Changed();
        return false;
    }
    printed_.push_back(Printed{next_printed_++, document.title, std::move(*bytes)});
    while (printed_.size() > kKeptPrints) printed_.pop_front();
    Changed();
    return true;
}

// --- The browser's side ------------------------------------------------------------------

json BrowserDisplay::StateJson() const {
    std::lock_guard lock(mutex_);
    return StateJsonLocked();
}

json BrowserDisplay::StateJsonLocked() const {
    std::vector<const OpenWindow*> shown;
    std::map<int, int> top_depth;  // per thread
    for (const auto& [id, w] : windows_) {
        if (!Shown(w)) continue;
        shown.push_back(&w);
        top_depth[w.state.thread] = std::max(top_depth[w.state.thread], w.state.depth);
    }
    std::sort(shown.begin(), shown.end(),
              [](const OpenWindow* a, const OpenWindow* b) { return a->order < b->order; });
    json windows = json::array();
    for (const OpenWindow* w : shown) {
        json j = json_state::WindowJson(w->state);
        j["waiting"] = w->waiting;
        j["top"] = w->state.depth == top_depth[w->state.thread];
        windows.push_back(std::move(j));
    }
    json boxes = json::array();
    for (const auto& [id, b] : boxes_) {
        if (!Shown(b) || b.answer) continue;
        json j = json_state::MessageJson(b.request);
        j["id"] = b.id;
        j["window"] = b.window;
        boxes.push_back(std::move(j));
    }
    json printed = json::array();
    if (logged_in_)
        for (const Printed& p : printed_)
            printed.push_back(json{{"id", p.id},
                                   {"title", p.title},
                                   {"url", "/api/printed/" + std::to_string(p.id)}});
    json texts = DefaultTexts();
    for (const auto& [key, text] : texts_) texts[key] = text;
    json state{{"version", version_},
               {"loggedIn", logged_in_},
               {"texts", std::move(texts)},
               {"windows", std::move(windows)},
               {"boxes", std::move(boxes)},
               {"printed", std::move(printed)}};
    // What was refused: in its window's status line, or (window 0) for the whole session.
    if (!refused_.empty() &&
        (refused_window_ == 0 ? logged_in_
                              : windows_.count(refused_window_) &&
                                    Shown(windows_.at(refused_window_))))
        state["refused"] = json{{"window", refused_window_}, {"text", refused_}};
    return state;
}

BrowserDisplay::Outcome BrowserDisplay::PostAction(int window, const UserAction& action,
                                                   std::string* why) {
    std::lock_guard lock(mutex_);
    const auto it = windows_.find(window);
    if (it == windows_.end() || !Shown(it->second)) {
        *why = "no such window";
        return Outcome::NotFound;
    }
    OpenWindow& w = it->second;
    // 1. Only the top window of its thread takes actions: the ones below wait for it.
    for (const auto& [id, other] : windows_) {
        if (other.state.thread == w.state.thread && other.state.depth > w.state.depth) {
            *why = "another window is open over this one";
            return Outcome::Busy;
        }
    }
    // 2. A box over the window takes its answer first.
    for (const auto& [id, b] : boxes_) {
        if (b.window == window && !b.answer) {
            *why = "a message box is open over this window";
            return Outcome::Busy;
        }
    }
    if (w.actions.size() >= kMaxQueuedActions) {
        *why = "too many actions waiting";
        return Outcome::Full;
    }
    w.actions.push_back(action);
    refused_.clear();
    Changed();
    return Outcome::Ok;
}

BrowserDisplay::Outcome BrowserDisplay::Answer(int box, int button, std::string* why) {
    std::lock_guard lock(mutex_);
    const auto it = boxes_.find(box);
    if (it == boxes_.end() || !Shown(it->second)) {
        *why = "no such message box";
        return Outcome::NotFound;
    }
    if (it->second.answer) {
        *why = "the box was answered already";
        return Outcome::Busy;
    }
    if (button <= 0 || (button & (button - 1)) != 0 || (it->second.request.buttons & button) == 0) {
        *why = "the box has no such button";
        return Outcome::Bad;
    }
    it->second.answer = button;
    Changed();
    return Outcome::Ok;
}

std::optional<std::string> BrowserDisplay::PdfFile(int window, int control) const {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        const auto it = windows_.find(window);
        if (it == windows_.end() || !Shown(it->second)) return std::nullopt;
        const ControlState* c = it->second.state.Find(control);
        if (!c || !json_state::ShowsPdf(*c)) return std::nullopt;
        path = c->image;
    }
    return ReadFile(path);
}

void BrowserDisplay::Routes() {
    httplib::Server& s = *server_;

    // 1. The gate: Host, Origin and the secret, before any route sees the request.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        http::RequestFacts facts{req.method,
                                 req.get_header_value("Host"),
                                 req.get_header_value("Origin"),
                                 req.get_header_value("Cookie"),
                                 req.has_param("token") ? req.get_param_value("token") : "",
                                 req.get_header_value("Content-Type")};
        const http::Verdict verdict = http::Check(facts, port_, token_, CookieName());
        switch (verdict) {
            case http::Verdict::Allowed: return httplib::Server::HandlerResponse::Unhandled;
            case http::Verdict::AllowedByQuery:
                // The secret moves into a cookie script cannot read, and off the address bar.
                res.status = 303;
                Harden(res, false);
                res.set_header("Set-Cookie", CookieName() + "=" + token_ +
                                                 "; Path=/; HttpOnly; SameSite=Strict");
                res.set_header("Location", "/");
                return httplib::Server::HandlerResponse::Handled;
            case http::Verdict::BadHost: Refuse(res, 421, http::VerdictText(verdict)); break;
            case http::Verdict::BadContentType: Refuse(res, 415, http::VerdictText(verdict)); break;
            case http::Verdict::ForeignOrigin:
            case http::Verdict::NoSecret: Refuse(res, 403, http::VerdictText(verdict)); break;
        }
        return httplib::Server::HandlerResponse::Handled;
    });

    // 2. The client: the files directly in its folder, nothing else.
    auto serve_file = [this](const std::string& name, httplib::Response& res) {
        const std::string type = ContentType(fs::path(name).extension().string());
        std::optional<std::string> body;
        if (!type.empty()) body = ReadFile(fs::path(web_root_) / name);
        if (!body) return Refuse(res, 404, "Not found.");
        Harden(res, true);
        res.set_content(*body, type.c_str());
    };
    s.Get("/", [serve_file](const httplib::Request&, httplib::Response& res) {
        serve_file("index.html", res);
    });
    s.Get(R"(/([A-Za-z0-9_-]+\.[a-z]+))",
          [serve_file](const httplib::Request& req, httplib::Response& res) {
              serve_file(req.matches[1].str(), res);
          });

    // 3. The session's state, long-polled: answers once it is newer than `since`.
    s.Get("/api/state", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t since = 0;
        if (req.has_param("since")) {
            try {
                since = std::stoull(req.get_param_value("since"));
            } catch (...) {
                return Refuse(res, 400, "Bad version.");
            }
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kPollWait, [&] { return stopping_ || version_ > since; });
        const std::string body = StateJsonLocked().dump();
        lock.unlock();
        Harden(res, false);
        res.set_content(body, "application/json");
    });

    // 4. What the user did, and answers to boxes.
    auto reply = [](httplib::Response& res, Outcome outcome, const std::string& why) {
        Harden(res, false);
        switch (outcome) {
            case Outcome::Ok: res.status = 200; break;
            case Outcome::NotFound: res.status = 404; break;
            case Outcome::Busy: res.status = 409; break;
            case Outcome::Bad: res.status = 400; break;
            case Outcome::Full: res.status = 429; break;
        }
        res.set_content(json{{"ok", outcome == Outcome::Ok}, {"error", why}}.dump(),
                        "application/json");
    };
    s.Post("/api/action", [this, reply](const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        std::string why;
        const auto action = json_state::ParseAction(body, &why);
        const auto window = Whole(body, "window");
        if (!action || !window)
            return reply(res, Outcome::Bad, action ? "the action names no window" : why);
        reply(res, PostAction(*window, *action, &why), why);
    });
    s.Post("/api/answer", [this, reply](const httplib::Request& req, httplib::Response& res) {
        const json body = json::parse(req.body, nullptr, false);
        const auto box = Whole(body, "box"), button = Whole(body, "button");
        if (!box || !button) return reply(res, Outcome::Bad, "an answer names its box and button");
        std::string why;
        reply(res, Answer(*box, *button, &why), why);
    });

    // 5. A report's PDF, shown in the preview window's image control.
    s.Get(R"(/api/pdf/(\d{1,9})/(\d{1,6}))",
          [this](const httplib::Request& req, httplib::Response& res) {
              const auto body = PdfFile(std::stoi(req.matches[1].str()),
                                        std::stoi(req.matches[2].str()));
              if (!body) return Refuse(res, 404, "Not found.");
              Harden(res, false);
              res.set_header("Content-Disposition", "inline; filename=\"report.pdf\"");
              res.set_content(*body, "application/pdf");
          });
    s.Get(R"(/api/printed/(\d{1,9}))", [this](const httplib::Request& req, httplib::Response& res) {
        const int id = std::stoi(req.matches[1].str());
        std::string body;
        {
            std::lock_guard lock(mutex_);
            for (const Printed& p : printed_)
                if (p.id == id && logged_in_) body = p.bytes;
        }
        if (body.empty()) return Refuse(res, 404, "Not found.");
        Harden(res, false);
        res.set_header("Content-Disposition", "inline; filename=\"report.pdf\"");
        res.set_content(body, "application/pdf");
    });
}

}  // namespace cb
