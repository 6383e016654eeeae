// The browser display's HTTP/1.1 server. One thread runs an edge-triggered epoll loop over
// non-blocking sockets, so a slow or silent connection costs a file and a few bytes, never a
// thread. Each connection is in one phase at a time (idle, reading a head, reading a body,
// parked, writing, draining before close) with one deadline; the loop closes whatever is past
// its deadline. Handlers run on the loop thread and must not block: a request that waits for
// something (a long-poll) is parked and asked again on Wake().
#include "platform/display/browser_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace cb::http {
namespace {

constexpr std::size_t kMaxChunkLine = 1024;        // a chunk's size line with extensions
constexpr std::size_t kChunkOverhead = 64 * 1024;  // raw bytes beyond the body cap (framing)
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
constexpr int kMaxEvents = 64;

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerChar(c);
    return out;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 &&
                   HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

Fields ParseQuery(std::string_view q) {
    Fields out;
    while (!q.empty()) {
        const auto amp = q.find('&');
        const std::string_view pair = q.substr(0, amp);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            out.emplace_back(
                PercentDecode(pair.substr(0, eq)),
                eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return out;
}

std::string_view Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 303:
            return "See Other";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Content Too Large";
        case 415:
            return "Unsupported Media Type";
        case 421:
            return "Misdirected Request";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Status";
    }
}

Response Plain(int status, std::string text) {
    Response r;
    r.status = status;
    r.content_type = "text/plain; charset=utf-8";
    r.body = std::move(text);
    r.headers = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
    r.close = true;
    return r;
}

enum class Parse { Incomplete, Done, Bad, TooLarge };

// Decodes the chunked body in `raw` from `*pos` (the start of a chunk's size line), appending
// to `out` and moving `*pos` past each whole chunk; on Done `*pos` is past the body's end. A
// chunk is taken only whole, so a body sent a byte at a time is never scanned again.
Parse DecodeChunked(std::string_view raw, std::size_t* pos, std::size_t max, std::string* out) {
    for (;;) {
        const auto eol = raw.find("\r\n", *pos);
        if (eol == std::string_view::npos)
            return raw.size() - *pos > kMaxChunkLine ? Parse::Bad : Parse::Incomplete;
        if (eol - *pos > kMaxChunkLine) return Parse::Bad;
        std::string_view line = raw.substr(*pos, eol - *pos);
        line = Trim(line.substr(0, line.find(';')));  // extensions mean nothing here
        if (line.empty() || line.size() > 8) return Parse::Bad;
        std::size_t size = 0;
        for (char c : line) {
            const int d = HexDigit(c);
            if (d < 0) return Parse::Bad;
            size = size * 16 + static_cast<std::size_t>(d);
        }
        if (size == 0) {
            // Trailers, which carry nothing we use, up to the empty line.
            std::size_t at = eol + 2;
            for (;;) {
                const auto end = raw.find("\r\n", at);
                if (end == std::string_view::npos) return Parse::Incomplete;
                if (end == at) {
                    *pos = end + 2;
                    return Parse::Done;
                }
                at = end + 2;
            }
        }
        if (out->size() + size > max) return Parse::TooLarge;
        const std::size_t data = eol + 2;
        if (raw.size() < data + size + 2) return Parse::Incomplete;
        if (raw.substr(data + size, 2) != "\r\n") return Parse::Bad;
        out->append(raw.substr(data, size));
        *pos = data + size + 2;
    }
}

enum class Phase { Idle, Head, Body, Parked, Writing, Draining };

struct Conn {
    int fd = -1;
    std::uint32_t peer = 0;    // IPv4 address, host order
    std::uint64_t serial = 0;  // accept order: lower is older
    bool trusted = false;
    bool dead = false;
    bool eof = false;  // the peer sends no more
    Phase phase = Phase::Idle;
    Clock::time_point deadline;
    Clock::time_point used;  // last request: the oldest idle trusted one goes first
    std::string in;          // read, not yet consumed
    std::string out;         // to send
    std::size_t sent = 0;
    bool close_after = false;
    // The request being read.
    Request request;
    std::size_t head_end = 0;
    std::size_t content_length = 0;
    bool chunked = false;
    std::size_t chunk_pos = 0;
    bool keep_alive = true;
    // A parked request.
    Later later;
    Clock::time_point retry = Clock::time_point::max();
};

}  // namespace

