// The Invoices Paid list, its forms and pick lists driven through the headless display as a
// user would, over the demo company's cash receipts: an allocation added, changed and deleted
// with the rows and the line after each (in copy mode the line follows its allocations only
// after a completed change), a locked voucher refusing, two stations taking one schedule's
// last open amount, both suite setups' forms, and the receipt form's Payment Allocation button.
#include <gtest/gtest.h>

#include "allocation/allocation_forms.h"
#include "allocation/allocation_picks.h"
#include "allocation/mt_allocation.h"
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/message.h"
#include "vouchers/mt_cash_in_form.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

// Strips spaces only, at both ends. A value of nothing but spaces comes back empty: the first
// erase clears it, and npos + 1 wraps to 0 for the second.
std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Each test queues its scripts on a Harness first and then starts one window procedure with Run.
// Windows opened from inside that procedure take their scripts by name, and several scripts for
// the same window serve its openings in the order they were queued. The voucher reaches the
// windows through the global record buffers, so Load comes before Run.
class AllocationWindows : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_Allocation", "CLERK", 0xF).ok());
        ASSERT_TRUE(cb::access::Login("CLERK", "clerk-pw") == cb::access::LoginResult::Accepted);
        cb::RegisterAllocationWindows();
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // Copy mode is off unless a test turns it on. The tests that do so set it before the list
        // is opened.
        GLO.CACOPYALLOCATION = 0;
        // Voucher 1 (new) gets a customer line of 12,000,000 on the receivables list; C001 has
        // INV-0001 (10,000,000 and 5,000,000), INV-0006 (3,300,000) and INV-0008 (6,000,000)
        // open in IDR, and a USD invoice the line's currency keeps out.
        Exec(
            "UPDATE CATRDTL SET ListID = 'AR', COAID = 1201, CustomerID = 'C001', Amount = "
            "12000000, AmountCA = 12000000, Amount1 = 12000000, Amount2 = 750, XRRateAcc = 1, "
            "XRRateCA = 1 WHERE SiteID = 'JKT' AND CATRSys = 1");
        // The header's rate ties Amount2 to the line's amount: 12,000,000 / 16,000 = 750. The copy
        // mode test relies on the same rate for its new values.
        Exec("UPDATE CATRHDR SET XRStdRate = 16000 WHERE SiteID = 'JKT' AND CATRSys = 1");
        // With '2' the list works with MT_AllocationCustomer1 and MT_Allocation1Form. The test for
        // principal and interest sets '1' and gets the other pair.
        Exec("UPDATE QYSETUP SET Column_5 = '2'");
    }
    void TearDown() override {
        // The windows were registered through free functions and not on the fixture, so empty
        // handlers replace them here before the base class takes down the rest.
        for (const char* w :
             {"MT_Allocation", "MR_BookVoucherAllocation", "MT_PendingViewAllocation"})
            cb::RegisterListWindow(w, {});
        cb::RegisterHeaderForm("MT_CashInForm", {});
        VoucherListTest::TearDown();
    }
    // The voucher and its first line into the buffers, as a header form leaves them.
    void Load(int sys) {
        // The tables are open only for the two reads. What the tests need afterwards is the
        // content of CAT4 and CAT2, which stays in the buffers once the tables are closed. The
        // ASSERT macros return from the function they stand in, so this helper has to return void.
        Relate::CATRHDR.OpenTable();
        Relate::CATRDTL.OpenTable();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        // All three parts of the line's key are set before the read, because GetByKey finds the
        // record from the buffer's own fields. The line is always number 1.
        CAT2.SiteID = "JKT";
        CAT2.CATRSys = sys;
        CAT2.CA_DetSys = 1;
        ASSERT_EQ(Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1), 0);
        Relate::CATRDTL.CloseTable();
        Relate::CATRHDR.CloseTable();
    }
    // Turns each result row into one string with its values joined by '|', so that a whole result
    // can be compared with a list of literals. A failed query fails the test here with its SQL and
    // message.
    std::vector<std::string> Rows(const std::string& sql) {
        cb::db::Rows rows;
        const cb::db::Status status = db_.db().Query(sql, {}, rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (const auto& v : r) {
                if (!line.empty()) line += "|";
                if (const auto* s = std::get_if<std::string>(&v))
                    line += *s;
                else if (const auto* i = std::get_if<std::int64_t>(&v))
                    line += std::to_string(*i);
                else if (const auto* d = std::get_if<double>(&v))
                    line += std::to_string(static_cast<long long>(*d));
                else
                    line += "<null>";
            }
            out.push_back(line);
        }
        return out;
    }
    // Gives one "No_|invoice|schedule|amount" string for each allocation of the voucher, in No_
    // order. The filter is on the voucher alone, so allocations of any of its lines would appear.
    std::vector<std::string> Allocations(int sys = 1) {
        return Rows(
            "SELECT a.No_, t.TRNo, a.SchNo_, a.Amount FROM RPPMTALLOCATION a JOIN RPTRANSHDR t ON "
            "t.SiteID = a.SchSiteID AND t.Sys = a.SchSys WHERE a.CATRSys = " +
            std::to_string(sys) + " ORDER BY a.No_");
    }
    // Reads what the schedule still has open from the view, as text, so a fully allocated schedule
    // compares equal to "0".
    std::string Open(const char* invoice, int schedule) {
        return One("SELECT Discrepancy FROM VINVOICETOPAY WHERE TRNo = '" + std::string(invoice) +
                   "' AND No_ = " + std::to_string(schedule));
    }
    std::string LineAmounts(int sys = 1) {
        const auto r = Rows(
            "SELECT Amount, AmountCA, Amount1, Amount2 FROM CATRDTL WHERE SiteID = 'JKT' AND "
            "CATRSys = " +
            std::to_string(sys) + " AND CA_DetSys = 1");
        // A missing line gives a text that no expected amount can match, and r[0] is not touched
        // on an empty result.
        return r.empty() ? "<none>" : r[0];
    }
    // A new allocation through the list's Insert: the pick list's row `row` chosen, `amount`
    // typed unless empty, OK.
    void ScriptInsert(Harness& h, int row, const std::string& amount) {
        // This only queues the scripts of the two nested windows. The list's own script still has
        // to press ?INSERT once for each call, and the calls must come in the order of those
        // presses.
        h.On("MT_AllocationCustomer1").ChooseRow("?LIST", row).Press("?SELECT");
        Script form = h.On("MT_Allocation1Form");
        if (!amount.empty()) form.Set("?PMA:AMOUNT", amount);
        form.Press("?OK");
    }
};

