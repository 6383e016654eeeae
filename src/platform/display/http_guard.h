// The gate every request to the browser display passes: the session's secret, the Host and
// the Origin. The display listens on loopback only, but any program or web page on the
// machine can reach a loopback port, so a request counts as the user's only when it carries
// the secret the program printed and comes from the display's own origin. Pure functions, so
// the rules are tested without a socket.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb::http {

// 32 random bytes from the kernel, as 64 hex digits. Throws std::runtime_error when the
// kernel gives no randomness (a session must never run on a guessable secret).
std::string RandomToken();

// Compares in time independent of where the texts differ.
bool SameSecret(std::string_view a, std::string_view b);

// What the gate needs of a request.
struct RequestFacts {
    std::string method;        // "GET", "POST"
    std::string host;          // Host header
    std::string origin;        // Origin header, "" when absent
    std::string key;           // the page's key, sent by the client in the X-CB-Key header
    std::string query_token;   // ?token= of the address the program printed, "" when absent
    std::string content_type;  // Content-Type header
    std::string link;          // ?k= of a document's address (a frame or tab cannot send headers)
};

// The secrets of the session. The printed token only opens a page: each opening makes a new
// page key (and a document key for the page's PDF addresses), which the page keeps in its
// own tab and sends in a header. Neither ever travels in a cookie, which a browser would hand
// to every server on 127.0.0.1 whatever its port.
struct SessionKeys {
    std::string_view token;  // printed in the address
    std::string_view page;   // the page now in charge; "" before the first opening
    std::string_view link;   // that page's document key
    const std::vector<std::string>* earlier = nullptr;  // keys of pages taken over since
};

enum class Verdict {
    Allowed,         // carries the page key
    AllowedByLink,   // a document address with the page's document key (GET only)
    AllowedByQuery,  // the printed address: allowed, and a new page takes over the session
    BadHost,         // Host is not this display's address (a rebound DNS name)
    ForeignOrigin,   // sent by a page of another origin
    NoSecret,        // no key or a wrong one
    Moved,           // the key of a page another opening of the address took over from
    BadContentType,  // a POST that is not JSON
};

// `port` is the port the display listens on.
Verdict Check(const RequestFacts& request, int port, const SessionKeys& keys);

std::string_view VerdictText(Verdict verdict);  // the refusal's text for the response

}  // namespace cb::http
