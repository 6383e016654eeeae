// The global library's voucher functions over a test database: their values, and the value
// that refuses when the database cannot answer (with the driver's message shown).
#include "platform/bruma/voucher_library.h"

#include <gtest/gtest.h>

#include "message_recorder.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_approval.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "support/fixtures/temp_database.h"

namespace cb::bruma {
namespace {

TEST(VoucherLibrary, DetailApprovedIsOneOnceARowIsApprovedAndWhenItCannotBeRead) {
    // Both stay in place for the whole test: the library functions take no database argument, and
    // the recorder collects the message boxes they would show.
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    // Voucher 1 has two approval rows, neither approved; voucher 2 has a single approved row;
    // voucher 3 has none.
    ASSERT_TRUE(
        tmp.db()
            .ExecBatch(
                "insert into CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved)"
                " values ('JKT', 1, 1, 'A', 0), ('JKT', 1, 2, 'B', 0), ('JKT', 2, 1, 'A', 1)")
            .ok());
    EXPECT_EQ(GetDetailApproved("JKT", 1, "CA"), 0);
    EXPECT_EQ(GetDetailApproved("JKT", 2, "CA"), 1);
    EXPECT_EQ(GetDetailApproved("JKT", 3, "CA"), 0);  // no rows: nothing approved
    EXPECT_TRUE(boxes.boxes().empty());
    // Dropping the table makes the next read fail. The answer is then 1, the same value an
    // approved voucher gives, so the return value alone cannot tell the two apart; only the
    // message box does.
    ASSERT_TRUE(tmp.db().ExecBatch("drop table CATRHDRAPPROVAL").ok());
    EXPECT_EQ(GetDetailApproved("JKT", 1, "CA"), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("no such table"), std::string::npos)
        << boxes.boxes()[0].text;
}

TEST(VoucherLibrary, ConvertedAmountsAndNoneWithoutARate) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    // One stored row serves both directions: from USD the amount is multiplied, 1.25 * 16000 =
    // 20000, and from IDR it is divided, 20000 / 16000 = 1.25.
    ASSERT_TRUE(tmp.db()
                    .ExecBatch("insert into QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) values (1703, "
                               "'IDR', 'USD', 16000)")
                    .ok());
    EXPECT_EQ(GetConvCurr(1703, "USD", "IDR", Decimal::Parse("1.25")), Decimal::Parse("20000"));
    EXPECT_EQ(GetConvCurr(1703, "IDR", "USD", Decimal::Parse("20000")), Decimal::Parse("1.25"));
    // Every digit of a 15-digit amount arrives.
    EXPECT_EQ(GetConvCurr(1703, "IDR", "IDR", Decimal::Parse("12345678901.2345")),
              Decimal::Parse("12345678901.2345"));
    EXPECT_TRUE(boxes.boxes().empty());
    // No row pairs EUR with IDR, so the result is empty rather than zero, and the user is told
    // once.
    EXPECT_FALSE(GetConvCurr(1703, "EUR", "IDR", Decimal::Parse("1")).has_value());
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

}  // namespace
}  // namespace cb::bruma
