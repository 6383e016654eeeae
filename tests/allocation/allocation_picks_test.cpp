// The choosers and their pick lists over the demo company, as a table of lines: which list
// opens for which partner, and which schedules each offers (partner, currency, entity, sign,
// an open amount of 0.004 under each amount format, the collection, the date keys by kind).
#include "allocation/allocation_picks.h"

#include <gtest/gtest.h>

#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

// The procedures of the windows that opened, without their titles.
std::vector<std::string> Procedures(const std::vector<std::string>& opened) {
    std::vector<std::string> names;
    // An entry without " (" stays whole: find gives npos and substr then runs to the end.
    for (const std::string& o : opened) names.push_back(o.substr(0, o.find(" (")));
    return names;
}

std::string Trim(std::string s) {
    // For a text of blanks alone this erases everything. The next line then adds 1 to npos, which
    // wraps to 0, and erasing from 0 in an empty string is harmless.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class AllocationPicks : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        // INV-0001's first schedule has 0.004 left open.
        Exec(
            "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
            "SchNo_, Amount) VALUES ('JKT', 2, 1, 0, 'JKT', 1, 1, 9999999.996)");
        // A payable invoice of E02 and a customer's credit note.
        Exec(
            "INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo, TrDate, PeriodID, EntityID, CustID, "
            "SuppID, CurrencyID, Amount, NetAmt) VALUES ('JKT', 50, 'PINV-E2', '2026-01-01', 1, "
            "'E02', '', 'S001', 'IDR', 700, 700), ('JKT', 51, 'CN-C001', '2026-01-01', 1, 'E01', "
            "'C001', '', 'IDR', -400, -400)");
        // The credit note fell due ten days ago; every other schedule of C001 falls due later.
        const std::string due = "'" + cb::Date::Today().AddDays(-10).ToIso() + "'";
        // The due date is counted from today because the cases date their voucher today. The
        // credit note therefore stays within a due date limit on whatever day the tests run.
        Exec(
            "INSERT INTO RPPMTSCH (SiteID, Sys, No_, DueDate, Amount, NetAmt, PrincipalAmt, "
            "InterestAmt, PaymentCloseFlag) VALUES ('JKT', 50, 1, '2026-02-01', 700, 700, 700, 0, "
            "0), ('JKT', 51, 1, " +
            due + ", -400, -400, -400, 0, 0)");
    }
    // Deletes the key before inserting it, so a repeated call replaces the value instead of adding
    // a second row. Key and value go into the SQL as they are and must contain no quote.
    void Config(const std::string& key, const std::string& value) {
        Exec("DELETE FROM QYCONFIG WHERE ConfigKey = '" + key + "'");
        Exec("INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('" + key +
             "', 'G', 'G', '" + value + "')");
    }
};

// One row of the table: the voucher line the chooser starts from, the settings in force, and what
// must open and be offered.
struct PickCase {
    const char* what;
    // Goes into CAT4.DocType. The same digit ends the names of the date keys in config, so a row
    // that tests them must use matching digits.
    const char* kind;
    const char* customer;
    const char* supplier;
    const char* currency;
    // Parsed as a decimal. In the customer's plain list its sign selects the schedules: "-5"
    // leaves the credit note, "100" the invoices, "0" both.
    const char* amount;
    // Left empty, the case runs with no settings stored and so shows the defaults, such as amounts
    // rounded to two decimals.
    std::vector<std::pair<std::string, std::string>> config;
    int chooser;                        // 1 or 2
    // Empty means that no window may open.
    std::vector<std::string> windows;   // the lists that open, in order
    // One entry per schedule, not per invoice. With four decimals INV-0001 stands here twice,
    // because its first schedule's 0.004 survives beside its second schedule; with two decimals
    // 0.004 rounds to 0.00 and one entry remains.
    std::vector<std::string> invoices;  // the first list's rows (invoice numbers)
};