TEST_F(AllocationWindows, AddedChangedAndDeletedWithTheRowsAndTheOpenAmountsAfterEach) {
    Load(1);
    Harness h;
    // The pick list: C001's IDR schedules with something open; the USD one stays out.
    h.On("MT_AllocationCustomer1")
        .Check([](const WindowView& w) {
            std::vector<std::string> invoices;
            // The invoice number is the third column of this pick list. INV-0001 is expected twice
            // because each open schedule has its own row.
            for (const auto& r : w.Rows("?LIST")) invoices.push_back(Trim(r.at(2)));
            EXPECT_EQ(invoices,
                      (std::vector<std::string>{"INV-0001", "INV-0001", "INV-0006", "INV-0008"}));
        })
        .ChooseRow("?LIST", 1)
        .Press("?SELECT");
    // The proposal: the schedule's open 10,000,000, within the line's 12,000,000.
    h.On("MT_Allocation1Form")
        .Check([](const WindowView& w) {
            // The limit is the smaller of the schedule's open amount and what the line has left:
            // here 10,000,000 against 12,000,000.
            EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "10,000,000.00");
            EXPECT_EQ(Trim(w.Value("?LOC:INVOICE")), "INV-0001");
            EXPECT_TRUE(w.Enabled("?OK"));
        })
        .Press("?OK");
    // The second schedule of INV-0001: the proposal is what the line leaves, 2,000,000.
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 1).Press("?SELECT");
    // Row 1 is now schedule 2, since schedule 1 has nothing open after the first insert and has
    // left the pick list. Its open 5,000,000 is more than the line's remaining 12,000,000 -
    // 10,000,000, so the line sets the limit. The typed 4,000,000 would fit the schedule but not
    // the line.
    h.On("MT_Allocation1Form")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "2,000,000.00"); })
        // More than the limit is set back to it.
        .Set("?PMA:AMOUNT", "4000000")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "2,000,000.00"); })
        .Press("?OK");
    // The third opening of the form comes from ?CHANGE, which is why no pick list is scripted
    // before it. An existing allocation keeps its schedule: number and lookup are disabled and
    // only the amount can be edited.
    h.On("MT_Allocation1Form")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?PMA:SCHNO_"));
            EXPECT_TRUE(w.Disabled("?CALLLOOKUP"));
        })
        .Set("?PMA:AMOUNT", "8000000")
        .Press("?OK");
    // The list's script drives the ones above. Each ?INSERT or ?CHANGE runs the nested windows to
    // their end, and the Check after it sees the stored rows and the refreshed totals.
    h.On("MT_Allocation")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?LOC:TOTAL_ALOKASI")), "0.00");
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "12,000,000.00");
            EXPECT_TRUE(w.Rows("?LIST").empty());
        })
        .Press("?INSERT")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(), std::vector<std::string>{"1|INV-0001|1|10000000"});
            EXPECT_EQ(Open("INV-0001", 1), "0");
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "2,000,000.00");
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
        })
        .Press("?INSERT")
        .Check([this](const WindowView&) {
            EXPECT_EQ(Allocations(),
                      (std::vector<std::string>{"1|INV-0001|1|10000000", "2|INV-0001|2|2000000"}));
            // The schedule had 5,000,000 open and 2,000,000 of it is now taken.
            EXPECT_EQ(Open("INV-0001", 2), "3000000");
        })
        .ChooseRow("?LIST", 1)
        .Press("?CHANGE")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Allocations(),
                      (std::vector<std::string>{"1|INV-0001|1|8000000", "2|INV-0001|2|2000000"}));
            // Lowering the allocation from 10,000,000 to 8,000,000 gives 2,000,000 back to the
            // schedule. The total becomes 8,000,000 + 2,000,000.
            EXPECT_EQ(Open("INV-0001", 1), "2000000");
            EXPECT_EQ(Trim(w.Value("?LOC:TOTAL_ALOKASI")), "10,000,000.00");
        })
        .ChooseRow("?LIST", 2)
        .Press("?DELETE")
        .Answer(kButtonNo)  // "Are you sure ...": the row stays
        .Check([this](const WindowView&) { EXPECT_EQ(Allocations().size(), 2u); })
        .Press("?DELETE")
        .Answer(kButtonYes)
        .Check([this](const WindowView& w) {
            // The delete returns the whole 5,000,000 to schedule 2, and the line has 12,000,000 -
            // 8,000,000 left. The remaining allocation keeps its number.
            EXPECT_EQ(Allocations(), std::vector<std::string>{"1|INV-0001|1|8000000"});
            EXPECT_EQ(Open("INV-0001", 2), "5000000");
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), "4,000,000.00");
        })
        .Press("?EXIT");
    // Nothing above has run yet: the queued scripts play while the list is open inside this call.
    ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
    // Without copy mode the line keeps its amounts.
    EXPECT_EQ(LineAmounts(), "12000000|12000000|12000000|750");
}

