// The request gate's rules, case by case: Host, Origin, content type and the secret.
#include "platform/display/http_guard.h"

#include <gtest/gtest.h>

#include <set>

namespace cb::http {
namespace {

TEST(HttpGuard, ChecksHostOriginContentTypeAndSecret) {
    const std::string token(64, 'a');
    const std::string cookie = "other=1; cb_session_8080=" + token;
    struct Case {
        const char* what;
        RequestFacts request;
        Verdict verdict;
    };
    const Case cases[] = {
        {"cookie", {"GET", "127.0.0.1:8080", "", cookie, "", ""}, Verdict::Allowed},
        {"localhost", {"GET", "localhost:8080", "http://localhost:8080", cookie, "", ""},
         Verdict::Allowed},
        {"own origin POST", {"POST", "127.0.0.1:8080", "http://127.0.0.1:8080", cookie, "",
                             "application/json; charset=utf-8"}, Verdict::Allowed},
        {"printed address", {"GET", "127.0.0.1:8080", "", "", token, ""}, Verdict::AllowedByQuery},
        {"query token on POST", {"POST", "127.0.0.1:8080", "", "", token, "application/json"},
         Verdict::NoSecret},
        {"other port", {"GET", "127.0.0.1:8081", "", cookie, "", ""}, Verdict::BadHost},
        {"rebound name", {"GET", "evil.example:8080", "", cookie, "", ""}, Verdict::BadHost},
        {"no host", {"GET", "", "", cookie, "", ""}, Verdict::BadHost},
        {"foreign origin", {"GET", "127.0.0.1:8080", "http://evil.example", cookie, "", ""},
         Verdict::ForeignOrigin},
        {"https origin", {"GET", "127.0.0.1:8080", "https://127.0.0.1:8080", cookie, "", ""},
         Verdict::ForeignOrigin},
        {"form post", {"POST", "127.0.0.1:8080", "", cookie, "", "text/plain"},
         Verdict::BadContentType},
        {"no cookie", {"GET", "127.0.0.1:8080", "", "", "", ""}, Verdict::NoSecret},
        {"short secret", {"GET", "127.0.0.1:8080", "", "cb_session_8080=" + token.substr(1), "", ""},
         Verdict::NoSecret},
        {"other port's cookie", {"GET", "127.0.0.1:8080", "", "cb_session_9090=" + token, "", ""},
         Verdict::NoSecret},
        {"empty secret", {"GET", "127.0.0.1:8080", "", "cb_session_8080=", "", ""},
         Verdict::NoSecret},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.request, 8080, token, "cb_session_8080"), c.verdict) << c.what;
}

TEST(HttpGuard, CookieValueFindsTheNamedCookieOnly) {
    EXPECT_EQ(CookieValue("a=1; b=2", "b"), "2");
    EXPECT_EQ(CookieValue(" b = 2 ;a=1", "b"), "2");
    EXPECT_EQ(CookieValue("ab=1; b=2", "a"), "");
    EXPECT_EQ(CookieValue("", "a"), "");
}

TEST(HttpGuard, TokensAreLongRandomHex) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string t = RandomToken();
        ASSERT_EQ(t.size(), 64u);
        EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_FALSE(SameSecret("", ""));
    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
}

}  // namespace
}  // namespace cb::http