// Each case fills the global buffers, scripts a cancel in every window it expects, runs the
// chooser, and then compares both the rows of the first list and the windows that opened.
TEST_F(AllocationPicks, WhichListsOpenAndWhatTheyOffer) {
    const std::vector<PickCase> cases = {
        {"a customer line: C001's IDR schedules; the 0.004 rounds away",
         "1",
         "C001",
         "",
         "IDR",
         "100",
         {},
         1,
         {"MT_AllocationCustomer1"},
         {"INV-0001", "INV-0006", "INV-0008"}},
        {"four decimals keep the 0.004",
         "1",
         "C001",
         "",
         "IDR",
         "100",
         {{"CA_AmtFormat", "4"}},
         1,
         {"MT_AllocationCustomer1"},
         {"INV-0001", "INV-0001", "INV-0006", "INV-0008"}},
        {"another format offers nothing",
         "1",
         "C001",
         "",
         "IDR",
         "100",
         {{"CA_AmtFormat", "3"}},
         1,
         {"MT_AllocationCustomer1"},
         {}},
        {"a negative line: only the credit note",
         "1",
         "C001",
         "",
         "IDR",
         "-5",
         {},
         1,
         {"MT_AllocationCustomer1"},
         {"CN-C001"}},
        {"a zero line: both signs",
         "1",
         "C001",
         "",
         "IDR",
         "0",
         {},
         1,
         {"MT_AllocationCustomer1"},
         {"INV-0001", "INV-0006", "INV-0008", "CN-C001"}},
        {"the line's currency",
         "1",
         "C001",
         "",
         "USD",
         "100",
         {},
         1,
         {"MT_AllocationCustomer1"},
         {"INV-0004"}},
        {"the collection hides INV-0007",
         "1",
         "C002",
         "",
         "IDR",
         "100",
         {},
         1,
         {"MT_AllocationCustomer1"},
         {"INV-0005"}},
        {"kind 4: due dates after the voucher hidden",
         "4",
         "C001",
         "",
         "IDR",
         "0",
         {{"CA_FilterInvoiceDate4", "1"}, {"CA_FilterTrDateDueDate4", "2"}},
         1,
         {"MT_AllocationCustomer1"},
         {"CN-C001"}},
        {"kind 4 limiting invoice dates: every invoice is older",
         "4",
         "C001",
         "",
         "IDR",
         "0",
         {{"CA_FilterInvoiceDate4", "1"}, {"CA_FilterTrDateDueDate4", "1"}},
         1,
         {"MT_AllocationCustomer1"},
         {"INV-0001", "INV-0006", "INV-0008", "CN-C001"}},
        {"kind 4 with no date choice: no condition",
         "4",
         "C001",
         "",
         "IDR",
         "-1",
         {{"CA_FilterInvoiceDate4", "1"}, {"CA_FilterTrDateDueDate4", "0"}},
         1,
         {"MT_AllocationCustomer1"},
         {"CN-C001"}},
        {"kind 9 reads no date keys",
         "9",
         "C001",
         "",
         "IDR",
         "-1",
         {{"CA_FilterInvoiceDate9", "1"}, {"CA_FilterTrDateDueDate9", "2"}},
         1,
         {"MT_AllocationCustomer1"},
         {"CN-C001"}},
        {"a supplier line: the entity of the line's account only",
         "2",
         "",
         "S001",
         "IDR",
         "-1",
         {},
         1,
         {"MT_AllocationSupplier1"},
         {"PCN-0001"}},
        {"both partners, the customer's list cancelled: then the supplier's",
         "1",
         "C001",
         "S002",
         "IDR",
         "1",
         {},
         1,
         {"MT_AllocationCustomer1", "MT_AllocationSupplier1"},
         {"INV-0001", "INV-0006", "INV-0008"}},
        {"neither partner: nothing opens", "1", "", "", "IDR", "1", {}, 1, {}, {}},
        {"principal and interest: the customer's list, due dates only",
         "1",
         "C001",
         "",
         "IDR",
         "5",
         {{"CA_FilterInvoiceDate1", "1"}, {"CA_FilterTrDateDueDate1", "1"}},
         2,
         {"MT_AllocationCustomer2"},
         {"CN-C001"}},
        {"principal and interest, a supplier: the plain list without a sign",
         "2",
         "",
         "S002",
         "IDR",
         "-1",
         {},
         2,
         {"MT_AllocationSupplier1"},
         {"PINV-0002", "PINV-0002"}},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole table is emptied, not just the keys of this case, so that settings of an
        // earlier case cannot change the next one.
        Exec("DELETE FROM QYCONFIG");
        for (const auto& [key, value] : c.config) Config(key, value);
        // CAT4 and CAT2 are globals shared by all the cases; clearing them drops the values that
        // the previous case left in fields not set below.
        CAT4.Clear();
        CAT4.DocType = c.kind;
        CAT4.TrDate = cb::Date::Today();
        CAT2.Clear();
        // A supplier decides the account even when a customer is given too, so the case with both
        // partners runs on 1301.
        CAT2.COAID = c.supplier[0] != '\0' ? 1301 : 1201;  // E01's receivable and payable
        CAT2.CustomerID = c.customer;
        CAT2.SupplierID = c.supplier;
        CAT2.CurrencyID = c.currency;
        CAT2.Amount = cb::Decimal::Parse(c.amount);
        Harness h;
        for (std::size_t i = 0; i < c.windows.size(); ++i) {
            Script s = h.On(c.windows[i]);
            // Rows are compared for the first list alone. A second window is there to show that
            // cancelling the first one leads on to it.
            if (i == 0) {
                // The check runs later, inside h.Run, when this block has ended. It therefore
                // captures copies; a reference to want would dangle by then.
                const std::vector<std::string> want = c.invoices;
                // The customer's principal-and-interest list has the invoice number in cell 1,
                // counted from 0; the other lists used here have it in cell 2.
                const bool pi_customer = c.windows[i] == "MT_AllocationCustomer2";
                s.Check([want, pi_customer](const WindowView& w) {
                    std::vector<std::string> got;
                    for (const auto& r : w.Rows("?LIST"))
                        got.push_back(Trim(r.at(pi_customer ? 1 : 2)));
                    // Comparing whole vectors also fixes the order of the rows and the number of
                    // repeats.
                    EXPECT_EQ(got, want);
                });
            }
            // Leaves without choosing. With both partners this is what makes the supplier's list
            // open after the customer's.
            s.Press("?EXIT");
        }
        // Request and response are globals as well, so both are set before each run and no answer
        // from the previous case is carried over.
        GlobalRequest = cb::bruma::SelectRecord;
        GlobalResponse = 0;
        // A failed run ends the whole test, so later cases are not tried on top of a broken state.
        ASSERT_TRUE(h.Run([&] {
            if (c.chooser == 1)
                MT_CHOOSETYPEALLOCATION1();
            else
                MT_CHOOSETYPEALLOCATION2();
        }));
        // Catches a missing window, an extra one and a wrong order alike; for the case without
        // partners both sides are empty.
        EXPECT_EQ(Procedures(h.OpenedWindows()), c.windows);
    }
}

