// The browser display's path from a user action to the state that shows it, in process and
// without a browser: the page's two connections (a long-poll parked for the next state and
// one for actions) over loopback, a window of the test descriptions with a list of a page of
// rows, and a key or row action at a time. Each step is timed from the action's first byte
// sent to the new state's last byte read; printed as median, 90th percentile and maximum,
// beside the time to make the state's text alone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser_form.h"
#include "platform/display/browser.h"
#include "platform/runtime/window.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 20;  // a page of a list, what the list kit sends

class Connection {
  public:
    explicit Connection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // as a browser does
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::exit(1);
    }
    ~Connection() { ::close(fd_); }
    void Send(const std::string& data) {
        if (::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(data.size()))
            std::exit(1);
    }
    // One response's body.
    std::string Receive() {
        for (;;) {
            const auto head = buffer_.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto cl = buffer_.find("Content-Length: ");
                const std::size_t length = std::stoul(buffer_.substr(cl + 16));
                if (buffer_.size() >= head + 4 + length) {
                    std::string body = buffer_.substr(head + 4, length);
                    buffer_.erase(0, head + 4 + length);
                    return body;
                }
            }
            char chunk[65536];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) std::exit(1);
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_ = -1;
    std::string buffer_;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Print(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (%zu steps)\n", what,
                times[times.size() / 2], times[times.size() * 9 / 10], times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    cb::BrowserOptions options;
    options.end_notice = std::chrono::milliseconds(0);
    auto display = std::make_shared<cb::BrowserDisplay>(options);
    std::string error;
    if (!display->Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    display->SetLoggedIn(true);
    cb::SetDisplay(display);

    cb::test::BrowserFormLocals locals;
    for (int i = 1; i <= kRows; ++i)
        locals.rows.push_back(cb::test::BankRow(
            "B" + std::to_string(i), "Bank number " + std::to_string(i), "1,234,567.89", "0.00"));
    std::thread window([&] {
        try {
            auto w = cb::Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm",
                                      locals.Bindings());
            while (w->Accept()) {
            }
        } catch (const cb::DisplayStopped&) {
        }
    });

    const std::string host = "Host: 127.0.0.1:" + std::to_string(display->Port()) + "\r\n";
    Connection opener(display->Port());
    const std::string address = display->Address();
    opener.Send("GET " + address.substr(address.find("/?")) + " HTTP/1.1\r\n" + host + "\r\n");
    const std::string page = opener.Receive();
    const std::string meta = "<meta name=\"cb-key\" content=\"";
    const std::string key = page.substr(page.find(meta) + meta.size(), 64);
    const std::string keyed = host + "X-CB-Key: " + key + "\r\n";

    Connection poll(display->Port()), actions(display->Port());
    auto state = [&](std::uint64_t since) {
        poll.Send("GET /api/state?since=" + std::to_string(since) + " HTTP/1.1\r\n" + keyed +
                  "\r\n");
    };
    json s;
    do {
        state(0);
        s = json::parse(poll.Receive());
    } while (s["windows"].empty() || !s["windows"][0]["waiting"].get<bool>());
    const json w = s["windows"][0];
    int list = 0;
    for (const json& c : w["controls"])
        if (c["name"] == "?LIST") list = c["number"];
    std::uint64_t version = s["version"];
    std::size_t bytes = 0;

    auto step = [&](const json& action) {
        state(version);
        const std::string body = action.dump();
        const auto start = Clock::now();
        actions.Send("POST /api/action HTTP/1.1\r\n" + keyed +
                     "Content-Type: application/json\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string next = poll.Receive();
        const auto took = Clock::now() - start;
        actions.Receive();
        bytes = next.size();
        version = json::parse(next)["version"];
        return Ms(took);
    };

    std::vector<double> rows, downs, builds;
    for (int i = 0; i < steps; ++i)
        rows.push_back(step(
            {{"window", w["id"]}, {"kind", "row"}, {"control", list}, {"row", i % kRows + 1}}));
    for (int i = 0; i < steps; ++i)
        downs.push_back(
            step({{"window", w["id"]}, {"kind", "key"}, {"control", list}, {"key", 40}}));
    for (int i = 0; i < steps; ++i) {
        const auto start = Clock::now();
        const std::string dumped = display->StateText();
        builds.push_back(Ms(Clock::now() - start));
        if (dumped.empty()) return 1;
    }
    std::printf("state of one window with a %d-row list: %zu bytes\n", kRows, bytes);
    Print("row action -> state received", rows);
    Print("key action -> state received", downs);
    // Nothing changed between these: the window's text is the one made when it was sent.
    Print("state made again, the window unchanged", builds);

    display->Stop();
    window.join();
    cb::SetDisplay(nullptr);
    return 0;
}
