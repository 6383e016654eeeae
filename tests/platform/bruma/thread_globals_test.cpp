// The supplier-group range and the cost-centre permission are kept per thread: set on one
// thread (directly, by name, or loaded from the login's preserved values) they stay as they
// were on every other thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/ini.h"
#include "support/fixtures/temp_database.h"

namespace cb::bruma {
namespace {

TEST(ThreadGlobals, SupplierGroupRangeIsTheCallingThreads) {
    cb::testing::TempDatabase db;
    ResetGlobals();
    Glo.FromSuppGroup = 3;
    Glo.ToSuppGroup = 9;
    ASSERT_EQ(SetConfig("ZUV_UserLimited", "G", "G", "1"), 0);
    GLO.CURRENTLOGIN = "O'BRIEN";
    ASSERT_EQ(SetPreserved("AP", "O'BRIEN", "Glo:FromSuppGroup", "20", "Preserved"), 0);
    std::int32_t other_from = -1, other_to = -1, by_name = -1;
    std::thread other([&] {
        // Another thread starts from 0 and loads its own range; the first thread's stays.
        other_from = Glo.FromSuppGroup;
        LoadSupplierGroupRange();
        by_name = static_cast<std::int32_t>(ToInt(ResolveVariable("Glo:FromSuppGroup")->Get()));
        other_to = Glo.ToSuppGroup;
        ResolveVariable("GLO:ToSuppGroup")->Set(Value(std::int64_t{77}));
        ResolveVariable("GLO:CCEditAllowed")
            ->Set(Value(std::int64_t{1}));  // this thread's form only
        cb::db::CloseThreadConnection();
    });
    other.join();
    EXPECT_EQ(other_from, 0);
    EXPECT_EQ(by_name, 20);  // the login's preserved value
    EXPECT_EQ(other_to, 0);  // none preserved: that thread's value stays
    EXPECT_EQ(Glo.FromSuppGroup, 3);
    EXPECT_EQ(Glo.ToSuppGroup, 9);
    EXPECT_EQ(ToInt(ResolveVariable("GLO:TOSUPPGROUP")->Get()), 9);
    EXPECT_EQ(Glo.CCEditAllowed, 0);
    ResetGlobals();
    EXPECT_EQ(Glo.ToSuppGroup, 0);
}

// Where each bound comes from: a bound stored nowhere is 0 from the settings file and keeps
// its value from the login's (the cases add to what the ones before them stored).
TEST(ThreadGlobals, SupplierGroupRangeFromTheSettingsFileOrTheLogin) {
    cb::testing::TempDatabase db;  // its folder holds the settings files too
    ResetGlobals();
    GLO.CURRENTLOGIN = "CLERK";
    struct Case {
        const char* what;
        const char* limited;
        const char *ini_from, *ini_to, *preserved_from;
        std::int32_t from, to;
    };
    const std::vector<Case> cases = {
        {"nothing stored anywhere: group 0 alone", "0", nullptr, nullptr, nullptr, 0, 0},
        {"the settings file's lower bound only", "0", "4", nullptr, nullptr, 4, 0},
        {"the settings file's two bounds", "0", "2", "5", nullptr, 2, 5},
        {"by login, the preserved lower bound; the upper keeps its value", "1", "2", "5", "7", 7,
         5},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetConfig("ZUV_UserLimited", "G", "G", c.limited), 0);
        if (c.ini_from != nullptr) {
            ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:FromSuppGroup", c.ini_from));
        }
        if (c.ini_to != nullptr) {
            ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:ToSuppGroup", c.ini_to));
        }
        if (c.preserved_from != nullptr) {
            ASSERT_EQ(
                SetPreserved("AP", "CLERK", "Glo:FromSuppGroup", c.preserved_from, "Preserved"), 0);
        }
        LoadSupplierGroupRange();
        EXPECT_EQ(Glo.FromSuppGroup, c.from) << c.what;
        EXPECT_EQ(Glo.ToSuppGroup, c.to) << c.what;
    }
    ResetGlobals();
}

}  // namespace
}  // namespace cb::bruma