TEST_F(AllocationWindows, InCopyModeTheLineFollowsOnlyCompletedChanges) {
    GLO.CACOPYALLOCATION = 1;
    Load(1);
    {
        // Opening and closing, and a cancelled form, never zero the line.
        Harness h;
        // Row 3 is INV-0006. The form is left by Cancel, so ?INSERT comes back to the list without
        // a completed change and the line must stay as it was.
        h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 3).Press("?SELECT");
        h.On("MT_Allocation1Form").Press("?Cancel");
        // The unallocated amount is hidden in copy mode, where the line's amount is made to follow
        // the allocations.
        h.On("MT_Allocation")
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?LOC:DISCREPANCYALLOCATION")); })
            .Press("?INSERT")
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
        EXPECT_EQ(LineAmounts(), "12000000|12000000|12000000|750");
        EXPECT_TRUE(Allocations().empty());
    }
    Harness h;
    // Copy mode proposes the whole open amount, beyond the line's amount.
    ScriptInsert(h, 1, "");
    // Row 2 is counted after the first insert: schedule 1 of INV-0001 is gone by then, leaving its
    // schedule 2 in row 1 and INV-0006 in row 2.
    ScriptInsert(h, 2, "");  // INV-0006, its 3,300,000
    h.On("MT_Allocation")
        .Press("?INSERT")
        .Check([this](const WindowView&) {
            EXPECT_EQ(LineAmounts(), "10000000|10000000|10000000|625");
        })
        .Press("?INSERT")
        .Check([this](const WindowView&) {
            EXPECT_EQ(Allocations().size(), 2u);
            // The line is the sum of its allocations, 10,000,000 + 3,300,000. Amount2 is
            // 13,300,000 / 16,000 = 831.25, shown without its decimals by Rows.
            EXPECT_EQ(LineAmounts(), "13300000|13300000|13300000|831");
        })
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Answer(kButtonYes)
        .Check(
            [this](const WindowView&) { EXPECT_EQ(LineAmounts(), "3300000|3300000|3300000|206"); })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
    // Amount2 keeps four decimals: 3,300,000 / 16,000.
    EXPECT_EQ(Rows("SELECT Amount2 * 10000 FROM CATRDTL WHERE CATRSys = 1"),
              std::vector<std::string>{"2062500"});
}

