// The browser display's session: the windows the program has open, what each one's thread
// waits for, and the HTTP front the browser talks to. One mutex guards the session; window
// threads wait on it for actions and answers; long-polls are parked in the HTTP server and
// asked again whenever the session changes. Nothing is served that is not a window's data or
// a file of the client, and window data only to requests that pass the gate of http_guard.h.
#include "platform/display/browser.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display/http_guard.h"
#include "platform/display/json_state.h"
#include "platform/runtime/text.h"

namespace cb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::size_t kMaxQueuedActions = 32;  // type-ahead; the next waits until one is taken
constexpr auto kPollWait = std::chrono::seconds(20);
constexpr auto kActionWait = std::chrono::seconds(60);  // an action waiting for room in the queue
// A state is held back while a window works on an action, so the page gets the result, not
// the steps: at most this long, then what there is goes out...
constexpr auto kSettle = std::chrono::milliseconds(150);
// ...and a window still working after this long is shown as working.
constexpr auto kShowWorking = std::chrono::milliseconds(300);
// A page with no poll waiting this long after its last state is not polling any more.
constexpr auto kPageGone = std::chrono::milliseconds(250);
constexpr std::size_t kKeptPrints = 10;
constexpr std::size_t kKeptEarlierPages = 16;
using SteadyClock = std::chrono::steady_clock;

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
        {"moved", "This session moved to another browser. This page can no longer act."},
        {"ended", "The program has ended. You can close this page."},
        {"close", "Close"},
        {"print", "Print"},
    };
    return texts;
}

// Headers of every response: nothing is cached, sniffed, framed by others or referred on.
void Harden(http::Response& res, bool page) {
    res.headers.emplace_back("Cache-Control", "no-store");
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    res.headers.emplace_back("Referrer-Policy", "no-referrer");
    if (page)
        res.headers.emplace_back("Content-Security-Policy",
                                 "default-src 'self'; object-src 'self'; frame-src 'self'; "
                                 "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
}

// A refusal closes its connection: whoever sent it gets nothing more on it.
http::Reply Refuse(int status, std::string_view text) {
    http::Response res;
    res.status = status;
    Harden(res, false);
    res.content_type = "text/plain; charset=utf-8";
    res.body = std::string(text);
    res.close = true;
    return http::Reply::Now(std::move(res));
}

http::Response JsonText(int status, std::string body, bool trusted) {
    http::Response res;
    res.status = status;
    Harden(res, false);
    // Never compressed: the display listens on loopback only, where sending a state costs
    // less than compressing it.
    res.content_type = "application/json";
    res.body = std::move(body);
    res.trusted = trusted;
    return res;
}

http::Response Json(int status, const json& body, bool trusted) {
    return JsonText(status, body.dump(), trusted);
}

// The page key goes into the page itself: the client keeps it in its own tab.
std::string WithKey(std::string page, const std::string& key) {
    const auto head = page.find("<head>");
    const std::string meta = "\n<meta name=\"cb-key\" content=\"" + key + "\">";
    if (head != std::string::npos) page.insert(head + 6, meta);
    return page;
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

BrowserDisplay::~BrowserDisplay() {
    Stop();
}

std::string BrowserDisplay::Address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

bool BrowserDisplay::Start(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        server_.reset();
        return false;
    };
    if (server_) return fail("the browser display is serving already");
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(web_root_) / "index.html", ec))
        return fail("the browser client is missing: no index.html in " + web_root_);
    server_ = std::make_unique<http::Server>(
        [this](const http::Request& request) { return Handle(request); }, options_.limits);
    // Loopback only, always: the windows hold the company's books.
    std::string why;
    if (!server_->Listen("127.0.0.1", options_.port, &why)) return fail(why);
    port_ = server_->Port();
    server_->Start();
    return true;
}

void BrowserDisplay::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            stopping_ = true;
            Changed();
        }
    }
    if (!server_) return;
    // The page in charge is told that the program has ended, if it is there to hear it: a
    // page that polls is never long without a poll waiting.
    server_->Stop(options_.end_notice, [this] {
        std::lock_guard lock(mutex_);
        return told_end_ || page_key_.empty() ||
               (parked_polls_ == 0 && SteadyClock::now() - last_state_ > kPageGone);
    });
}

