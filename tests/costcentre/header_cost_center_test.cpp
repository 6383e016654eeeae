// The cash receipt header form's Cost Center button on the demo company: enabled only for a
// line whose account needs a split, it opens the allocation window on that line, where the
// demo template splits it; the header form is shown again after.
#include <gtest/gtest.h>

#include "common/header_forms.h"
#include "costcentre/cost_centre_windows.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "vouchers/mt_cash_in_form.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;

class HeaderCostCenterTest : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no script runs without
        // rights or login.
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCashReceipt", "CLERK", 0x7FF).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CATrCCDtl", "CLERK", 0xFFFFFFFFu).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterCashReceiptForm();
        GLO.CURRENTSITEID = "JKT";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // A second line of the new cash receipt on office expenses, which need a split.
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CurrencyID, Amount, "
            "AmountCA, Amount1, Amount2, XRRateAcc, XRRateCA, DC) VALUES ('JKT', 1, 2, 'EXP-OFF', "
            "1501, 'IDR', 100000, 100000, 100000, 6.25, 1, 1, 'C')");
    }
    void TearDown() override {
        // Registering an empty value under a name takes that window away, which keeps the test
        // without the window independent of the order the tests run in.
        cb::RegisterHeaderForm("MT_CashInForm", {});
        for (const char* name :
             {"MT_CostCenter", "MT_CostCenterForm", "MT_CostCenterTemplate", "MT_CostCenterList",
              "MT_CostCenterShowAll", "MT_PendingViewCostCenter"})
            cb::RegisterListWindow(name, {});
        VoucherListTest::TearDown();
    }
    bool RunForm() {
        return h_.Run([] {
            // Clearing first means that just the key set below, JKT and 1, picks the receipt to
            // change.
            CAT4.Clear();
            CAT4.SiteID = "JKT";
            CAT4.CATRSys = 1;
            GlobalRequest = ChangeRecord;
            MT_CashInForm();
        });
    }
};

TEST_F(HeaderCostCenterTest, WithoutTheWindowTheButtonWaitsWithItsTip) {
    Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) "
        "VALUES ('JKT', 1, 2, 1, 'ADM', 0, 100, 100000)");
    h_.On("MT_CashInForm")
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) {
            // The same line enables the button in the next test, where the windows are registered.
            EXPECT_FALSE(w.Enabled("?COSTCENTER"));
            EXPECT_EQ(w.Control("?COSTCENTER").tip, "This window is not available yet.");
        })
        .Press("?CANCEL");
    EXPECT_TRUE(RunForm());
}

TEST_F(HeaderCostCenterTest, TheButtonOpensTheWindowForALineThatNeedsASplit) {
    cb::RegisterCostCentreWindows();
    h_.On("MT_CashInForm")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Enabled("?COSTCENTER")); })
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?COSTCENTER")); })
        .Press("?COSTCENTER")
        .Press("?CANCEL");
    h_.On("MT_CostCenter")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?GLC7:Code").substr(0, 4), "6101");
            EXPECT_EQ(w.Rows("?List:2").size(), 1u);
            // The line has one group and no shares yet, so the three rows checked after the
            // template is chosen come from it.
            EXPECT_TRUE(w.Rows("?List").empty());
        })
        .Press("?LOC:UseTemplate")
        .Set("?LOC:TemplateID", "dept3")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?List").size(), 3u);
            EXPECT_EQ(w.Value("?LOC:TotalPct"), "100.000");
        })
        .Press("?EXIT");
    EXPECT_TRUE(RunForm());
    // The split totals 100 %, so leaving the window raised no message.
    EXPECT_TRUE(h_.MessageTexts().empty());
    // The rows are in the database although the header form itself was left with Cancel.
    EXPECT_EQ(One("SELECT count(*) FROM CATRCCDTL WHERE SiteID = 'JKT' AND CATRSys = 1 AND "
                  "CA_DetSys = 2"),
              "3");
    // Comparing the first six characters ignores any decimals printed after 100000.
    EXPECT_EQ(One("SELECT sum(Amount) FROM CATRCCDTL WHERE SiteID = 'JKT' AND CATRSys = 1 AND "
                  "CA_DetSys = 2")
                  .substr(0, 6),
              "100000");
}

}  // namespace
}  // namespace cb::test
