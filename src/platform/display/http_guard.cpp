// The request gate of the browser display. Host and Origin must name the display itself
// (127.0.0.1 or localhost with its port) so a page that rebinds a DNS name to 127.0.0.1 or
// posts from another origin gets nothing; the secrets are compared in constant time.
#include "platform/display/http_guard.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace cb::http {
namespace {

bool IsOwnHost(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

}  // namespace

std::string RandomToken() {
    unsigned char bytes[32];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no randomness for the session secret");
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    token.reserve(64);
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

Verdict Check(const RequestFacts& r, int port, const SessionKeys& keys) {
    // 1. The request is addressed to this display, not to a name that resolves here.
    if (!IsOwnHost(r.host, port)) return Verdict::BadHost;
    // 2. A browser names the page that sent it: only the display's own pages may.
    if (!r.origin.empty() && r.origin != "http://" + r.host) return Verdict::ForeignOrigin;
    // 3. Writes come as JSON, which a plain cross-site form cannot send.
    if (r.method == "POST" && r.content_type.rfind("application/json", 0) != 0)
        return Verdict::BadContentType;
    // 4. The secret: the page's key, a document key, or the printed address (a new page).
    if (SameSecret(r.key, keys.page)) return Verdict::Allowed;
    if (r.method == "GET" && SameSecret(r.link, keys.link)) return Verdict::AllowedByLink;
    if (r.method == "GET" && SameSecret(r.query_token, keys.token)) return Verdict::AllowedByQuery;
    // 5. A page that was taken over is told so, not left to guess.
    if (keys.earlier)
        for (const std::string& k : *keys.earlier)
            if (SameSecret(r.key, k)) return Verdict::Moved;
    return Verdict::NoSecret;
}

std::string_view VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Allowed:
        case Verdict::AllowedByLink:
        case Verdict::AllowedByQuery:
            return "";
        case Verdict::Moved:
            return "The session moved to another browser: this page can no longer act.";
        case Verdict::BadHost:
            return "This address is not served here.";
        case Verdict::ForeignOrigin:
            return "Requests from other sites are refused.";
        case Verdict::NoSecret:
            return "This session needs its secret: open the address the program printed.";
        case Verdict::BadContentType:
            return "Only JSON requests are accepted.";
    }
    return "Refused.";
}

}  // namespace cb::http