std::string Request::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (k == name) return v;
    return {};
}

std::size_t Request::HeaderCount(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(headers.begin(), headers.end(),
                                                  [&](const auto& h) { return h.first == name; }));
}

std::optional<std::string> Request::Param(std::string_view name) const {
    for (const auto& [k, v] : query)
        if (k == name) return v;
    return std::nullopt;
}

struct Server::Loop {
    Handler handler;
    Limits limits;
    int listen_fd = -1;
    int epoll_fd = -1;
    int wake_fd = -1;
    std::thread thread;

    std::atomic<bool> stop_asked{false};
    std::mutex stop_mutex;  // guards grace and done
    std::chrono::milliseconds grace{};
    std::function<bool()> done;

    std::map<int, Conn> conns;                                                   // by file
    std::map<std::uint32_t, std::set<std::pair<std::uint64_t, int>>> anonymous;  // per peer
    std::set<int> trusted;
    std::uint64_t serial = 0;

    mutable std::mutex stats_mutex;
    Stats stats;

    ~Loop() {
        for (auto& [fd, c] : conns) ::close(fd);
        if (listen_fd >= 0) ::close(listen_fd);
        if (epoll_fd >= 0) ::close(epoll_fd);
        if (wake_fd >= 0) ::close(wake_fd);
    }

    Clock::duration Idle(const Conn& c) const {
        return c.trusted ? limits.idle_trusted : limits.idle_anonymous;
    }

    void Run();
    void AcceptAll();
    bool MakeRoom(std::uint32_t peer);
    bool EvictOldestAnonymous();
    void EvictTrusted(int keep);
    bool Read(Conn& c);
    void Pump(Conn& c);
    bool Advance(Conn& c);
    bool ParseHead(Conn& c, std::string_view head);
    void Dispatch(Conn& c);
    void Ask(Conn& c, bool expired);
    void Send(Conn& c, Response r);
    void Flush(Conn& c);
    void Close(Conn& c);
    void Forget(Conn& c);
    void Expire(Clock::time_point now);
    void AskParked();
    int WaitTime(Clock::time_point now) const;
    void Count(std::uint64_t Stats::*field) {
        std::lock_guard lock(stats_mutex);
        ++(stats.*field);
    }
};

void Server::Loop::Run() {
    epoll_event events[kMaxEvents];
    bool stopping = false;
    Clock::time_point stop_at{};
    for (;;) {
        const auto now = Clock::now();
        if (!stopping && stop_asked.load()) {
            // 1. Stopping: no new connections; what is parked is asked again at once.
            stopping = true;
            epoll_ctl(epoll_fd, EPOLL_CTL_DEL, listen_fd, nullptr);
            ::close(listen_fd);
            listen_fd = -1;
            {
                std::lock_guard lock(stop_mutex);
                stop_at = now + grace;
            }
            AskParked();
        }
        if (stopping) {
            bool pending = false;
            for (const auto& [fd, c] : conns)
                if (c.phase == Phase::Parked || c.phase == Phase::Writing) pending = true;
            bool told = true;
            {
                std::lock_guard lock(stop_mutex);
                if (done) told = done();
            }
            if (Clock::now() >= stop_at || (!pending && told)) break;
        }
        int wait = WaitTime(now);
        if (stopping) wait = std::min(wait, 20);
        const int n = epoll_wait(epoll_fd, events, kMaxEvents, wait);
        if (n < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listen_fd) {
                AcceptAll();
                continue;
            }
            if (fd == wake_fd) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto got = ::read(wake_fd, &count, sizeof count);
                AskParked();
                continue;
            }
            const auto it = conns.find(fd);
            if (it == conns.end() || it->second.dead) continue;
            Conn& c = it->second;
            const bool readable = events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR);
            for (;;) {
                const bool full = readable && Read(c);
                if (c.dead) break;
                Pump(c);
                if (!full || c.dead) break;
            }
        }
        Expire(Clock::now());
        for (auto it = conns.begin(); it != conns.end();)
            it = it->second.dead ? conns.erase(it) : std::next(it);
        std::lock_guard lock(stats_mutex);
        stats.open = conns.size();
    }
    for (auto& [fd, c] : conns) Forget(c), ::close(fd);
    conns.clear();
}

