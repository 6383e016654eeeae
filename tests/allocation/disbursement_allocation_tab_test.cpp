// The disbursement line form's allocation tab: a cash disbursement line paying a supplier's
// credit note, whose amounts are compared by size.
#include <gtest/gtest.h>

#include "allocation/mt_allocation.h"
#include "common/header_forms.h"
#include "vouchers/allocation_store.h"
#include "vouchers/mt_detail1_fixture.h"

namespace cb::test {
namespace {

class DisbursementAllocationTab : public DisbursementLineTest {
  public:
    void SetUp() override {
        DisbursementLineTest::SetUp();
        cb::RegisterAllocationWindows();
        GLO.CACOPYALLOCATION = 0;
        Exec("INSERT INTO QYSETUP (ID, Column_5) VALUES (1, '2')");
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, PostAR_, PostAP_, "
            "PmtAlloc_, PostARAdv_, PostAPAdv_, FixedCOAID, Wizard_, Blocked_) VALUES ('SUPPA', "
            "202, 'Supplier payments', 1, 0, 1, 1, 0, 0, 0, 0, 0)");
        // A credit note of S1: 80 owed back to the company.
        Exec(
            "INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo, TrDate, PeriodID, EntityID, CustID, "
            "SuppID, CurrencyID, Amount, NetAmt) VALUES ('JKT', 1, 'PCN-1', '2026-11-20', 1, "
            "'E1', '', 'S1', 'IDR', -80, -80)");
        Exec(
            "INSERT INTO RPPMTSCH (SiteID, Sys, No_, DueDate, Amount, NetAmt, PrincipalAmt, "
            "InterestAmt, PaymentCloseFlag) VALUES ('JKT', 1, 1, '2026-12-20', -80, -80, -80, 0, "
            "0)");
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "UpdateCATRDtl", "CLERK", 0xFFFFFFFFu).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        AddLine(10, 1, "SUPPA", 202, "-50", ", SupplierID, XRRateAcc, XRRateCA, PeriodID",
                ", 'S1', 1, 1, 1");
    }
    void TearDown() override {
        for (const char* w :
             {"MT_Allocation", "MR_BookVoucherAllocation", "MT_PendingViewAllocation"})
            cb::RegisterListWindow(w, {});
        cb::vouchers::RegisterAllocationProcedures({}, {});
        DisbursementLineTest::TearDown();
    }
};

TEST_F(DisbursementAllocationTab, ACreditNoteIsPaidByItsSize) {
    LoadHeader(10);
    LoadSysLine(10, 1);
    h_.On("MT_AllocationSupplier1")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 1u); })
        .DoubleClick("?LIST", 1);
    // After the Save 30 is left on the line: the lookup opens again, and is left.
    h_.On("MT_AllocationSupplier1").Press("?EXIT");
    h_.On("MT_Detail1")
        .ChooseTab("?SHEET2", 1)
        .Press("?CALLLOOKUP:2")
        // The smaller by size of the line's -50 and the note's -80.
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?ALC:TAMOUNT3")), "-50.00"); })
        // A positive amount becomes the maximum; a larger one by size too.
        .Set("?ALC:TAMOUNT3", "30")
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?ALC:TAMOUNT3")), "-50.00"); })
        .Set("?ALC:TAMOUNT3", "-70")
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?ALC:TAMOUNT3")), "-50.00"); })
        .Set("?ALC:TAMOUNT3", "-20")
        .Press("?SAVE")
        .Check([this](const WindowView&) {
            EXPECT_EQ(Rows("SELECT CAST(Amount AS INTEGER) FROM RPPMTALLOCATION WHERE CATRSys = "
                           "10"),
                      std::vector<std::string>{"-20"});
        })
        .Press("?CANCEL");
    GlobalRequest = cb::bruma::ChangeRecord;
    EXPECT_TRUE(h_.Run([] { MT_Detail1(1); }));
}

// The supplier accepted again empties the entry: the schedule's data, its number and the
// amount to pay; nothing is allocated by a Save that follows.
TEST_F(DisbursementAllocationTab, APartnerAcceptedEmptiesTheEntry) {
    Exec("INSERT INTO APGLGROUPDTL (ID, EntityID, AP_Acc, AP_Advance) VALUES ('H1', 'E1', 202, 0)");
    LoadHeader(10);
    LoadSysLine(10, 1);
    h_.On("MT_AllocationSupplier1").DoubleClick("?LIST", 1);
    h_.On("MT_Detail1")
        .ChooseTab("?SHEET2", 1)
        .Press("?CALLLOOKUP:2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?ALC:TRNO")), "PCN-1");
            EXPECT_EQ(Trimmed(w.Value("?PMA:SCHNO_")), "1");
        })
        .Set("?CAT2:SUPPLIERID", "S1")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?ALC:TRNO")), "");
            EXPECT_EQ(Trimmed(w.Value("?PMA:SCHNO_")), "0");
            EXPECT_EQ(Trimmed(w.Value("?ALC:TAMOUNT3")), "0.00");
            EXPECT_EQ(w.Text("?SAVE"), "Save");
        })
        .Press("?SAVE")
        .Press("?CANCEL");
    GlobalRequest = cb::bruma::ChangeRecord;
    EXPECT_TRUE(h_.Run([] { MT_Detail1(1); }));
    EXPECT_EQ(Rows("SELECT count(*) FROM RPPMTALLOCATION"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace cb::test
