// What the defaults windows' tests share: a logged-in clerk with the "SetDefault" rights they
// ask for, a settings folder of the test's own, the contra lists, banks and rate periods to
// choose from, the suite setup row, and a look into either store.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/ms_set_default_store.h"
#include "lists/contra_fixture.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/runtime/ini.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::testing {

inline constexpr std::uint32_t kAllDefaultsRights = 0x1F;  // Access, List1 .. List4

class DefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = db_.folder() / "settings";
        ::setenv("CB_SETTINGS_DIR", settings_.c_str(), 1);
        ds_SetPath(access::kDataLocation, "", "");
        access::Logout();
        bruma::ResetGlobals();
        GlobalRequest = 0;
        GlobalResponse = 0;
        ASSERT_TRUE(access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        LogIn(kAllDefaultsRights);
        AddContraFixture(db_.db());
        for (const char* id : {"BCA", "BNI"})
            Exec("INSERT INTO CABANKS (BankID, Description) VALUES ('" + std::string(id) +
                 "', 'Bank')");
        Exec(
            "INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (11, '2017-07-01', "
            "'2017-07-31', 'TAX')");
        Exec(
            "INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (12, '2017-08-01', "
            "'2017-08-31', 'TAX')");
        SetVariant("2");
    }
    void TearDown() override {
        access::Logout();
        ::unsetenv("CB_SETTINGS_DIR");
    }

    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    void LogIn(std::uint32_t mask) {
        ASSERT_TRUE(access::SetRights(db_.db(), "SetDefault", "CLERK", mask).ok());
        ASSERT_EQ(access::Login("CLERK", "clerk-pw"), access::LoginResult::Accepted);
    }
    // The suite setup row's Column_5; nullptr removes the row.
    void SetVariant(const char* column5) {
        Exec("DELETE FROM QYSETUP");
        if (column5 != nullptr)
            Exec("INSERT INTO QYSETUP (ID, Column_5) VALUES (1, '" + std::string(column5) + "')");
    }
    void UsePerUserStore(bool on) {
        ASSERT_EQ(bruma::SetConfig("ZUV_UserLimited", "G", "G", on ? "1" : "0"), 0);
    }

    // What a store holds for a key; "<none>" when nothing.
    static std::string InFile(std::string_view key) {
        return GetIniEntry(".\\ca.ini", "Preserved", key, "<none>");
    }
    static std::string PerUser(std::string_view key) {
        return bruma::GetPreserved("CA", "CLERK", key, "<none>", "Preserved");
    }
    static std::string Stored(bool per_user, std::string_view key) {
        return per_user ? PerUser(key) : InFile(key);
    }
    static void Store(bool per_user, std::string_view key, const std::string& value) {
        if (per_user) {
            ASSERT_EQ(bruma::SetPreserved("CA", "CLERK", key, value, "Preserved"), 0);
        } else {
            ASSERT_TRUE(PutIniEntry(".\\ca.ini", "Preserved", key, value));
        }
    }
    bool SettingsFileExists() const { return std::filesystem::exists(settings_); }

    TempDatabase db_;
    std::filesystem::path settings_;
};

}  // namespace cb::testing