int Server::Loop::WaitTime(Clock::time_point now) const {
    auto soonest = now + std::chrono::seconds(1);
    for (const auto& [fd, c] : conns) soonest = std::min({soonest, c.deadline, c.retry});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count();
    return static_cast<int>(std::clamp<long long>(ms + 1, 0, 1000));
}

// Room for a new connection of `peer`: its oldest connection that never showed the secret
// goes when it has its share, and the oldest of all such when the server is full. A flood
// thus churns the flooder's own connections, and the person's new one still gets in.
bool Server::Loop::MakeRoom(std::uint32_t peer) {
    if (auto it = anonymous.find(peer);
        it != anonymous.end() && it->second.size() >= limits.anonymous_per_peer) {
        Close(conns.at(it->second.begin()->second));
    }
    std::size_t live = 0;
    for (const auto& [fd, c] : conns) live += c.dead ? 0 : 1;
    return live < limits.connections_max || EvictOldestAnonymous();
}

bool Server::Loop::EvictOldestAnonymous() {
    const std::set<std::pair<std::uint64_t, int>>* oldest = nullptr;
    for (const auto& [p, set] : anonymous)
        if (!set.empty() && (!oldest || set.begin()->first < oldest->begin()->first)) oldest = &set;
    if (!oldest) return false;
    Close(conns.at(oldest->begin()->second));
    return true;
}

void Server::Loop::AcceptAll() {
    for (;;) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        int fd = accept4(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE) {
                // Out of files: the oldest connection that never showed the key makes room.
                if (EvictOldestAnonymous()) continue;
                // Nothing to give up: wait a moment rather than spin on the listening socket.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return;  // EAGAIN: all taken in
        }
        const std::uint32_t peer = ntohl(addr.sin_addr.s_addr);
        if (!MakeRoom(peer)) {
            ::close(fd);
            continue;
        }
        // A response goes out as soon as it is written, not held back for more bytes.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        ev.data.fd = fd;
        if (epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            continue;
        }
        Conn& c = conns[fd];
        c = Conn{};
        c.fd = fd;
        c.peer = peer;
        c.serial = ++serial;
        c.used = Clock::now();
        c.deadline = c.used + Idle(c);
        anonymous[peer].insert({c.serial, fd});
        Count(&Stats::accepted);
    }
}

void Server::Loop::Forget(Conn& c) {
    if (c.trusted) {
        trusted.erase(c.fd);
    } else if (auto it = anonymous.find(c.peer); it != anonymous.end()) {
        it->second.erase({c.serial, c.fd});
        if (it->second.empty()) anonymous.erase(it);
    }
}

void Server::Loop::Close(Conn& c) {
    if (c.dead) return;
    Forget(c);
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    c.dead = true;
    c.later = nullptr;
}

// The page's connections are few; more than `trusted_max` means something opens them in a
// loop: the oldest one that is not sending goes.
void Server::Loop::EvictTrusted(int keep) {
    while (trusted.size() > limits.trusted_max) {
        Conn* oldest = nullptr;
        for (int fd : trusted) {
            Conn& c = conns.at(fd);
            if (fd == keep || c.phase == Phase::Writing) continue;
            if (!oldest || c.used < oldest->used) oldest = &c;
        }
        if (!oldest) return;
        Close(*oldest);
    }
}

