// The browser display's HTTP/1.1 server: one thread, one epoll loop, non-blocking sockets.
// No connection can hold the server: a request's header and body must arrive within short
// limits, a long-poll is parked (it holds no thread) until its answer is ready, refused
// requests close their connection, and a client's connections that never showed the secret
// are capped (the oldest goes first). Every body, chunked or not, is capped while it is read.
// It binds one address and port exclusively: a second server on a taken port fails.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb::http {

using Clock = std::chrono::steady_clock;
using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;  // "GET", "POST"...
    std::string path;    // the target before '?', as sent
    Fields query;        // the target's parameters, percent-decoded
    Fields headers;      // names lower-cased, in the order sent
    std::string body;    // decoded (chunked bodies joined)

    // The first header of that (lower-case) name, "" when absent; how many there are.
    std::string Header(std::string_view name) const;
    std::size_t HeaderCount(std::string_view name) const;
    std::optional<std::string> Param(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string content_type;  // "" = no body type
    std::string body;
    Fields headers;
    bool close = false;    // close the connection once sent (refusals)
    bool trusted = false;  // the request showed the session's secret: keep its connection long
};

// A parked request's question: the answer, or nullopt to wait on. `expired` is true at the
// deadline, when it must answer; it may set `*retry` to be asked again by then.
using Later = std::function<std::optional<Response>(bool expired, Clock::time_point* retry)>;

// What a handler does with a request: answers it now, or parks it until `later` has the
// answer. `later` is asked at once, after every Wake(), at its retry time and at the deadline.
struct Reply {
    std::optional<Response> now;
    Later later;
    Clock::time_point deadline{};
    bool trusted = false;  // as Response::trusted, for a parked request

    static Reply Now(Response r) {
        const bool trusted = r.trusted;
        return Reply{std::move(r), {}, {}, trusted};
    }
};

struct Limits {
    std::chrono::milliseconds head_time{2000};       // first byte to the header's end
    std::chrono::milliseconds body_time{5000};       // the header's end to the body's
    std::chrono::milliseconds idle_anonymous{3000};  // idle, never showed the secret
    std::chrono::milliseconds idle_trusted{600000};  // idle between a page's requests
    std::chrono::milliseconds write_time{10000};     // with no progress sending
    std::size_t max_head = 16 * 1024;
    std::size_t max_body = 256 * 1024;
    std::size_t anonymous_per_peer = 512;  // beyond it the peer's oldest such one is closed
    std::size_t trusted_max = 32;          // beyond it the oldest idle or parked one is closed
    std::size_t connections_max = 1000;    // all together; kept below the process's files
};

struct Stats {
    std::uint64_t accepted = 0;  // connections taken in
    std::uint64_t requests = 0;  // requests handled
    std::size_t open = 0;        // connections open now
};

class Server {
  public:
    using Handler = std::function<Reply(const Request&)>;

    Server(Handler handler, Limits limits = {});
    ~Server();  // stops at once
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds `address`:`port` (0 = a free port) for this server alone. False, with the
    // reason, when the port is taken or cannot be had.
    bool Listen(const std::string& address, int port, std::string* error);
    int Port() const { return port_; }
    // Serves on a thread of its own until Stop.
    void Start();
    // Asks parked requests again (from any thread): something they wait for changed.
    void Wake();
    // Takes no new connections, answers what is parked and sends what is pending for at
    // most `grace`, ending sooner once `done` (if given) holds and nothing is left to send.
    void Stop(std::chrono::milliseconds grace = {}, std::function<bool()> done = {});
    Stats Statistics() const;

  private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
    int port_ = 0;
};

}  // namespace cb::http
