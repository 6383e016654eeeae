// The request gate's rules, case by case: Host, Origin, content type and the keys.
#include "platform/display/http_guard.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace cb::http {
namespace {

// Each kind of key is a run of its own letter, so a key accepted in the wrong place can't pass by
// accident. All have 64 characters, which leaves the value as the only difference between them.
TEST(HttpGuard, ChecksHostOriginContentTypeAndKeys) {
    const std::string token(64, 'a'), page(64, 'b'), link(64, 'c'), old(64, 'd');
    const std::vector<std::string> earlier{old};
    // The list of earlier page keys goes in by pointer, so it must outlive the keys.
    const SessionKeys keys{token, page, link, &earlier};
    const std::string own = "127.0.0.1:8080";
    struct Case {
        const char* what;
        // The rows fill this by position: method, Host, Origin, page key, query token, content
        // type, document key.
        RequestFacts request;
        Verdict verdict;
    };
    // A refused row is otherwise in order, so the verdict points to one rule. For example, the
    // POST with a query token also sends a JSON content type; without it, a refusal could come
    // from the content type instead.
    const Case cases[] = {
        {"page key", {"GET", own, "", page, "", "", ""}, Verdict::Allowed},
        {"localhost",
         {"GET", "localhost:8080", "http://localhost:8080", page, "", "", ""},
         Verdict::Allowed},
        {"own origin POST",
         {"POST", own, "http://127.0.0.1:8080", page, "", "application/json; charset=utf-8", ""},
         Verdict::Allowed},
        {"printed address", {"GET", own, "", "", token, "", ""}, Verdict::AllowedByQuery},
        {"query token on POST",
         {"POST", own, "", "", token, "application/json", ""},
         Verdict::NoSecret},
        {"document key", {"GET", own, "", "", "", "", link}, Verdict::AllowedByLink},
        {"document key on POST",
         {"POST", own, "", "", "", "application/json", link},
         Verdict::NoSecret},
        {"document key as page key", {"GET", own, "", link, "", "", ""}, Verdict::NoSecret},
        {"printed token as page key", {"GET", own, "", token, "", "", ""}, Verdict::NoSecret},
        {"taken over page", {"GET", own, "", old, "", "", ""}, Verdict::Moved},
        {"other port", {"GET", "127.0.0.1:8081", "", page, "", "", ""}, Verdict::BadHost},
        {"rebound name", {"GET", "evil.example:8080", "", page, "", "", ""}, Verdict::BadHost},
        {"no host", {"GET", "", "", page, "", "", ""}, Verdict::BadHost},
        {"foreign origin",
         {"GET", own, "http://evil.example", page, "", "", ""},
         Verdict::ForeignOrigin},
        {"https origin",
         {"GET", own, "https://127.0.0.1:8080", page, "", "", ""},
         Verdict::ForeignOrigin},
        {"form post", {"POST", own, "", page, "", "text/plain", ""}, Verdict::BadContentType},
        {"no key", {"GET", own, "", "", "", "", ""}, Verdict::NoSecret},
        {"short key", {"GET", own, "", page.substr(1), "", "", ""}, Verdict::NoSecret},
        {"empty key", {"GET", own, "", "", "", "", ""}, Verdict::NoSecret},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.request, 8080, keys), c.verdict) << c.what;
    // Before any page opened, an empty key is no key.
    const SessionKeys none{token, "", "", nullptr};
    // Here the sent page key and the expected one are both empty, so plain equality would let the
    // request in. The null list of earlier keys must be accepted too.
    EXPECT_EQ(Check({"GET", own, "", "", "", "", ""}, 8080, none), Verdict::NoSecret);
    EXPECT_EQ(Check({"GET", own, "", "", "", "", ""}, 8080, none), Verdict::NoSecret);
}

TEST(HttpGuard, TokensAreLongRandomHex) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string t = RandomToken();
        // A wrong length ends the test at once, while a wrong character below only records a
        // failure.
        ASSERT_EQ(t.size(), 64u);
        EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(t);
    }
    // The set drops duplicates, so one repeated token would leave 19.
    EXPECT_EQ(seen.size(), 20u);
    // Equal but empty strings must not match, or an unset key would be met by sending nothing.
    EXPECT_FALSE(SameSecret("", ""));
    EXPECT_TRUE(SameSecret("abc", "abc"));
    // The difference is in the last character, so comparing only a prefix would fail here.
    EXPECT_FALSE(SameSecret("abc", "abd"));
}

}  // namespace
}  // namespace cb::http