// Reads what has arrived, up to the most a connection may hold. True when it stopped at that
// cap with more waiting (the caller reads again once the buffer has gone down).
bool Server::Loop::Read(Conn& c) {
    const std::size_t cap = limits.max_head + limits.max_body + kChunkOverhead;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c.phase == Phase::Draining) continue;  // a refused request's rest: dropped
            c.in.append(buffer, static_cast<std::size_t>(n));
            if (c.in.size() > cap) {
                // More than any request may hold (a pipelined flood): the parse refuses what
                // it can; a connection that is not reading requests goes.
                if (c.phase == Phase::Parked || c.phase == Phase::Writing) Close(c);
                return !c.dead;
            }
            continue;
        }
        if (n == 0) {
            // The peer is done sending. A request already whole is still answered (a client
            // may half-close after it); otherwise there is nothing left to do.
            c.eof = true;
            c.keep_alive = false;
            if (c.phase == Phase::Idle || c.phase == Phase::Draining || c.phase == Phase::Parked)
                Close(c);
            return false;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) Close(c);
        return false;
    }
}

// Moves the connection on as far as its bytes allow: sends what is pending, then reads and
// answers requests one at a time (pipelined ones in order).
void Server::Loop::Pump(Conn& c) {
    while (!c.dead) {
        if (c.phase == Phase::Writing) {
            Flush(c);
            if (c.dead || c.phase == Phase::Writing || c.phase == Phase::Draining) return;
        }
        if (c.phase == Phase::Parked || c.phase == Phase::Draining) return;
        if (!Advance(c)) return;
    }
}

bool Server::Loop::ParseHead(Conn& c, std::string_view head) {
    Request& r = c.request;
    r = Request{};
    // 1. The request line: METHOD SP target SP HTTP/1.x
    const auto eol = head.find("\r\n");
    const std::string_view line = head.substr(0, eol);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos || sp1 == 0) return false;
    r.method = std::string(line.substr(0, sp1));
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (target.empty() || target.front() != '/') return false;
    if (version == "HTTP/1.1") {
        c.keep_alive = true;
    } else if (version == "HTTP/1.0") {
        c.keep_alive = false;
    } else {
        return false;
    }
    const auto q = target.find('?');
    r.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) r.query = ParseQuery(target.substr(q + 1));
    // 2. The header fields; a folded line is refused, as the protocol now asks.
    std::string_view rest = eol == std::string_view::npos ? "" : head.substr(eol + 2);
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
        if (field.empty()) break;
        const auto colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos) return false;
        const std::string_view name = field.substr(0, colon);
        if (name.find_first_of(" \t") != std::string_view::npos) return false;
        r.headers.emplace_back(Lower(name), std::string(Trim(field.substr(colon + 1))));
    }
    // 3. Framing: one length, or chunked, never both (a request read two ways is an attack).
    const std::size_t lengths = r.HeaderCount("content-length");
    const std::size_t codings = r.HeaderCount("transfer-encoding");
    if (lengths > 1 || (lengths && codings) || codings > 1) return false;
    c.chunked = false;
    c.chunk_pos = 0;
    c.content_length = 0;
    if (codings) {
        if (!SameWord(r.Header("transfer-encoding"), "chunked")) return false;
        c.chunked = true;
    } else if (lengths) {
        const std::string value = r.Header("content-length");
        if (value.empty() || value.size() > 12 ||
            value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        c.content_length = std::stoull(value);
    }
    // 4. Whether the connection stays open after the answer.
    const std::string connection = Lower(r.Header("connection"));
    if (connection.find("close") != std::string::npos) c.keep_alive = false;
    if (connection.find("keep-alive") != std::string::npos && version == "HTTP/1.0")
        c.keep_alive = true;
    return true;
}

