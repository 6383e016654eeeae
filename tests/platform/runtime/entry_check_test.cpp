// Typed text on its way into a use variable: lengths in characters, control characters and
// bytes that are not text refused with a reason the user reads, and a password that never
// enters the window's state.
#include "platform/runtime/entry_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/display.h"
#include "platform/runtime/window.h"
#include "support/harness/accept_form.h"
#include "support/harness/harness.h"

namespace cb {
namespace {

struct TypedCase {
    const char* control;
    std::string text;
    bool taken;
    const char* reason;  // the start of the refusal's text
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kUmlautA = "\xC3\x84";  // Ä: two bytes, one character
const std::string kEAcute = "\xC3\xA9";   // é

// ?LOC:Name is @s10 over a local of 10; ?LOC:Remark a multi-line @s20; ?LOC:Amount @n-14.2.
TEST(EntryCheck, TypedTextIsTakenOrRefusedWithItsReason) {
    const TypedCase cases[] = {
        {"?LOC:Name", "a" + Repeat(kUmlautA, 5), true, ""},
        {"?LOC:Name", Repeat(kEAcute, 10), true, ""},
        {"?LOC:Name", Repeat(kEAcute, 11), false,
         "At most 10 characters fit here; the text has 11."},
        {"?LOC:Name", "ABCDEFGHIJ   ", true, ""},  // trailing blanks do not count
        {"?LOC:Name", "ABCDEFGHIJK", false, "At most 10 characters fit here; the text has 11."},
        {"?LOC:Name", std::string("N\0X", 3), false, "The text holds a NUL character"},
        {"?LOC:Name", "A\tB", true, ""},
        {"?LOC:Name",
         "A\x01"
         "B",
         false, "The text holds a control character; only tab is taken."},
        {"?LOC:Name", "A\nB", false, "The text holds a control character; only tab is taken."},
        {"?LOC:Name", "A\x7F", false, "The text holds a control character"},
        {"?LOC:Name", "A\xC2\x85", false, "The text holds a control character"},  // U+0085
        {"?LOC:Name", "A\xFF", false, "The text holds bytes that are not characters."},
        {"?LOC:Name", "A\xC3", false, "The text holds bytes that are not characters."},
        {"?LOC:Remark", "one\r\ntwo\tthree", true, ""},
        {"?LOC:Remark", std::string("one\0", 4), false, "The text holds a NUL character"},
        {"?LOC:Remark", "one\x1B", false,
         "The text holds a control character; only tab and new lines"},
        {"?LOC:Amount", "12.5", true, ""},
        {"?LOC:Amount", "abc", false, "This is not a number with at most 2 decimals."},
        {"?LOC:Amount", "1,5", false, "A comma groups the digits in threes"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " <- " + c.text);
        test::AcceptFormLocals locals;
        locals.name = "OLD";
        locals.remark = "OLD";
        std::string rejected;
        test::Harness h;
        test::Script script = h.On("AcceptForm");
        if (std::string(c.control) == "?LOC:Remark") script.ChooseTab("?SHEET1", 2);
        script.Set(c.control, c.text)
            .Check([&](const test::WindowView& w) { rejected = w.Control(c.control).rejected; })
            .Close();
        ASSERT_TRUE(h.Run([&] {
            auto w = test::OpenAcceptForm(locals);
            while (w->Accept()) {
            }
        }));
        if (c.taken) {
            EXPECT_EQ(rejected, "");
            if (std::string(c.control) == "?LOC:Name") {
                EXPECT_NE(locals.name, "OLD");
            }
            if (std::string(c.control) == "?LOC:Remark") {
                EXPECT_EQ(locals.remark, c.text);
            }
        } else {
            EXPECT_EQ(rejected.rfind(c.reason, 0), 0u) << rejected;
            EXPECT_EQ(locals.name, "OLD") << "a refused text leaves the variable alone";
            EXPECT_EQ(locals.remark, "OLD");
        }
    }
}

TEST(EntryCheck, TakenTextKeepsEveryCharacterAndAGoodValueClearsTheReason) {
    test::AcceptFormLocals locals;
    std::string before, after;
    test::Harness h;
    h.On("AcceptForm")
        .Set("?LOC:Name", Repeat(kEAcute, 11))
        .Check([&](const test::WindowView& w) { before = w.Control("?LOC:Name").rejected; })
        .Set("?LOC:Name", Repeat(kEAcute, 10))
        .Check([&](const test::WindowView& w) { after = w.Control("?LOC:Name").rejected; })
        .Close();
    ASSERT_TRUE(h.Run([&] {
        auto w = test::OpenAcceptForm(locals);
        while (w->Accept()) {
        }
    }));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, "");
    EXPECT_EQ(locals.name, Repeat(kEAcute, 10)) << "ten characters, twenty bytes, all kept";
}

// Only typed text is held to the character rules: a stored value with a new line in it, shown
// in a one-line entry, reads back as it was, so a form holding it can still be saved.
TEST(EntryCheck, AStoredValueIsReadBackAsItWasStored) {
    test::AcceptFormLocals locals;
    locals.name = "A\nB";
    auto w = test::OpenAcceptForm(locals);
    EXPECT_TRUE(w->Update());
    EXPECT_EQ(locals.name, "A\nB");
    EXPECT_EQ(w->State().Find("?LOC:Name")->rejected, "");
}

TEST(EntryCheck, LocalsAreClippedInCharactersNeverHalfOne) {
    std::string text;
    WindowBindings b;
    b.Bind("LOC:Text", text, 3);
    b.Find("LOC:Text")->Set(Value(Repeat(kEAcute, 5)));
    EXPECT_EQ(text, Repeat(kEAcute, 3));
}

TEST(EntryCheck, Utf8Forms) {
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},       // €
        {"\xF0\x9F\x98\x80", true},   // an emoji, four bytes
        {"\xC0\xAF", false},          // an overlong "/"
        {"\xE0\x80\xAF", false},      // overlong in three bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // a continuation first
        {"\xE2\x82", false},          // cut short
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(ValidUtf8(text), valid) << text;
    EXPECT_EQ(Utf8Length("a" + Repeat(kUmlautA, 5)), 6u);
    EXPECT_EQ(Utf8Prefix("caf\xC3\xA9!", 4), "caf\xC3\xA9");
}

// The login's password, as the access library binds it: typed into a password entry.
TEST(EntryCheck, APasswordGoesIntoItsVariableAndNeverIntoTheWindowsState) {
    const std::string secret = "s3cret-Pass";
    std::string login, password;
    bool filled = false;
    std::string shown = "unset";
    std::string described;
    test::Harness h;
    h.On("PasswordForm")
        .Set("?LOC:Password", secret)
        .Check([&](const test::WindowView& w) {
            shown = w.Value("?LOC:Password");
            filled = w.Control("?LOC:Password").filled;
            UserAction a{UserAction::Kind::SetField, w.State().Number("?LOC:Password"), secret};
            described = Describe(a, w.State());
        })
        .Press("?OK")
        .Close();
    bool required_met = false;
    ASSERT_TRUE(h.Run([&] {
        WindowBindings b;
        b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
        auto w = Window::Open("ds_login", "DS$LOGIN", "PasswordForm", b);
        while (w->Accept()) {
            if (w->Event() == kEventAccepted && w->Field() == w->Number("?OK")) {
                w->Update();  // reads every control back: the password stays as typed
                required_met = password == secret;
                w->Display();
            }
        }
    }));
    EXPECT_TRUE(required_met);
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(filled);
    EXPECT_EQ(described.find(secret), std::string::npos) << described;
    for (const WindowState& closed : h.Display().ClosedWindows())
        for (const ControlState& c : closed.controls)
            EXPECT_EQ(c.value.find(secret), std::string::npos) << c.name;
}

// A password typed too long is refused, and OK waits for one that fits; the refusal keeps
// nothing of the password held before in the window's state either.
TEST(EntryCheck, ARefusedPasswordStopsOkAndKeepsNoPasswordInTheState) {
    const std::string secret = "s3cret-Pass";
    std::string login, password;
    std::vector<std::string> at_ok;
    test::Harness h;
    h.On("PasswordForm")
        .Set("?LOC:Password", secret)
        .Set("?LOC:Password", std::string(65, 'x'))
        .Check([&](const test::WindowView& w) {
            const ControlState& c = w.Control("?LOC:Password");
            EXPECT_FALSE(c.rejected.empty());
            EXPECT_EQ(c.rejected_over.find(secret), std::string::npos);
            EXPECT_EQ(c.value, "");
        })
        .Press("?OK")
        .Check([](const test::WindowView& w) { EXPECT_TRUE(w.Focused("?LOC:Password")); })
        .Set("?LOC:Password", "fits")
        .Press("?OK")
        .Close();
    ASSERT_TRUE(h.Run([&] {
        WindowBindings b;
        b.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
        auto w = Window::Open("ds_login", "DS$LOGIN", "PasswordForm", b);
        while (w->Accept()) {
            if (w->Event() == kEventAccepted && w->Field() == w->Number("?OK"))
                at_ok.push_back(password);
        }
    }));
    EXPECT_EQ(at_ok, std::vector<std::string>{"fits"});
}

}  // namespace
}  // namespace cb
