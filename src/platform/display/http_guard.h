// The gate every request to the browser display passes: the session's secret, the Host and
// the Origin. The display listens on loopback only, but any program or web page on the
// machine can reach a loopback port, so a request counts as the user's only when it carries
// the secret the program printed and comes from the display's own origin. Pure functions, so
// the rules are tested without a socket.
#pragma once

#include <string>
#include <string_view>

namespace cb::http {

// 32 random bytes from the kernel, as 64 hex digits. Throws std::runtime_error when the
// kernel gives no randomness (a session must never run on a guessable secret).
std::string RandomToken();

// Compares in time independent of where the texts differ.
bool SameSecret(std::string_view a, std::string_view b);

// The value of cookie `name` in a Cookie header ("a=1; b=2"), "" when absent.
std::string CookieValue(std::string_view header, std::string_view name);

// What the gate needs of a request.
struct RequestFacts {
    std::string method;        // "GET", "POST"
    std::string host;          // Host header
    std::string origin;        // Origin header, "" when absent
    std::string cookie;        // Cookie header
    std::string query_token;   // ?token= of the address the program printed, "" when absent
    std::string content_type;  // Content-Type header
};

enum class Verdict {
    Allowed,          // carries the secret in its cookie
    AllowedByQuery,   // the printed address: allowed, and the secret goes into the cookie
    BadHost,          // Host is not this display's address (a rebound DNS name)
    ForeignOrigin,    // sent by a page of another origin
    NoSecret,         // no cookie or a wrong one
    BadContentType,   // a POST that is not JSON
};

// `port` is the port the display listens on; `cookie_name` the session cookie's name.
Verdict Check(const RequestFacts& request, int port, std::string_view token,
              std::string_view cookie_name);

std::string_view VerdictText(Verdict verdict);  // the refusal's text for the response

}  // namespace cb::http