// Reads one request from what has arrived and answers or parks it. False when it needs more
// bytes (or the connection ended).
bool Server::Loop::Advance(Conn& c) {
    const auto now = Clock::now();
    if (c.phase == Phase::Idle) {
        // Blank lines between requests are tolerated, as the protocol asks.
        const auto start = c.in.find_first_not_of("\r\n");
        c.in.erase(0, start == std::string::npos ? c.in.size() : start);
        if (c.in.empty() && c.eof) {
            Close(c);
            return false;
        }
        if (c.in.empty()) {
            c.deadline = c.used + Idle(c);
            return false;
        }
        c.phase = Phase::Head;  // the head's clock runs from its first byte
        c.deadline = now + limits.head_time;
    }
    if (c.phase == Phase::Head) {
        const auto end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (c.in.size() > limits.max_head)
                Send(c, Plain(431, "The request's header is too large."));
            return false;
        }
        if (end + 4 > limits.max_head) {
            Send(c, Plain(431, "The request's header is too large."));
            return false;
        }
        if (!ParseHead(c, std::string_view(c.in).substr(0, end + 2))) {
            Send(c, Plain(400, "Malformed request."));
            return false;
        }
        if (c.request.HeaderCount("host") > 1) {
            Send(c, Plain(400, "A request names one Host."));
            return false;
        }
        if (c.content_length > limits.max_body) {
            Send(c, Plain(413, "The request's body is too large."));
            return false;
        }
        c.head_end = end + 4;
        c.phase = Phase::Body;
        c.deadline = now + limits.body_time;
    }
    if (c.phase != Phase::Body) return false;
    std::size_t consumed = 0;
    if (c.chunked) {
        const std::string_view raw = std::string_view(c.in).substr(c.head_end);
        const Parse p = DecodeChunked(raw, &c.chunk_pos, limits.max_body, &c.request.body);
        if (p == Parse::TooLarge ||
            (p == Parse::Incomplete && raw.size() > limits.max_body + kChunkOverhead)) {
            Send(c, Plain(413, "The request's body is too large."));
            return false;
        }
        if (p == Parse::Bad) {
            Send(c, Plain(400, "Malformed chunked body."));
            return false;
        }
        if (p == Parse::Incomplete) return false;
        consumed = c.head_end + c.chunk_pos;
    } else {
        if (c.in.size() < c.head_end + c.content_length) return false;
        c.request.body = c.in.substr(c.head_end, c.content_length);
        consumed = c.head_end + c.content_length;
    }
    c.in.erase(0, consumed);
    Dispatch(c);
    return !c.dead && c.phase == Phase::Idle;
}

void Server::Loop::Dispatch(Conn& c) {
    Count(&Stats::requests);
    c.used = Clock::now();
    Reply reply;
    try {
        reply = handler(c.request);
    } catch (const std::exception&) {
        reply = Reply::Now(Plain(500, "The request failed."));
    }
    if (reply.trusted && !c.trusted) {
        Forget(c);
        c.trusted = true;
        trusted.insert(c.fd);
        EvictTrusted(c.fd);
    }
    if (reply.now) return Send(c, std::move(*reply.now));
    if (!reply.later) return Send(c, Plain(500, "The request has no answer."));
    c.phase = Phase::Parked;
    c.later = std::move(reply.later);
    c.deadline = reply.deadline;
    // Asked once at once: what it waits for may have happened already.
    Ask(c, false);
}

// Asks a parked request for its answer and sends it when there is one.
void Server::Loop::Ask(Conn& c, bool expired) {
    c.retry = Clock::time_point::max();
    std::optional<Response> r = c.later(expired, &c.retry);
    if (!r && !expired) return;
    c.retry = Clock::time_point::max();
    Send(c, r ? std::move(*r) : Plain(503, "No answer in time."));
}

void Server::Loop::Send(Conn& c, Response r) {
    if (r.trusted && !c.trusted) {
        Forget(c);
        c.trusted = true;
        trusted.insert(c.fd);
        EvictTrusted(c.fd);
    }
    c.later = nullptr;
    c.close_after = r.close || !c.keep_alive;
    std::string& o = c.out;
    o.clear();
    c.sent = 0;
    o += "HTTP/1.1 " + std::to_string(r.status) + " " + std::string(Reason(r.status)) + "\r\n";
    o += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!r.content_type.empty()) o += "Content-Type: " + r.content_type + "\r\n";
    for (const auto& [k, v] : r.headers) o += k + ": " + v + "\r\n";
    o += c.close_after ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    if (c.request.method != "HEAD") o += r.body;
    c.phase = Phase::Writing;
    c.deadline = Clock::now() + limits.write_time;
    c.request = Request{};
    Flush(c);
}