TEST_F(AllocationWindows, ALockedVoucherKeepsItsAllocations) {
    // Voucher 3 is approved and pays INV-0002.
    Load(3);
    const std::vector<std::string> before = Allocations(3);
    // The voucher must have an allocation to begin with. Otherwise the comparisons below would
    // prove nothing, and before[0] would not exist.
    ASSERT_FALSE(before.empty());
    Harness h;
    // The form still opens from ?CHANGE, but for reading. The refused OK leaves it open, so the
    // script needs a ?Cancel to get out.
    h.On("MT_Allocation1Form")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.ReadOnly("?PMA:AMOUNT")); })
        .Press("?OK")
        .Answer(kButtonOk)  // "Cannot change detail from approved transaction."
        .Press("?Cancel");
    h.On("MT_Allocation")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
            EXPECT_TRUE(w.Enabled("?CHANGE"));
        })
        .ChooseRow("?LIST", 1)
        .Press("?CHANGE")
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
    EXPECT_EQ(h.MessageTexts(),
              std::vector<std::string>{"Cannot change detail from approved transaction."});
    EXPECT_EQ(Allocations(3), before);
    // A delete called for it anyway (by another window) is refused by the stored state.
    Load(3);
    // The form is called directly, without the list, so the test itself puts the allocation's key
    // into PMA. The number is the part of the stored row's text before the first '|'.
    Relate::RPPMTALLOCATION.OpenTable();
    PMA.SiteID = "JKT";
    PMA.CATRSys = 3;
    PMA.CA_DetSys = 1;
    PMA.No_ = std::stoi(before[0].substr(0, before[0].find('|')));
    Relate::RPPMTALLOCATION.CloseTable();
    Harness d;
    // The delete opens no form of its own, so its two message boxes are answered outside any
    // window: first the confirmation, then the refusal.
    d.Outside().Answer(kButtonYes).Answer(kButtonOk);
    GlobalRequest = cb::bruma::DeleteRecord;
    ASSERT_TRUE(d.Run([] { MT_Allocation1Form(Decimal()); }));
    // The response tells the caller that nothing was deleted, even though the user confirmed.
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(d.MessageTexts(),
              (std::vector<std::string>{"Are you sure you want to delete the highlighted record?",
                                        "Cannot delete detail from approved transaction."}));
    EXPECT_EQ(Allocations(3), before);
}

