// The receipt line form's Payment Allocation tab driven as a user would: schedules chosen
// through the lookup, saved, changed and cleared in the entry group, an allocation deleted from
// the list, with the allocation rows and (in copy mode) the line after each.
#include <gtest/gtest.h>

#include "allocation/mt_allocation.h"
#include "common/header_forms.h"
#include "vouchers/allocation_store.h"
#include "vouchers/line_form_fixture.h"
#include "vouchers/mt_detail2.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class LineAllocationTab : public LineFormTest {
  public:
    void SetUp() override {
        LineFormTest::SetUp();
        cb::RegisterAllocationWindows();
        GLO.CACOPYALLOCATION = 0;
        Exec("INSERT INTO QYSETUP (ID, Column_5) VALUES (1, '2')");
        // Line 1: a customer line of 100 on the receivables list CUST.
        Exec(
            "UPDATE CATRDTL SET ListID = 'CUST', COAID = 201, CustomerID = 'C1', Amount = 100, "
            "AmountCA = 100, Amount1 = 100, Amount2 = 0.0067, XRRateAcc = 1, XRRateCA = 1, "
            "PeriodID = 1 WHERE CATRSys = 1 AND CA_DetSys = 1");
        // C1's invoice INV-1 with two schedules open: 60 and 50.
        Exec(
            "INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo, TrDate, PeriodID, EntityID, CustID, "
            "SuppID, CurrencyID, Amount, NetAmt) VALUES ('JKT', 1, 'INV-1', '2026-11-20', 1, "
            "'E1', 'C1', '', 'IDR', 110, 110)");
        Exec(
            "INSERT INTO RPPMTSCH (SiteID, Sys, No_, DueDate, Amount, NetAmt, PrincipalAmt, "
            "InterestAmt, PaymentCloseFlag) VALUES ('JKT', 1, 1, '2026-12-20', 60, 60, 60, 0, 0), "
            "('JKT', 1, 2, '2027-01-20', 50, 50, 50, 0, 0)");
    }
    void TearDown() override {
        for (const char* w :
             {"MT_Allocation", "MR_BookVoucherAllocation", "MT_PendingViewAllocation"})
            cb::RegisterListWindow(w, {});
        cb::vouchers::RegisterAllocationProcedures({}, {});
        LineFormTest::TearDown();
    }
    std::vector<std::string> Allocations() {
        return Rows(
            "SELECT SchNo_, CAST(Amount AS INTEGER), AllocationFlag FROM RPPMTALLOCATION WHERE "
            "CATRSys = 1 AND CA_DetSys = 1 ORDER BY No_");
    }
    std::string LineAmount() {
        const auto r = Rows(
            "SELECT CAST(Amount AS INTEGER), CAST(Amount1 AS INTEGER) FROM "
            "CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 1");
        return r.empty() ? "<none>" : r[0];
    }
    void Open() {
        LoadHeader();
        LoadLine(1);
        GlobalRequest = ChangeRecord;
        MT_Detail2();
    }
};

