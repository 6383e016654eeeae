// The about box: the title and first line made from the configured version on every call,
// padded to its 32 characters; Close ends it completed, or cancelled when opened to select;
// of its texts only "Close" is translated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/ca_about_info.h"
#include "frame/ca_logo.h"
#include "frame/telbu.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::test::Harness;
using cb::test::WindowView;

class CaAboutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    // Opens the about box with `request`, presses Close; the title and first line it showed.
    std::pair<std::string, std::string> ShowAndClose(int request) {
        std::pair<std::string, std::string> shown;
        Harness h;
        h.On("CA_AboutInfo")
            .Check([&](const WindowView& w) {
                shown = {w.Title(), w.Text("?STRING1")};
            })
            .Press("?CLOSE");
        GlobalRequest = request;
        EXPECT_TRUE(h.Run(CA_AboutInfo));
        return shown;
    }

    cb::testing::TempDatabase db_;
};

TEST_F(CaAboutTest, ShowsTheConfiguredVersionPaddedTo32OnEveryCall) {
    const std::string title = "Quindaro Ledgerwell version ";
    struct Case {
        const char* stored;  // nullptr: the key is missing
        const char* scope;
        std::string shown;
    };
    const Case cases[] = {
        {nullptr, "", title + std::string(32, ' ')},
        {"5.2", "", title + "5.2" + std::string(29, ' ')},
        // Only the value of the empty scope is the module's version.
        {"9.9", "G", title + "5.2" + std::string(29, ' ')},
        {"2024.1 build 0815 for all sites and entities", "",
         title + "2024.1 build 0815 for all sites "},
    };
    for (const Case& c : cases) {
        if (c.stored != nullptr) {
            ASSERT_EQ(cb::bruma::SetConfig("VERSION", "G", c.scope, c.stored), 0);
        }
        const auto [shown_title, first_line] = ShowAndClose(0);
        EXPECT_EQ(shown_title, c.shown) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(first_line, c.shown) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(GlobalResponse, 1) << "Close completes";
    }
}

TEST_F(CaAboutTest, CloseCancelsWhenOpenedToSelectAndTheRequestIsClearedWhileOpen) {
    Harness h;
    h.On("CA_AboutInfo")
        .Check([](const WindowView& w) {
            EXPECT_EQ(GlobalRequest, 0);
            EXPECT_EQ(w.Text("?CLOSE"), "Close");
        })
        .Press("?CLOSE");
    GlobalRequest = 4;
    ASSERT_TRUE(h.Run(CA_AboutInfo));
    EXPECT_EQ(GlobalResponse, 2);
}

TEST_F(CaAboutTest, TheCloseBoxCancels) {
    Harness h;
    h.On("CA_AboutInfo").Close();
    ASSERT_TRUE(h.Run(CA_AboutInfo));
    EXPECT_EQ(GlobalResponse, 2);
}

// Loading the translation lasts for the process, so this runs in a child process of its own.
TEST_F(CaAboutTest, OnlyCloseHasATranslationInEitherWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (cb::bruma::SetConfig("VERSION", "G", "", "5.2") != 0) std::_Exit(2);
            cb::frame::TelbuTranslator();
            bool ok = true;
            Harness h;
            h.On("CA_AboutInfo")
                .Check([&](const WindowView& w) {
                    ok = ok && w.Text("?CLOSE") == "Tutup" &&
                         w.Text("?STRING2") == "Cash and Bank Module" &&
                         w.Title().rfind("Quindaro Ledgerwell version 5.2", 0) == 0;
                })
                .Press("?CLOSE");
            h.On("CA_Logo")
                .Check([&](const WindowView& w) {
                    ok = ok && w.Text("?STRING2") == "Cash and Bank Module" &&
                         w.Text("?STRING3") == "Dual Platform Windows/Web Version 1.0";
                })
                .Close();
            ok = h.Run([] {
                CA_AboutInfo();
                CA_Logo();
            }) && ok;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