http::Stats BrowserDisplay::Statistics() const {
    return server_ ? server_->Statistics() : http::Stats{};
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

void BrowserDisplay::SetTranslate(json_state::Translate translate) {
    std::lock_guard lock(mutex_);
    translate_ = std::move(translate);
    ++texts_generation_;
    Changed();
}

void BrowserDisplay::Changed() {
    ++version_;
    changed_.notify_all();
    if (server_) server_->Wake();
}

void BrowserDisplay::Idle(int thread) {
    working_.erase(thread);
    working_shown_.erase(thread);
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
    ++texts_generation_;  // its opening may have given the translator pairs of its own
    Changed();
}

void BrowserDisplay::WindowClosed(const WindowState& window) {
    std::lock_guard lock(mutex_);
    windows_.erase(window.id);
    window_texts_.erase(window.id);
    seen_.erase(window.id);
    // A thread whose last window closed has nothing left to work on.
    if (std::none_of(windows_.begin(), windows_.end(),
                     [&](const auto& w) { return w.second.state.thread == window.thread; }))
        Idle(window.thread);
    if (refused_window_ == window.id) refused_.clear(), refused_window_ = 0;
    Changed();
}

UserAction BrowserDisplay::NextAction(const WindowState& window) {
    std::unique_lock lock(mutex_);
    OpenWindow& w = windows_[window.id];  // stays put: only this thread erases it
    if (w.order == 0) w.order = next_order_++;
    w.state = window;
    w.waiting = true;
    Idle(window.thread);
    Changed();  // the one change an action makes: the window has taken it, and waits again
    changed_.wait(lock, [&] { return stopping_ || !w.actions.empty(); });
    w.waiting = false;
    if (stopping_) throw DisplayStopped();
    UserAction action = w.actions.front();
    w.actions.pop_front();
    working_.emplace(window.thread, SteadyClock::now());
    // An action that waited in the queue is taken in turn: the page learns of it only with
    // the state it leads to, so nothing is sent here.
    if (server_) server_->Wake();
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
    if (owner) {
        Idle(owner->thread);
    } else {
        working_.clear(), working_shown_.clear();
    }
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

bool BrowserDisplay::WaitUntilSeen(const WindowState& window) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || seen_.count(window.id) > 0; });
    return !stopping_;
}

// --- The browser's side ------------------------------------------------------------------

json BrowserDisplay::StateJson() const {
    std::lock_guard lock(mutex_);
    return json::parse(StateTextLocked(nullptr, nullptr, nullptr));
}

std::string BrowserDisplay::StateText() const {
    std::lock_guard lock(mutex_);
    return StateTextLocked(nullptr, nullptr, nullptr);
}

// The window's own part of the state, from the text made when it was last sent while it is
// the same: a window's revision moves with every change of its state, and what else its text
// depends on (the translation, the page's document key, the translator's pairs, which a
// window that opens may add to) moves `texts_generation_`. A key press changes one window;
// the others, the menu under the list above all, are not made again. Of the window that
// changed, only the controls that changed are made again (WindowState::ControlRevision).
const std::string& BrowserDisplay::WindowText(const OpenWindow& w) const {
    const WindowState& s = w.state;
    KeptWindowText& kept = window_texts_[s.id];
    const bool same_texts = kept.order == w.order && kept.generation == texts_generation_;
    if (same_texts && kept.revision == s.revision && !kept.text.empty()) return kept.text;
    if (!same_texts) kept.controls.clear();
    kept.controls.resize(s.controls.size());
    std::string text = json_state::WindowHeadJson(s, translate_).dump();
    text.pop_back();  // its closing brace: the controls follow
    text += ",\"controls\":[";
    for (std::size_t i = 0; i < s.controls.size(); ++i) {
        const ControlState& c = s.controls[i];
        KeptControlText& part = kept.controls[i];
        const std::uint64_t revision = s.ControlRevision(c.number);
        if (part.text.empty() || part.revision != revision) {
            json j = json_state::ControlJson(s, c, translate_);
            // A frame cannot send the page key: a PDF's address carries the document key.
            if (j.contains("pdf")) j["pdf"] = j["pdf"].get<std::string>() + "&k=" + link_key_;
            part = KeptControlText{revision, j.dump()};
        }
        if (i > 0) text += ',';
        text += part.text;
    }
    text += "]}";
    kept.order = w.order;
    kept.revision = s.revision;
    kept.generation = texts_generation_;
    kept.text = std::move(text);
    return kept.text;
}