TEST_F(AllocationWindows, TwoStationsTakingTheLastOpenAmountOneIsRefused) {
    Load(1);
    Harness h;
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 3).Press("?SELECT");  // INV-0006
    // The Check runs between the form's proposal and its OK, so the other station's row arrives
    // when the form already holds 3,300,000 as open. OK has to compare with the stored state at
    // that moment, or the schedule would be allocated beyond its amount.
    h.On("MT_Allocation1Form")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "3,300,000.00");
            // Meanwhile another station allocates 1,000,000 of it from voucher 2's line.
            std::unique_ptr<cb::db::Connection> other = db_.OpenSecond();
            ASSERT_TRUE(other);
            ASSERT_TRUE(other
                            ->Exec("INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, "
                                   "SchSiteID, SchSys, SchNo_, Amount) VALUES ('JKT', 2, 1, 0, "
                                   "'JKT', 9, 1, 1000000)")
                            .ok());
        })
        .Press("?OK")
        .Answer(kButtonOk)  // "The amount is more than the schedule still has open."
        .Check([this](const WindowView&) { EXPECT_TRUE(Allocations().empty()); })
        .Set("?PMA:AMOUNT", "2300000")
        .Press("?OK");
    h.On("MT_Allocation").Press("?INSERT").Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
    EXPECT_EQ(h.MessageTexts(),
              std::vector<std::string>{"The amount is more than the schedule still has open."});
    // After the refusal the form stays open and takes what is really left, 3,300,000 - 1,000,000 =
    // 2,300,000. Only voucher 1's row is listed here, while the open amount of 0 counts both
    // stations.
    EXPECT_EQ(Allocations(), std::vector<std::string>{"1|INV-0006|1|2300000"});
    EXPECT_EQ(Open("INV-0006", 1), "0");
}

TEST_F(AllocationWindows, TheSuiteSetupChoosesTheFormWithPrincipalAndInterest) {
    Exec("UPDATE QYSETUP SET Column_5 = '1'");
    Exec("UPDATE CATRDTL SET Amount = 150 WHERE CATRSys = 1");
    // The schedule with Sys 9 belongs to INV-0006. Its 180 is more than the line's 150, so the
    // proposal has to divide the shortage between principal and interest.
    Exec("UPDATE RPPMTSCH SET Amount = 180, PrincipalAmt = 100, InterestAmt = 80 WHERE Sys = 9");
    Load(1);
    Harness h;
    h.On("MT_AllocationCustomer2")
        .Check([](const WindowView& w) {
            // The principal and interest columns of INV-0006.
            bool found = false;
            // In this pick list the invoice number is the second column, not the third. The flag
            // makes the test fail if no row matches, as the expectations inside the loop would
            // then never run.
            for (const auto& r : w.Rows("?LIST"))
                if (Trim(r.at(1)) == "INV-0006") {
                    found = true;
                    EXPECT_EQ(Trim(r.at(13)), "100.0000");
                    EXPECT_EQ(Trim(r.at(16)), "80.0000");
                }
            EXPECT_TRUE(found);
        })
        .ChooseRow("?LIST", 3)
        .Press("?SELECT");
    // Principal is filled first: 100 of the 150, leaving 50 of the 80 interest. The amount is the
    // sum of its parts, so a typed 120 goes back to 150, while interest lowered to 30 makes it
    // 130.
    h.On("MT_Allocation2Form")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?PMA:PRINCIPALAMT")), "100.00");
            EXPECT_EQ(Trim(w.Value("?PMA:INTERESTAMT")), "50.00");
            EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "150.00");
        })
        // A typed amount that differs from its parts is not taken.
        .Set("?PMA:AMOUNT", "120")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "150.00"); })
        .Set("?PMA:INTERESTAMT", "30")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "130.00"); })
        .Press("?OK");
    h.On("MT_Allocation").Press("?INSERT").Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
    EXPECT_EQ(Rows("SELECT Amount, PrincipalAmt, InterestAmt FROM RPPMTALLOCATION WHERE "
                   "CATRSys = 1"),
              std::vector<std::string>{"130|100|30"});
    // Principal and interest are kept open separately: 100 - 100 = 0 and 80 - 30 = 50.
    EXPECT_EQ(One("SELECT PrincDiscrepancy FROM VINVOICETOPAY WHERE TRNo = 'INV-0006'"), "0");
    EXPECT_EQ(One("SELECT IntDiscrepancy FROM VINVOICETOPAY WHERE TRNo = 'INV-0006'"), "50");
}

