// The library's own windows, driven as a user would: the rights editor (only a supervisor,
// one check box per named right, all changes saved together or none) and the login window.
#include <gtest/gtest.h>

#include "platform/access/access.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::test::WindowView;

// Scripts a user's steps in the rights editor and the login window, then checks what is left in
// the database and the login state. The steps queued on a harness are played while Run executes
// the call that opens the window, so they must be queued before it. In the list below the names
// are parted by bars, and slot n stands for bit n-1 of the mask: Print, in slot 5, is 0x10. Slots
// without a name get no visible check box.
constexpr const char* kBankList = "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||";

class AccessWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0x1u}, "clerk-pw").ok());
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"SUPER", "Sue", "Visor", 3, 0xFFFFFFFFu}, "super-pw")
                .ok());
    }
    void TearDown() override { cb::access::Logout(); }
    // No test expects the fallback value, so a failed read cannot pass for a real mask, as a 0
    // might.
    std::uint32_t Rights(const char* login) {
        return cb::access::UserRights(db_.db(), "TCABanks", login).value_or(0xDEADu);
    }

    cb::testing::TempDatabase db_;
};

TEST_F(AccessWindows, SupervisorEditsTheRightsOfTheNameAndKeepsUnnamedBits) {
    // Bit 20 (slot 21) is named by no slot of this list: another window's right.
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", "CLERK", 0x1u | (1u << 20)).ok());
    ASSERT_EQ(cb::access::Login("SUPER", "super-pw"), cb::access::LoginResult::Accepted);
    cb::test::Harness h;
    // CLERK's Print is switched on, then the row changes to SUPER, whose Delete is switched off.
    // Both edits are still pending when OK is pressed, so the editor has to remember them per
    // user.
    h.On("ds_SetAccess")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Access Rights: TCABanks");
            EXPECT_EQ((w.Rows("?USERS")),
                      (std::vector<std::vector<std::string>>{{"CLERK", "Carl Clerk", "1"},
                                                             {"SUPER", "Sue Visor", "3"}}));
            EXPECT_EQ(w.Text("?RIGHT1"), "Access");
            EXPECT_EQ(w.Text("?RIGHT5"), "Print");
            EXPECT_FALSE(w.Visible("?RIGHT6"));
            EXPECT_FALSE(w.Visible("?RIGHT32"));
            EXPECT_EQ(w.Value("?RIGHT1"), "1");  // CLERK, the first row
            EXPECT_EQ(w.Value("?RIGHT5"), "0");
        })
        .Press("?RIGHT5")
        .ChooseRow("?USERS", 2)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?RIGHT4"), "1"); })
        .Press("?RIGHT4")
        .Press("?OK");
    ASSERT_TRUE(h.Run([] { ds_SetAccess(AppNumQueue, "TCABanks", kBankList); }));
    // Print adds 0x10 to CLERK's mask, and bit 20 is kept: 0x100011.
    EXPECT_EQ(Rights("CLERK"), 0x1u | 0x10u | (1u << 20));
    // Delete is slot 4, bit 3, so SUPER is left with 0xFFFFFFF7.
    EXPECT_EQ(Rights("SUPER"), 0xFFFFFFFFu & ~0x8u);
}

TEST_F(AccessWindows, CancelLeavesTheRightsAsTheyWere) {
    ASSERT_EQ(cb::access::Login("SUPER", "super-pw"), cb::access::LoginResult::Accepted);
    cb::test::Harness h;
    // Saved, the press on the second box would have made the mask 0x3.
    h.On("ds_SetAccess").Press("?RIGHT2").Press("?CANCEL");
    ASSERT_TRUE(h.Run([] { ds_SetAccess(AppNumQueue, "TCABanks", kBankList); }));
    EXPECT_EQ(Rights("CLERK"), 0x1u);
}

TEST_F(AccessWindows, AClerkIsRefusedTheEditor) {
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    cb::test::Harness h;
    // The refusal appears with no window open, so its answer is queued outside any window.
    h.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run([] { ds_SetAccess(AppNumQueue, "TCABanks", kBankList); }));
    EXPECT_TRUE(h.OpenedWindows().empty());
    EXPECT_EQ(h.MessageTexts(),
              std::vector<std::string>{"Only a supervisor may change access rights."});
}

TEST_F(AccessWindows, LoginWindowRefusesAWrongPasswordAndForgetsIt) {
    cb::test::Harness h;
    bool accepted = false;
    h.On("ds_Login")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Control("?LOC:Password").password); })
        .Set("?LOC:Login", "CLERK")
        .Set("?LOC:Password", "wrong")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            // After the refusal the window stays open with the password emptied and focused, while
            // the login typed before is kept: the next steps enter only a password.
            EXPECT_EQ(w.Value("?LOC:Password"), "");
            EXPECT_TRUE(w.Focused("?LOC:Password"));
            EXPECT_EQ(cb::access::CurrentLogin(), "");
        })
        .Set("?LOC:Password", "clerk-pw")
        .Press("?OK");
    ASSERT_TRUE(h.Run([&] { accepted = cb::access::LoginWindow(); }));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(cb::access::CurrentLogin(), "CLERK");
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{"The login or the password is wrong."});
    // The password is cleared after an accepted login too, so the closed window no longer holds
    // it.
    EXPECT_EQ(h.Closed("ds_Login").Find("?LOC:Password")->value, "");
}

TEST_F(AccessWindows, LoginWindowCancelled) {
    cb::test::Harness h;
    // Starts as true so that the false below must come from LoginWindow itself.
    bool accepted = true;
    h.On("ds_Login").Set("?LOC:Login", "CLERK").Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { accepted = cb::access::LoginWindow(); }));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(cb::access::CurrentLogin(), "");
}

}  // namespace