// A choice made in the customer's list is the caller's: the supplier's list does not open.
TEST_F(AllocationPicks, ACompletedCustomerChoiceReachesTheCaller) {
    CAT4.Clear();
    CAT4.DocType = "1";
    CAT2.Clear();
    CAT2.COAID = 1201;
    CAT2.CustomerID = "C001";
    // The supplier is filled in on purpose: without one, the supplier's list would stay closed
    // anyway and the test would prove nothing.
    CAT2.SupplierID = "S002";
    CAT2.CurrencyID = "IDR";
    CAT2.Amount = cb::Decimal::FromInt(1);
    Harness h;
    // Rows count from 1. A positive IDR line of C001 is offered INV-0001, INV-0006 and INV-0008,
    // so row 2 is INV-0006.
    h.On("MT_AllocationCustomer1").ChooseRow("?LIST", 2).Press("?SELECT");
    GlobalRequest = cb::bruma::SelectRecord;
    ASSERT_TRUE(h.Run([] { MT_CHOOSETYPEALLOCATION1(); }));
    // The caller tells a choice from a cancel by this response.
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCompleted);
    EXPECT_EQ(Procedures(h.OpenedWindows()), std::vector<std::string>{"MT_AllocationCustomer1"});
    // The whole row is in the buffer, its period and parts included.
    EXPECT_EQ(Trim(VIN3.TRNo.str()), "INV-0006");
    EXPECT_NE(VIN3.PeriodID, 0);
    // The open amount arrives whole; choosing does not cut it down to the line's amount of 1.
    EXPECT_EQ(VIN3.Discrepancy, cb::Decimal::FromInt(3'300'000));
}

}  // namespace
}  // namespace cb::test