TEST_F(AllocationWindows, ASchedulesChecksRefuseWithTheirMessages) {
    // INV-0005 of C002 lies two periods back, whose closing rate is missing.
    Exec("UPDATE CATRDTL SET CustomerID = 'C002' WHERE CATRSys = 1");
    const cb::Date today = cb::Date::Today();
    // Periods are numbered by month, with January 2000 as 1, so subtracting 2 works across a
    // year's end: January 2025 is 301, and 299 is November 2024.
    const int period = (today.Year() - 2000) * 12 + today.Month();
    // The period is added only if it does not exist yet. The update after it clears the closing
    // rate in both cases.
    Exec("INSERT INTO QYPERIOD (PeriodID, Description) SELECT " + std::to_string(period - 2) +
         ", 'two back' WHERE NOT EXISTS (SELECT 1 FROM QYPERIOD WHERE PeriodID = " +
         std::to_string(period - 2) + ")");
    Exec("UPDATE QYPERIOD SET ClosingRateID = 0 WHERE PeriodID = " + std::to_string(period - 2));
    Load(1);
    Harness h;
    h.On("MT_AllocationCustomer1")
        .Check([](const WindowView& w) {
            // INV-0002 is paid by voucher 3, INV-0007 taken into a collection: neither is
            // listed.
            std::vector<std::string> invoices;
            for (const auto& r : w.Rows("?LIST")) invoices.push_back(Trim(r.at(2)));
            EXPECT_EQ(invoices, std::vector<std::string>{"INV-0005"});
        })
        .ChooseRow("?LIST", 1)
        .Press("?SELECT");
    // The message comes up as the chosen schedule is taken into the form, so it is answered before
    // the Check. The form then holds no amount and OK is disabled, leaving Cancel as the way out.
    h.On("MT_Allocation1Form")
        .Answer(kButtonOk)  // the closing rate's message
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_EQ(Trim(w.Value("?PMA:AMOUNT")), "0.00");
        })
        .Press("?Cancel");
    h.On("MT_Allocation").Press("?INSERT").Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MT_Allocation(); }));
    ASSERT_EQ(h.MessageTexts().size(), 1u);
    // rfind with position 0 tests only the start of the message, so any text after this sentence
    // does not matter.
    EXPECT_EQ(
        h.MessageTexts()[0].rfind(
            "Closing rate for period " + std::to_string(period - 2) + " is not available.", 0),
        0u);
    EXPECT_TRUE(Allocations().empty());
}

TEST_F(AllocationWindows, TheReceiptFormsButtonOpensInvoicesPaid) {
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCashReceipt", "CLERK", 0x7FF).ok());
    // The login is repeated after the receipt form's rights are granted, as SetUp had logged in
    // before they existed.
    ASSERT_TRUE(cb::access::Login("CLERK", "clerk-pw") == cb::access::LoginResult::Accepted);
    cb::RegisterCashReceiptForm();
    cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
    const cb::Date today = cb::Date::Today();
    GLO.CURRENTSITEID = "JKT";
    GLO.CURRENTENTITYID = One("SELECT min(EntityID) FROM QYENTITY");
    // This period is written as year and month, for example 2603 for March 2026, unlike the
    // running month number used for QYPERIOD above.
    GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
    GLO.CACOPYALLOCATION = 1;
    Harness h;
    ScriptInsert(h, 1, "");
    h.On("MT_Allocation").Press("?INSERT").Press("?EXIT");
    // The button opens the list from inside the receipt form, so the scripts queued above play in
    // the middle of this one. In copy mode the allocation of 10,000,000 replaces the line's
    // 12,000,000, and the form's line list must show it on return.
    h.On("MT_CashInForm")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?PMT_ALLOCATION")); })
        .Press("?PMT_ALLOCATION")
        .Check([](const WindowView& w) {
            // The line list shows the line's new amount.
            EXPECT_EQ(Trim(w.Rows("?LIST").at(0).at(6)), "10,000,000.00");
        })
        .Press("?CANCEL");
    // Only the voucher's key is put into the buffer here, with no Load before it.
    ASSERT_TRUE(h.Run([] {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = 1;
        GlobalRequest = 2;
        MT_CashInForm();
    }));
    // The allocation was stored by its own form, so leaving the receipt form with ?CANCEL does not
    // take it back.
    EXPECT_EQ(Allocations(), std::vector<std::string>{"1|INV-0001|1|10000000"});
}

}  // namespace
}  // namespace cb::test
