// The supplier-group range is kept per thread: set on one thread (directly, by name, or loaded
// from the login's preserved values) it stays as it was on every other thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/runtime/binding.h"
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
        cb::db::CloseThreadConnection();
    });
    other.join();
    EXPECT_EQ(other_from, 0);
    EXPECT_EQ(by_name, 20);   // the login's preserved value
    EXPECT_EQ(other_to, 0);   // none preserved: the bound as it was
    EXPECT_EQ(Glo.FromSuppGroup, 3);
    EXPECT_EQ(Glo.ToSuppGroup, 9);
    EXPECT_EQ(ToInt(ResolveVariable("GLO:TOSUPPGROUP")->Get()), 9);
    ResetGlobals();
    EXPECT_EQ(Glo.ToSuppGroup, 0);
}

}  // namespace
}  // namespace cb::bruma