TEST_F(LineAllocationTab, SaveChangeClearAndDeleteWithoutCopyMode) {
    Harness h;
    // The lookup: schedule 1 (60 open) for a line with 100 unallocated.
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 1).Press("?SELECT");
    // After the first Save 40 is left: the lookup opens again, on schedule 2.
    h.On("MT_AllocationCustomer1")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 1u); })
        .ChooseRow("?LIST", 1)
        .Press("?SELECT");
    // After the change 10 is left: the lookup opens again, and is left.
    h.On("MT_AllocationCustomer1").Press("?EXIT");
    h.On("MT_Detail2")
        .ChooseTab("?SHEET2", 1)
        .Press("?CALLLOOKUP:2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?ALC:TRNO")), "INV-1");
            EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "60.00");
            EXPECT_EQ(w.Text("?SAVE"), "Save");
        })
        .Press("?SAVE")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(), std::vector<std::string>{"1|60|1"});
            // The proposal for schedule 2: what the line leaves, 40 of its 50.
            EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "40.00");
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "40.00");
        })
        // More than the maximum is set back to it.
        .Set("?ALC:TAMOUNT3", "45")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "40.00"); })
        .Press("?SAVE")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(), (std::vector<std::string>{"1|60|1", "2|40|1"}));
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "0.00");
            EXPECT_TRUE(w.Disabled("?SAVE"));
            EXPECT_TRUE(w.Disabled("?CAT2:AMOUNT"));
        })
        // The second allocation chosen from the list, changed to 30.
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?SAVE"), "Change");
            EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "40.00");
            EXPECT_TRUE(w.Enabled("?SAVE"));
        })
        // More than the schedule's open 10 plus its own 40 is set back.
        .Set("?ALC:TAMOUNT3", "55")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "40.00"); })
        .Set("?ALC:TAMOUNT3", "30")
        .Press("?SAVE")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(), (std::vector<std::string>{"1|60|1", "2|30|1"}));
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "10.00");
            EXPECT_EQ(w.Text("?SAVE"), "Save");
            EXPECT_EQ(Trim(w.Value("?ALC:TRNO")), "");
        })
        .Press("?CLEAR")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "0.00");
            EXPECT_TRUE(w.Enabled("?CALLLOOKUP:2"));
        })
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Answer(kButtonYes)
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(), std::vector<std::string>{"2|30|1"});
            EXPECT_EQ(Trim(w.Value("?LOC:TOTAL_ALOKASI")), "30.00");
        })
        .Press("?OK");
    ASSERT_TRUE(h.Run([this] { Open(); }));
    // Without copy mode the line keeps its amount.
    EXPECT_EQ(LineAmount(), "100|100");
}

// The customer accepted again empties the entry with its schedule: a Save that follows
// allocates nothing.
TEST_F(LineAllocationTab, ACustomerAcceptedEmptiesTheEntry) {
    Harness h;
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 1).Press("?SELECT");
    h.On("MT_Detail2")
        .ChooseTab("?SHEET2", 1)
        .Press("?CALLLOOKUP:2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?ALC:TRNO")), "INV-1");
            EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "60.00");
        })
        .Set("?CAT2:CUSTOMERID", "C1")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?ALC:TRNO")), "");
            EXPECT_EQ(Trim(w.Value("?PMA:SCHNO_")), "0");
            EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "0.00");
        })
        .Set("?ALC:TAMOUNT3", "10")
        .Press("?SAVE")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { Open(); }));
    EXPECT_TRUE(Allocations().empty());
}

TEST_F(LineAllocationTab, InCopyModeTheLineIsTheSumOfItsAllocations) {
    GLO.CACOPYALLOCATION = 1;
    Harness h;
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 1).Press("?SELECT");
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 1).Press("?SELECT");
    h.On("MT_Detail2")
        .ChooseTab("?SHEET2", 1)
        .Press("?CALLLOOKUP:2")
        .Press("?SAVE")
        .Check([this](const WindowView&) { EXPECT_EQ(LineAmount(), "60|60"); })
        .Press("?CALLLOOKUP:2")
        // Copy mode proposes the schedule's whole open amount, beyond the line's 40 left.
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?ALC:TAMOUNT3")), "50.00"); })
        .Press("?SAVE")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(), (std::vector<std::string>{"1|60|1", "2|50|1"}));
            EXPECT_EQ(LineAmount(), "110|110");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT")), "110.00");
        })
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Answer(kButtonYes)
        .Check([this](const WindowView&) { EXPECT_EQ(LineAmount(), "50|50"); })
        .Press("?OK");
    ASSERT_TRUE(h.Run([this] { Open(); }));
    EXPECT_EQ(LineAmount(), "50|50");
    EXPECT_EQ(Allocations(), std::vector<std::string>{"2|50|1"});
}

TEST_F(LineAllocationTab, ALockedVoucherRefusesSaveAndDelete) {
    Exec(
        "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, SchNo_, "
        "Amount) VALUES ('JKT', 1, 1, 0, 'JKT', 1, 1, 20)");
    Harness h;
    h.On("MT_Detail2")
        .ChooseTab("?SHEET2", 1)
        .Check([this](const WindowView&) {
            // Another station approves the voucher meanwhile.
            Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 1");
        })
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Answer(kButtonOk)  // " Cannot delete detail from approved transaction."
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { Open(); }));
    EXPECT_EQ(h.MessageTexts(),
              std::vector<std::string>{" Cannot delete detail from approved transaction."});
    EXPECT_EQ(Allocations(), std::vector<std::string>{"1|20|<null>"});
}

}  // namespace
}  // namespace cb::test