std::string BrowserDisplay::StateTextLocked(std::vector<int>* ids,
                                            const std::map<int, KeptWindowText>* shown_before,
                                            std::map<int, KeptWindowText>* sent) const {
    std::vector<const OpenWindow*> shown;
    std::map<int, int> top_depth;  // per thread
    for (const auto& [id, w] : windows_) {
        if (!Shown(w)) continue;
        shown.push_back(&w);
        top_depth[w.state.thread] = std::max(top_depth[w.state.thread], w.state.depth);
    }
    std::sort(shown.begin(), shown.end(),
              [](const OpenWindow* a, const OpenWindow* b) { return a->order < b->order; });
    std::string windows = "[";
    for (const OpenWindow* w : shown) {
        const std::string& text = WindowText(*w);  // "{...}", never empty: it has its id
        const KeptWindowText& kept = window_texts_.at(w->state.id);
        if (windows.size() > 1) windows += ',';
        windows += "{\"waiting\":";
        windows += w->waiting && !working_shown_.count(w->state.thread) ? "true" : "false";
        windows += ",\"top\":";
        windows += w->state.depth == top_depth[w->state.thread] ? "true" : "false";
        windows += ',';
        bool same = false;
        if (shown_before) {
            const auto it = shown_before->find(w->state.id);
            same = it != shown_before->end() && it->second.order == kept.order &&
                   it->second.revision == kept.revision && it->second.generation == kept.generation;
        }
        if (same) {
            // The page has it: its id and revision, and that it is the same.
            windows += "\"id\":" + std::to_string(w->state.id) +
                       ",\"revision\":" + std::to_string(kept.revision) + ",\"same\":true}";
        } else {
            windows.append(text, 1, std::string::npos);
        }
        if (sent)
            (*sent)[w->state.id] =
                KeptWindowText{kept.order, kept.revision, kept.generation, {}, {}};
        if (ids) ids->push_back(w->state.id);
    }
    windows += ']';
    json boxes = json::array();
    for (const auto& [id, b] : boxes_) {
        if (!Shown(b) || b.answer) continue;
        json j = json_state::MessageJson(b.request, translate_);
        j["id"] = b.id;
        j["window"] = b.window;
        boxes.push_back(std::move(j));
    }
    json printed = json::array();
    if (logged_in_)
        for (const Printed& p : printed_)
            printed.push_back(
                json{{"id", p.id},
                     {"title", p.title},
                     {"url", "/api/printed/" + std::to_string(p.id) + "?k=" + link_key_}});
    json texts = DefaultTexts();
    for (const auto& [key, text] : texts_) texts[key] = text;
    std::string state = "{\"version\":" + std::to_string(version_);
    state += ",\"loggedIn\":";
    state += logged_in_ ? "true" : "false";
    state += ",\"texts\":" + texts.dump();
    state += ",\"windows\":" + windows;
    state += ",\"boxes\":" + boxes.dump();
    state += ",\"printed\":" + printed.dump();
    // What was refused: in its window's status line, or (window 0) for the whole session.
    if (!refused_.empty() && (refused_window_ == 0 ? logged_in_
                                                   : windows_.count(refused_window_) &&
                                                         Shown(windows_.at(refused_window_))))
        state += ",\"refused\":" + json{{"window", refused_window_}, {"text", refused_}}.dump();
    state += '}';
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
    // No new state: the queue is not shown; the state moves when the window has taken it.
    changed_.notify_all();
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

// --- The browser's side: requests ----------------------------------------------------------

namespace {

// A whole number of at most `digits` digits, nullopt otherwise.
std::optional<std::uint64_t> Number(std::string_view text, std::size_t digits) {
    if (text.empty() || text.size() > digits) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

bool IsClientFileName(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = i < dot
                            ? (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
                        : i == dot ? true
                                   : (c >= 'a' && c <= 'z');
        if (!ok) return false;
    }
    return true;
}

http::Reply MovedReply(const std::string& text) {
    http::Response res = Json(409, json{{"moved", true}, {"error", text}}, false);
    res.close = true;
    return http::Reply::Now(std::move(res));
}

}  // namespace

http::Reply BrowserDisplay::Handle(const http::Request& request) {
    // 1. The gate: Host, Origin, the body's type and the page's key, before anything else.
    const http::RequestFacts facts{request.method,
                                   request.Header("host"),
                                   request.Header("origin"),
                                   request.Header("x-cb-key"),
                                   request.Param("token").value_or(""),
                                   request.Header("content-type"),
                                   request.Param("k").value_or("")};
    http::Verdict verdict;
    std::string moved_text;
    {
        std::lock_guard lock(mutex_);
        verdict = http::Check(facts, port_,
                              http::SessionKeys{token_, page_key_, link_key_, &earlier_keys_});
        moved_text = texts_.count("moved") ? texts_.at("moved") : DefaultTexts().at("moved");
    }
    switch (verdict) {
        case http::Verdict::BadHost:
            return Refuse(421, http::VerdictText(verdict));
        case http::Verdict::BadContentType:
            return Refuse(415, http::VerdictText(verdict));
        case http::Verdict::ForeignOrigin:
            return Refuse(403, http::VerdictText(verdict));
        default:
            break;
    }
    const std::string& path = request.path;
    const bool get = request.method == "GET", post = request.method == "POST";
    // 2. The client's files carry no data of the session and need no key; the printed
    // address (and only it) opens a page that takes the session over.
    if (path.rfind("/api/", 0) != 0) {
        if (!get) return Refuse(405, "Not allowed.");
        if (request.Param("token")) {
            if (verdict != http::Verdict::AllowedByQuery || path != "/")
                return Refuse(403, http::VerdictText(http::Verdict::NoSecret));
            return ServeFile(request, true);
        }
        return ServeFile(request, false);
    }
    // 3. The session's own requests: the page in charge only.
    if (verdict == http::Verdict::Moved) return MovedReply(moved_text);
    const bool keyed = verdict == http::Verdict::Allowed;
    if (path == "/api/state" && get && keyed) {
        std::uint64_t since = 0;
        if (const auto v = request.Param("since")) {
            const auto n = Number(*v, 19);
            if (!n) return Refuse(400, "Bad version.");
            since = *n;
        }
        return PollState(since, facts.key);
    }
    if ((path == "/api/action" || path == "/api/answer") && post && keyed) return Act(request);
    if ((path.rfind("/api/pdf/", 0) == 0 || path.rfind("/api/printed/", 0) == 0) && get &&
        (keyed || verdict == http::Verdict::AllowedByLink))
        return Document(request);
    if (!keyed && verdict != http::Verdict::AllowedByLink)
        return Refuse(403, http::VerdictText(http::Verdict::NoSecret));
    return Refuse(404, "Not found.");
}

http::Reply BrowserDisplay::ServeFile(const http::Request& request, bool opening) {
    const std::string name = request.path == "/" ? "index.html" : request.path.substr(1);
    const std::string type = ContentType(fs::path(name).extension().string());
    std::optional<std::string> body;
    if (IsClientFileName(name) && !type.empty()) body = ReadFile(fs::path(web_root_) / name);
    if (!body) return Refuse(404, "Not found.");
    http::Response res;
    Harden(res, true);
    res.content_type = type;
    if (opening) {
        // A new page takes the session over; the one before is told so at its next request.
        std::lock_guard lock(mutex_);
        if (!page_key_.empty()) {
            earlier_keys_.push_back(page_key_);
            if (earlier_keys_.size() > kKeptEarlierPages)
                earlier_keys_.erase(earlier_keys_.begin());
        }
        page_key_ = http::RandomToken();
        link_key_ = http::RandomToken();
        ++texts_generation_;  // the PDFs' addresses carry the new document key
        told_end_ = false;
        *body = WithKey(std::move(*body), page_key_);
        res.trusted = true;
        Changed();
    }
    res.body = std::move(*body);
    return http::Reply::Now(std::move(res));
}

// The state once it is newer than `since`: held while a window works on an action (at most
// kSettle), so the page gets what the action led to; a window still working after
// kShowWorking is shown as working. The page that was taken over is told so at once.
http::Reply BrowserDisplay::PollState(std::uint64_t since, std::string key) {
    http::Reply reply;
    reply.trusted = true;
    reply.deadline = http::Clock::now() + kPollWait;
    auto newer_since = std::make_shared<std::optional<SteadyClock::time_point>>();
    // Counts the poll while it waits (the server drops it once answered or closed).
    {
        std::lock_guard lock(mutex_);
        ++parked_polls_;
    }
    std::shared_ptr<void> parked(nullptr, [this](void*) {
        std::lock_guard lock(mutex_);
        --parked_polls_;
    });
    reply.later = [this, since, key = std::move(key), newer_since, parked](
                      bool expired,
                      http::Clock::time_point* retry) -> std::optional<http::Response> {
        std::lock_guard lock(mutex_);
        if (key != page_key_) {
            http::Response res = Json(409, json{{"moved", true}}, false);
            res.close = true;
            return res;
        }
        if (stopping_) return StateResponse(true, since);
        const auto now = SteadyClock::now();
        bool unshown = false;
        for (const auto& [thread, taken] : working_) {
            if (working_shown_.count(thread)) continue;
            if (now - taken >= kShowWorking) {
                working_shown_.insert(thread);
                Changed();
            } else {
                unshown = true;
                *retry = std::min(*retry, taken + kShowWorking);
            }
        }
        if (version_ <= since) {
            if (expired) return StateResponse(true, since);
            return std::nullopt;
        }
        if (unshown && !expired) {
            if (!*newer_since) *newer_since = now;
            if (now - **newer_since < kSettle) {
                *retry = std::min(*retry, **newer_since + kSettle);
                return std::nullopt;
            }
        }
        return StateResponse(true, since);
    };
    return reply;
}

http::Response BrowserDisplay::StateResponse(bool trusted, std::uint64_t since) {
    if (stopping_) {
        // The program has ended: the page says so and stops asking.
        told_end_ = true;
        json texts = DefaultTexts();
        for (const auto& [key, text] : texts_) texts[key] = text;
        return Json(200,
                    json{{"version", version_},
                         {"ended", true},
                         {"loggedIn", false},
                         {"texts", std::move(texts)},
                         {"windows", json::array()},
                         {"boxes", json::array()},
                         {"printed", json::array()}},
                    trusted);
    }
    last_state_ = SteadyClock::now();
    std::vector<int> ids;
    // The page asks from the state it shows: when that is the state sent last, a window
    // unchanged since then is sent as the same one.
    const bool from_last = since != 0 && since == sent_version_ && sent_page_ == page_key_;
    std::map<int, KeptWindowText> sent;
    http::Response res =
        JsonText(200, StateTextLocked(&ids, from_last ? &sent_windows_ : nullptr, &sent), trusted);
    sent_version_ = version_;
    sent_page_ = page_key_;
    sent_windows_ = std::move(sent);
    // What the browser is sent, it shows: a window timed from being seen starts now.
    bool newly_seen = false;
    for (const int id : ids) newly_seen = seen_.insert(id).second || newly_seen;
    if (newly_seen) changed_.notify_all();
    return res;
}

// What the user did, and answers to boxes. An action that finds the window's queue full
// waits for room, so type-ahead is taken in order and never dropped.
http::Reply BrowserDisplay::Act(const http::Request& request) {
    auto reply = [](Outcome outcome, const std::string& why) {
        int status = 200;
        switch (outcome) {
            case Outcome::Ok:
                status = 200;
                break;
            case Outcome::NotFound:
                status = 404;
                break;
            case Outcome::Busy:
                status = 409;
                break;
            case Outcome::Bad:
                status = 400;
                break;
            case Outcome::Full:
                status = 429;
                break;
        }
        return Json(status, json{{"ok", outcome == Outcome::Ok}, {"error", why}}, true);
    };
    const json body = json::parse(request.body, nullptr, false);
    std::string why;
    if (request.path == "/api/answer") {
        const auto box = Whole(body, "box"), button = Whole(body, "button");
        if (!box || !button)
            return http::Reply::Now(reply(Outcome::Bad, "an answer names its box and button"));
        return http::Reply::Now(reply(Answer(*box, *button, &why), why));
    }
    const auto action = json_state::ParseAction(body, &why);
    const auto window = Whole(body, "window");
    if (!action || !window)
        return http::Reply::Now(reply(Outcome::Bad, action ? "the action names no window" : why));
    const Outcome outcome = PostAction(*window, *action, &why);
    if (outcome != Outcome::Full) return http::Reply::Now(reply(outcome, why));
    http::Reply later;
    later.trusted = true;
    later.deadline = http::Clock::now() + kActionWait;
    later.later = [this, reply, window = *window, action = *action](
                      bool expired, http::Clock::time_point*) -> std::optional<http::Response> {
        std::string why;
        const Outcome o = PostAction(window, action, &why);
        if (o == Outcome::Full && !expired) return std::nullopt;
        return reply(o, why);
    };
    return later;
}

// A report's PDF, shown in the preview window's image control, and printed documents.
http::Reply BrowserDisplay::Document(const http::Request& request) {
    const std::string& path = request.path;
    std::optional<std::string> body;
    if (path.rfind("/api/pdf/", 0) == 0) {
        const std::string rest = path.substr(9);
        const auto slash = rest.find('/');
        const auto window = Number(rest.substr(0, slash), 9);
        const auto control =
            slash == std::string::npos ? std::nullopt : Number(rest.substr(slash + 1), 6);
        if (window && control)
            body = PdfFile(static_cast<int>(*window), static_cast<int>(*control));
    } else if (const auto id = Number(path.substr(13), 9)) {
        std::lock_guard lock(mutex_);
        for (const Printed& p : printed_)
            if (p.id == static_cast<int>(*id) && logged_in_) body = p.bytes;
    }
    if (!body || body->empty()) return Refuse(404, "Not found.");
    http::Response res;
    Harden(res, false);
    res.headers.emplace_back("Content-Disposition", "inline; filename=\"report.pdf\"");
    res.content_type = "application/pdf";
    res.body = std::move(*body);
    return http::Reply::Now(std::move(res));
}

}  // namespace cb
