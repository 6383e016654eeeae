// The browser display's HTTP server under clients that do not play fair, over raw sockets:
// silent, half-sent and trickling connections, floods of them, parked long-polls, oversized
// and chunked bodies, doubled headers, a second server on the same port. And what the page
// relies on: keep-alive, uncompressed states, one state per action, type-ahead taken in
// order, one page in charge, and the end of the program told.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser_form.h"
#include "platform/display/browser.h"
#include "platform/runtime/window.h"

namespace cb {
namespace {

using nlohmann::json;
using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// One client connection, as plain as a hostile local process would make it.
class Socket {
  public:
    explicit Socket(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Connected() const { return connected_; }
    bool Send(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Reads until `until` has arrived (or, with "", one response's head and its body), the
    // peer closes, or `timeout` passes. `closed_` tells whether the peer closed.
    std::string ReadResponse(Ms timeout) {
        const auto end = SteadyClock::now() + timeout;
        while (SteadyClock::now() < end) {
            const auto head = buffer_.find("\r\n\r\n");
            if (head != std::string::npos) {
                std::size_t length = 0;
                const auto cl = buffer_.find("Content-Length: ");
                if (cl != std::string::npos && cl < head)
                    length = std::stoul(buffer_.substr(cl + 16));
                if (buffer_.size() >= head + 4 + length) {
                    std::string response = buffer_.substr(0, head + 4 + length);
                    buffer_.erase(0, head + 4 + length);
                    return response;
                }
            }
            if (!Fill(end)) break;
        }
        return {};
    }
    // True when the server closes the connection within `timeout` (whatever it sent first).
    bool ClosedWithin(Ms timeout) {
        const auto end = SteadyClock::now() + timeout;
        while (SteadyClock::now() < end)
            if (!Fill(end)) return closed_;
        return closed_;
    }

  private:
    bool Fill(SteadyClock::time_point end) {
        if (closed_) return false;
        const auto left = std::chrono::duration_cast<Ms>(end - SteadyClock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string buffer_;
};

int Status(const std::string& response) {
    return response.size() > 12 ? std::stoi(response.substr(9, 3)) : 0;
}
std::string Body(const std::string& response) {
    const auto head = response.find("\r\n\r\n");
    return head == std::string::npos ? "" : response.substr(head + 4);
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

class BrowserHttpTest : public ::testing::Test {
  protected:
    void Serve(http::Limits limits = {}, Ms end_notice = Ms(0)) {
        BrowserOptions options;
        options.limits = limits;
        options.end_notice = end_notice;
        display_ = std::make_shared<BrowserDisplay>(options);
        std::string error;
        ASSERT_TRUE(display_->Start(&error)) << error;
        display_->SetLoggedIn(true);
        SetDisplay(display_);
        key_ = OpenPage();
        ASSERT_EQ(key_.size(), 64u);
    }
    void TearDown() override {
        if (display_) display_->Stop();
        if (procedure_.joinable()) procedure_.join();
        SetDisplay(nullptr);
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(display_->Port()); }
    std::string Get(const std::string& path, const std::string& key = "",
                    const std::string& extra = "") const {
        return "GET " + path + " HTTP/1.1\r\nHost: " + Host() + "\r\n" +
               (key.empty() ? "" : "X-CB-Key: " + key + "\r\n") + extra + "\r\n";
    }
    std::string Post(const std::string& path, const std::string& body,
                     const std::string& key) const {
        return "POST " + path + " HTTP/1.1\r\nHost: " + Host() +
               "\r\nContent-Type: application/json\r\nX-CB-Key: " + key +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // Opens the printed address; gives the new page's key.
    std::string OpenPage() {
        Socket s(display_->Port());
        const std::string address = display_->Address();
        s.Send(Get(address.substr(address.find("/?"))));
        const std::string body = Body(s.ReadResponse(Ms(2000)));
        const std::string meta = "<meta name=\"cb-key\" content=\"";
        const auto at = body.find(meta);
        return at == std::string::npos ? "" : body.substr(at + meta.size(), 64);
    }
    // One request on a connection of its own; the response ("" when none came in time).
    std::string Ask(const std::string& request, Ms timeout = Ms(2000)) {
        Socket s(display_->Port());
        s.Send(request);
        return s.ReadResponse(timeout);
    }
    json State(std::uint64_t since = 0, const std::string& key = "") {
        return json::parse(
            Body(Ask(Get("/api/state?since=" + std::to_string(since), key.empty() ? key_ : key),
                     Ms(25000))),
            nullptr, false);
    }
    // The state once the form waits for the user.
    json WaitForForm() {
        for (int i = 0; i < 200; ++i) {
            json s = State();
            for (const json& w : s["windows"])
                if (w["title"] == "Browser Form" && w["waiting"] == true) return s;
            display_->WaitForWaitingWindow(50);
        }
        ADD_FAILURE() << "the form never waited for the user";
        return json();
    }
    static json Form(const json& state) {
        for (const json& w : state["windows"])
            if (w["title"] == "Browser Form") return w;
        return json();
    }
    static int Control(const json& window, const std::string& name) {
        for (const json& c : window["controls"])
            if (c["name"] == name) return c["number"].get<int>();
        return 0;
    }
    // The form until ?OK; `on_accepted` sees each accepted control's name.
    void RunForm(std::function<void(const std::string&)> on_accepted = {}) {
        procedure_ = std::thread([this, on_accepted] {
            try {
                auto w = Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm",
                                      locals_.Bindings());
                while (w->Accept()) {
                    if (w->Event() != kEventAccepted) continue;
                    const std::string name = w->State().controls[w->Field() - 1].name;
                    if (on_accepted) on_accepted(name);
                    if (name == "?OK") w->Close();
                }
            } catch (const DisplayStopped&) {
            }
        });
    }

    std::shared_ptr<BrowserDisplay> display_;
    std::string key_;
    std::thread procedure_;
    test::BrowserFormLocals locals_;
};

TEST_F(BrowserHttpTest, TheUserIsAnsweredWithinASecondWhile400ConnectionsHangAround) {
    Serve();
    RunForm();
    WaitForForm();
    Socket page(display_->Port());  // the page's connection, open before the crowd came
    ASSERT_TRUE(page.Send(Get("/api/state", key_)));
    ASSERT_EQ(Status(page.ReadResponse(Ms(2000))), 200);
    std::vector<std::unique_ptr<Socket>> crowd;
    for (int i = 0; i < 400; ++i) {
        crowd.push_back(std::make_unique<Socket>(display_->Port()));
        ASSERT_TRUE(crowd.back()->Connected());
        // Half of them send half a request's head and stop; the other half send nothing.
        if (i % 2 == 0) crowd.back()->Send("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1");
    }
    // Give the server time to take them all in: they are held, not refused.
    for (int i = 0; i < 100 && display_->Statistics().open < 401; ++i)
        std::this_thread::sleep_for(Ms(5));
    EXPECT_GE(display_->Statistics().open, 401u);
    for (bool on_new_connection : {false, true}) {
        const auto start = SteadyClock::now();
        std::string response;
        if (on_new_connection) {
            response = Ask(Get("/api/state", key_), Ms(1000));
        } else {
            page.Send(Get("/api/state", key_));
            response = page.ReadResponse(Ms(1000));
        }
        EXPECT_EQ(Status(response), 200) << on_new_connection;
        EXPECT_NE(Body(response).find("Browser Form"), std::string::npos);
        EXPECT_LT(SteadyClock::now() - start, Ms(1000)) << on_new_connection;
    }
    EXPECT_FALSE(crowd.front()->ClosedWithin(Ms(0)));  // still held: a head has 2 s
}

TEST_F(BrowserHttpTest, SlowAndSilentConnectionsAreClosedAtTheirLimits) {
    http::Limits limits;
    limits.head_time = Ms(300);
    limits.body_time = Ms(300);
    limits.idle_anonymous = Ms(300);
    Serve(limits);
    struct Case {
        const char* what;
        std::string first;    // sent at once
        std::string trickle;  // then a byte every 50 ms
        bool closed;          // within a second
    };
    const std::string head = "GET /api/state HTTP/1.1\r\nHost: " + Host() + "\r\n";
    const Case cases[] = {
        {"silent", "", "", true},
        {"half a head", head, "", true},
        {"a head a byte at a time", "", head + "X-Slow: " + std::string(40, 'x'), true},
        {"half a body",
         Post("/api/action", "{\"window\": 1, \"kind\": \"close\"}", key_)
             .substr(0, head.size() + 120),
         "", true},
        {"the page, idle after a request", Get("/api/state", key_), "", false},
    };
    for (const Case& c : cases) {
        Socket s(display_->Port());
        s.Send(c.first);
        const auto start = SteadyClock::now();
        bool closed = false;
        for (char ch : c.trickle) {
            if (!s.Send(std::string(1, ch)) || s.ClosedWithin(Ms(50))) {
                closed = true;
                break;
            }
        }
        if (!closed) closed = s.ClosedWithin(Ms(1000));
        EXPECT_EQ(closed, c.closed) << c.what;
        EXPECT_LT(SteadyClock::now() - start, Ms(c.closed ? 1000 : 1100)) << c.what;
    }
}

TEST_F(BrowserHttpTest, RefusedRequestsGetTheirAnswerAndTheirConnectionCloses) {
    Serve();
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::string host = "Host: " + Host() + "\r\n";
    const Case cases[] = {
        {"no key", Get("/api/state"), 403},
        {"a wrong key", Get("/api/state", std::string(64, '0')), 403},
        {"another host",
         "GET /api/state HTTP/1.1\r\nHost: evil.example\r\nX-CB-Key: " + key_ + "\r\n\r\n", 421},
        {"two Host headers",
         "GET /api/state HTTP/1.1\r\n" + host +
             "Host: evil.example\r\n"
             "X-CB-Key: " +
             key_ + "\r\n\r\n",
         400},
        {"two Host headers, both own",
         "GET /api/state HTTP/1.1\r\n" + host + host + "X-CB-Key: " + key_ + "\r\n\r\n", 400},
        {"not HTTP", "HELLO\r\n\r\n", 400},
        {"a folded header", "GET / HTTP/1.1\r\n" + host + " folded\r\n\r\n", 400},
        {"length and chunked",
         "POST /api/action HTTP/1.1\r\n" + host +
             "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         400},
        {"two lengths",
         "POST /api/action HTTP/1.1\r\n" + host +
             "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
         400},
        {"a body past the cap",
         "POST /api/action HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nX-CB-Key: " +
             key_ + "\r\nContent-Length: 262145\r\n\r\n",
         413},
        {"a head past the cap",
         "GET / HTTP/1.1\r\n" + host + "X-Big: " + std::string(17 * 1024, 'x') + "\r\n\r\n", 431},
        {"another coding",
         "POST /api/action HTTP/1.1\r\n" + host + "Transfer-Encoding: gzip\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        Socket s(display_->Port());
        s.Send(c.request);
        EXPECT_EQ(Status(s.ReadResponse(Ms(1000))), c.status) << c.what;
        EXPECT_TRUE(s.ClosedWithin(Ms(1500))) << c.what;
    }
}

TEST_F(BrowserHttpTest, EveryBodyIsCappedChunkedOrNot) {
    Serve();
    RunForm();
    const json form = Form(WaitForForm());
    const std::string head = "POST /api/action HTTP/1.1\r\nHost: " + Host() +
                             "\r\nContent-Type: application/json\r\nX-CB-Key: " + key_ +
                             "\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 1. A chunked action within the cap is read whole and reaches the window.
    const std::string action = json{
        {"window", form["id"]},
        {"kind", "set"},
        {"control", Control(form, "?LOC:City")},
        {"text", "chunked"}}.dump();
    std::string chunked;
    for (std::size_t at = 0; at < action.size(); at += 7) {
        const std::string piece = action.substr(at, 7);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        chunked += std::string(size) + ";ext=1\r\n" + piece + "\r\n";
    }
    EXPECT_EQ(Status(Ask(head + chunked + "0\r\n\r\n")), 200);
    // 2. Megabytes of '[' sent chunked end at the cap: refused at once, the rest dropped as
    // it comes, and the connection closed.
    const long before = ResidentKb();
    Socket s(display_->Port());
    s.Send(head);
    const std::string piece = "4000\r\n" + std::string(0x4000, '[') + "\r\n";
    for (std::size_t sent = 0; sent < 16u * 1024 * 1024 && s.Send(piece);) sent += piece.size();
    EXPECT_EQ(Status(s.ReadResponse(Ms(1000))), 413);
    EXPECT_TRUE(s.ClosedWithin(Ms(1500)));
    EXPECT_LT(ResidentKb() - before, 8 * 1024);
    // The window took the first and nothing of the second.
    display_->WaitForWaitingWindow(500);
    const json after = Form(WaitForForm());
    EXPECT_EQ(after["controls"][Control(after, "?LOC:City") - 1]["value"], "chunked");
}

TEST_F(BrowserHttpTest, AClientsConnectionsPastItsCapCloseItsOldestFirst) {
    http::Limits limits;
    limits.anonymous_per_peer = 8;
    Serve(limits);
    std::vector<std::unique_ptr<Socket>> sockets;
    for (int i = 0; i < 12; ++i) {
        sockets.push_back(std::make_unique<Socket>(display_->Port()));
        std::this_thread::sleep_for(Ms(2));  // taken in one by one, in this order
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(sockets[static_cast<std::size_t>(i)]->ClosedWithin(Ms(i < 4 ? 1000 : 50)), i < 4)
            << i;
    // The user's new connection still gets in and is answered.
    EXPECT_EQ(Status(Ask(Get("/api/state", key_), Ms(1000))), 200);
}

TEST_F(BrowserHttpTest, LongPollsHoldNoThreadOfTheServer) {
    http::Limits limits;
    limits.trusted_max = 200;
    Serve(limits);
    RunForm();
    const json state = WaitForForm();
    const std::uint64_t version = state["version"];
    std::vector<std::unique_ptr<Socket>> polls;
    for (int i = 0; i < 100; ++i) {
        polls.push_back(std::make_unique<Socket>(display_->Port()));
        polls.back()->Send(Get("/api/state?since=" + std::to_string(version), key_));
    }
    const json form = Form(state);
    const auto start = SteadyClock::now();
    const std::string response = Ask(Post("/api/action",
                                          json{{"window", form["id"]},
                                               {"kind", "set"},
                                               {"control", Control(form, "?LOC:Remark")},
                                               {"text", "still served"}}
                                              .dump(),
                                          key_),
                                     Ms(1000));
    EXPECT_EQ(Status(response), 200);
    EXPECT_LT(SteadyClock::now() - start, Ms(1000));
    // And every parked poll gets the state the action led to.
    for (auto& p : polls) {
        const std::string r = p->ReadResponse(Ms(2000));
        ASSERT_EQ(Status(r), 200);
        EXPECT_NE(Body(r).find("still served"), std::string::npos);
    }
}

TEST_F(BrowserHttpTest, ASecondServerOnATakenPortFailsWithItsReason) {
    Serve();
    BrowserOptions options;
    options.port = display_->Port();
    BrowserDisplay second(options);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_EQ(error, "port " + std::to_string(display_->Port()) +
                         " on 127.0.0.1 is taken: another program listens there");
    // The first still has the port to itself.
    EXPECT_EQ(Status(Ask(Get("/api/state", key_))), 200);
}

TEST_F(BrowserHttpTest, StatesGoUncompressedOverOneConnectionForTheLifeOfThePage) {
    Serve();
    RunForm();
    WaitForForm();
    const auto accepted = display_->Statistics().accepted;
    Socket page(display_->Port());
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(page.Send(Get("/api/state", key_, "Accept-Encoding: br, gzip, deflate\r\n")));
        const std::string r = page.ReadResponse(Ms(1000));
        ASSERT_EQ(Status(r), 200) << i;
        EXPECT_EQ(r.find("Content-Encoding"), std::string::npos);
        EXPECT_NE(r.find("Connection: keep-alive"), std::string::npos);
        EXPECT_NE(Body(r).find("Browser Form"), std::string::npos);
    }
    EXPECT_EQ(display_->Statistics().accepted, accepted + 1);
}

TEST_F(BrowserHttpTest, AnActionGivesOneStateWhichShowsWhatItDid) {
    Serve();
    RunForm();
    const json state = WaitForForm();
    const json form = Form(state);
    const std::uint64_t version = state["version"];
    Socket poll(display_->Port());
    poll.Send(Get("/api/state?since=" + std::to_string(version), key_));
    EXPECT_EQ(poll.ReadResponse(Ms(100)), "");  // nothing new yet
    Ask(Post("/api/action",
             json{{"window", form["id"]},
                  {"kind", "set"},
                  {"control", Control(form, "?LOC:City")},
                  {"text", "Bandung"}}
                 .dump(),
             key_));
    const json next = json::parse(Body(poll.ReadResponse(Ms(2000))), nullptr, false);
    ASSERT_TRUE(next.is_object());
    EXPECT_EQ(next["version"], version + 1);  // one step: the window took it and waits again
    const json after = Form(next);
    EXPECT_EQ(after["waiting"], true);
    EXPECT_EQ(after["controls"][Control(after, "?LOC:City") - 1]["value"], "Bandung");
}

TEST_F(BrowserHttpTest, TypeAheadPastTheQueueIsTakenInOrderAndNeverDropped) {
    Serve();
    std::mutex mutex;
    std::vector<std::string> seen;
    RunForm([&](const std::string& name) {
        {
            std::lock_guard lock(mutex);
            seen.push_back(name);
        }
        std::this_thread::sleep_for(Ms(3));  // a window slower than the typist
    });
    const json form = Form(WaitForForm());
    // More presses than the queue holds, sent one after another as the page sends them.
    Socket page(display_->Port());
    std::vector<std::string> sent;
    for (int i = 0; i < 60; ++i) {
        sent.push_back(i % 3 == 0 ? "?INSERT" : "?DELETE");
        page.Send(Post(
            "/api/action",
            json{{"window", form["id"]}, {"kind", "press"}, {"control", Control(form, sent.back())}}
                .dump(),
            key_));
        EXPECT_EQ(Status(page.ReadResponse(Ms(5000))), 200) << i;
    }
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(mutex);
            if (seen.size() >= sent.size()) break;
        }
        display_->WaitForWaitingWindow(20);
        std::this_thread::sleep_for(Ms(5));
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, sent);
}

TEST_F(BrowserHttpTest, OpeningTheAddressAgainTakesTheSessionOverAndTheFirstPageIsTold) {
    Serve();
    RunForm();
    const json state = WaitForForm();
    Socket first(display_->Port());
    first.Send(
        Get("/api/state?since=" + std::to_string(state["version"].get<std::uint64_t>()), key_));
    EXPECT_EQ(first.ReadResponse(Ms(100)), "");
    const std::string second = OpenPage();
    ASSERT_EQ(second.size(), 64u);
    // The first page's waiting poll is told at once, and so is every request it makes.
    const std::string told = first.ReadResponse(Ms(1000));
    EXPECT_EQ(Status(told), 409);
    EXPECT_EQ(json::parse(Body(told), nullptr, false)["moved"], true);
    const json form = Form(state);
    const std::string action = json{{"window", form["id"]}, {"kind", "close"}}.dump();
    const std::string refused = Ask(Post("/api/action", action, key_));
    EXPECT_EQ(Status(refused), 409);
    EXPECT_NE(Body(refused).find("This session moved to another browser."), std::string::npos);
    EXPECT_EQ(Status(Ask(Get("/api/state", key_))), 409);
    // The second page works the windows, which the first could not touch.
    key_ = second;
    EXPECT_EQ(Form(WaitForForm())["waiting"], true);
}

TEST_F(BrowserHttpTest, StoppingTellsThePageThatTheProgramHasEnded) {
    Serve({}, Ms(3000));
    const std::uint64_t version = State()["version"];
    Socket poll(display_->Port());
    poll.Send(Get("/api/state?since=" + std::to_string(version), key_));
    EXPECT_EQ(poll.ReadResponse(Ms(50)), "");
    const auto start = SteadyClock::now();
    display_->Stop();
    EXPECT_LT(SteadyClock::now() - start, Ms(1000));  // it waits only until the page knows
    const json ended = json::parse(Body(poll.ReadResponse(Ms(1000))), nullptr, false);
    ASSERT_TRUE(ended.is_object());
    EXPECT_EQ(ended["ended"], true);
    EXPECT_EQ(ended["texts"]["ended"], "The program has ended. You can close this page.");
    EXPECT_TRUE(ended["windows"].empty());
}

}  // namespace
}  // namespace cb