void Server::Loop::Flush(Conn& c) {
    while (c.sent < c.out.size()) {
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<std::size_t>(n);
            c.deadline = Clock::now() + limits.write_time;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // EPOLLOUT resumes
        return Close(c);
    }
    c.out.clear();
    c.sent = 0;
    if (c.close_after) {
        // Half-close and drop what the peer still sends for a moment, so it reads the answer
        // before the connection goes (closing with unread bytes would reset it).
        ::shutdown(c.fd, SHUT_WR);
        c.in.clear();
        c.phase = Phase::Draining;
        c.deadline = Clock::now() + kDrainTime;
        return;
    }
    c.phase = Phase::Idle;
    c.used = Clock::now();
    c.deadline = c.used + Idle(c);
}

void Server::Loop::AskParked() {
    for (auto& [fd, c] : conns) {
        if (c.dead || c.phase != Phase::Parked || !c.later) continue;
        Ask(c, false);
        if (c.phase != Phase::Parked) Pump(c);
    }
}

void Server::Loop::Expire(Clock::time_point now) {
    for (auto& [fd, c] : conns) {
        if (c.dead) continue;
        if (c.phase == Phase::Parked && c.later && (c.deadline <= now || c.retry <= now)) {
            Ask(c, c.deadline <= now);
            if (c.phase != Phase::Parked) Pump(c);
            continue;
        }
        if (c.deadline > now) continue;
        // Too slow to send its request, idle too long, not reading, or drained: it goes.
        Close(c);
    }
}

Server::Server(Handler handler, Limits limits) : loop_(std::make_unique<Loop>()) {
    loop_->handler = std::move(handler);
    loop_->limits = limits;
}

Server::~Server() {
    Stop();
}

bool Server::Listen(const std::string& address, int port, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        if (loop_->listen_fd >= 0) ::close(loop_->listen_fd), loop_->listen_fd = -1;
        return false;
    };
    // Each connection is a file: room for the connection cap and the program's own files.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        const rlim_t want = std::min<rlim_t>(files.rlim_max, loop_->limits.connections_max + 256);
        if (files.rlim_cur < want) {
            files.rlim_cur = want;
            setrlimit(RLIMIT_NOFILE, &files);
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port < 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
        return fail("cannot listen on " + address + ":" + std::to_string(port));
    loop_->listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (loop_->listen_fd < 0) return fail(std::string("no socket: ") + std::strerror(errno));
    // SO_REUSEADDR only lets a restart bind past connections still closing; it never lets a
    // second listener share the port (SO_REUSEPORT would, and split the browser's requests).
    const int one = 1;
    setsockopt(loop_->listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(loop_->listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        if (e == EADDRINUSE)
            return fail("port " + std::to_string(port) + " on " + address +
                        " is taken: another program listens there");
        return fail("cannot listen on " + address + ":" + std::to_string(port) + ": " +
                    std::strerror(e));
    }
    if (listen(loop_->listen_fd, 512) != 0)
        return fail(std::string("cannot listen: ") + std::strerror(errno));
    socklen_t len = sizeof addr;
    getsockname(loop_->listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    loop_->epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    loop_->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (loop_->epoll_fd < 0 || loop_->wake_fd < 0) return fail("no event queue");
    for (int fd : {loop_->listen_fd, loop_->wake_fd}) {
        epoll_event ev{};
        ev.events = EPOLLIN;  // level: the loop takes all there is each time anyway
        ev.data.fd = fd;
        epoll_ctl(loop_->epoll_fd, EPOLL_CTL_ADD, fd, &ev);
    }
    return true;
}

void Server::Start() {
    if (loop_->listen_fd < 0 || loop_->thread.joinable()) return;
    loop_->thread = std::thread([loop = loop_.get()] { loop->Run(); });
}

void Server::Wake() {
    if (loop_->wake_fd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto put = ::write(loop_->wake_fd, &one, sizeof one);
}

void Server::Stop(std::chrono::milliseconds grace, std::function<bool()> done) {
    {
        std::lock_guard lock(loop_->stop_mutex);
        loop_->grace = grace;
        loop_->done = std::move(done);
    }
    loop_->stop_asked = true;
    Wake();
    if (loop_->thread.joinable()) loop_->thread.join();
}

Stats Server::Statistics() const {
    std::lock_guard lock(loop_->stats_mutex);
    return loop_->stats;
}

}  // namespace cb::http
