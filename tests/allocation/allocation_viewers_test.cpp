// The two viewers of a line's allocations: the book voucher's, which opens the plain form
// whatever the suite setup says and keeps an over-allocated line open while its allocations
// can be reduced; the pending approval list's, which changes nothing and is found by name.
#include <gtest/gtest.h>

#include "allocation/mt_allocation.h"
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class AllocationViewers : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_Allocation", "CLERK", 0xF).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_PendingViewAllocation", "CLERK", 0x1).ok());
        ASSERT_TRUE(cb::access::Login("CLERK", "clerk-pw") == cb::access::LoginResult::Accepted);
        cb::RegisterAllocationWindows();
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACOPYALLOCATION = 1;  // the viewers never copy into the line
        Exec(
            "UPDATE CATRDTL SET ListID = 'AR', COAID = 1201, CustomerID = 'C001', Amount = "
            "12000000 WHERE SiteID = 'JKT' AND CATRSys = 1");
        // The suite setup selects the form with principal and interest.
        Exec("UPDATE QYSETUP SET Column_5 = '1'");
    }
    void TearDown() override {
        for (const char* w :
             {"MT_Allocation", "MR_BookVoucherAllocation", "MT_PendingViewAllocation"})
            cb::RegisterListWindow(w, {});
        VoucherListTest::TearDown();
    }
    void Load(int sys) {
        Relate::CATRHDR.OpenTable();
        Relate::CATRDTL.OpenTable();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        CAT2.SiteID = "JKT";
        CAT2.CATRSys = sys;
        CAT2.CA_DetSys = 1;
        ASSERT_EQ(Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1), 0);
        Relate::CATRDTL.CloseTable();
        Relate::CATRHDR.CloseTable();
    }
    void Allocate(int sys, int schedule_sys, int no, const char* amount) {
        Exec(
            "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
            "SchNo_, Amount) VALUES ('JKT', " +
            std::to_string(sys) + ", 1, 0, 'JKT', " + std::to_string(schedule_sys) + ", " +
            std::to_string(no) + ", " + amount + ")");
    }
};

TEST_F(AllocationViewers, TheBookViewerUsesThePlainFormAndKeepsAnOverAllocatedLineOpen) {
    // 10,000,000 of INV-0001 and 3,300,000 of INV-0006 on a line of 12,000,000.
    Allocate(1, 1, 1, "10000000");
    Allocate(1, 9, 1, "3300000.5");
    // Four decimals shown: the viewers hold their totals with four too.
    Exec(
        "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('CA_AmtFormat', "
        "'G', 'G', '4')");
    Load(1);
    Harness h;
    // Insert opens the plain form and its plain pick list, not the principal-and-interest ones.
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 1).Press("?SELECT");
    h.On("MT_Allocation1Form")
        .Check([](const WindowView& w) {
            // INV-0001's second schedule, whole (copy mode proposes what is open).
            EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "5,000,000.0000");
        })
        .Press("?Cancel");
    h.On("MR_BookVoucherAllocation")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 2u);
            // The totals keep four decimals.
            EXPECT_EQ(Trim(w.Value("?LOC:TOTAL_ALOKASI")), "13,300,000.5000");
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "-1,300,000.5000");
            EXPECT_FALSE(w.Hidden("?LOC:DISCREPANCYALLOCATION"));
        })
        .Press("?INSERT")
        .Press("?EXIT")
        // Still open: the line is over-allocated and the voucher can still be changed.
        .ChooseRow("?LIST", 2)
        .Press("?DELETE")
        .Answer(kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "2,000,000.0000");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { cb::ListWindow("MR_BookVoucherAllocation")(); }));
    // The viewer never writes the line.
    EXPECT_EQ(One("SELECT CAST(Amount AS INTEGER) FROM CATRDTL WHERE CATRSys = 1"), "12000000");
}

TEST_F(AllocationViewers, ThePendingViewerShowsAnApprovedVouchersAllocationsOnly) {
    Load(3);
    Harness h;
    h.On("MT_PendingViewAllocation")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(Trim(w.Rows("?LIST").at(0).at(0)), "INV-0002");
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) EXPECT_TRUE(w.Disabled(c));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { cb::ListWindow("MT_PendingViewAllocation")(); }));
    // Without its Access right it does not open.
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_PendingViewAllocation", "CLERK", 0).ok());
    ASSERT_TRUE(cb::access::Login("CLERK", "clerk-pw") == cb::access::LoginResult::Accepted);
    Harness d;
    d.Outside().Answer(kButtonOk);
    ASSERT_TRUE(d.Run([] { cb::ListWindow("MT_PendingViewAllocation")(); }));
    EXPECT_TRUE(d.OpenedWindows().empty());
    EXPECT_EQ(d.MessageTexts().size(), 1u);
}

}  // namespace
}  // namespace cb::test
