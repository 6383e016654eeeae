// The receivables and payables windows of one partner, opened from the pick lists' buttons as
// a user opens them: each shows the highlighted partner's rows of what its name says, and
// none of another partner's.
#include "partners/partner_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lists/mt_list_customer.h"
#include "lists/mt_list_supplier.h"
#include "lists/partner_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/siblings/siblings.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

// Two partners with like transactions, schedules and orders are stored, and each partner window
// must show the expected rows of the one chosen. SetUp registers the windows under these entry
// names, and a list's button reaches its window through that registry, which also logs the call.
// CheckWindows opens the list anew for each button, reads the window it opens and compares the
// sorted rows. TearDown clears the same names, so an entry missing here would stay registered
// after the test. The last test calls one window directly, with the partner set in the record
// buffer.
const char* const kEntries[] = {"SIPRE:TCUSTSTATEMENT",   "SIPRE:TARADVANCE",
                                "SIPRE:TAR_OUTSTANDING",  "SIPRE:TM_SOHISTORY",
                                "SIPRE:TM_SOOUTSTANDING", "MORKA:TAP_OUTSTANDING",
                                "MORKA:TSUPPSTATEMENT",   "MORKA:TAPADVANCE",
                                "MORKA:TM_POHISTORY",     "MORKA:TM_POOUTSTANDING"};

// Per partner side: transactions of every kind (an invoice, an advance, a payment, and a type
// of the other side's advance code), schedules open and closed, orders open, delivered,
// closed and cancelled; and the same kinds for a second partner, which no window may show.
void AddPartnerRows(cb::db::Connection& db, const char* column, const char* mine, const char* other,
                    int receivable, const char* order_table) {
    using cb::testing::Sql;
    // "1" for receivables and "0" for payables. It serves both as the RP_ value and as the suffix
    // that keeps the type codes of the two sides apart, such as ADV1 and ADV0.
    const std::string side = std::to_string(receivable);
    const std::string c = column;
    // The advance codes are 34 for receivables and 32 for payables, and the OTH type has them
    // swapped while keeping this side's RP_. An advances window that went by RP_ alone would also
    // show OTH.
    Sql(db,
        "INSERT INTO RPTRTYPE (TrType, Description, TransCode, RP_, System_, Numbering) VALUES "
        "('ADV" +
            side + "', 'Advance', " + (receivable ? "34" : "32") + ", " + side +
            ", 1, '2'), "
            "('PAY" +
            side + "', 'Payment', " + (receivable ? "14" : "12") + ", " + side +
            ", 1, '2'), "
            "('OTH" +
            side + "', 'Other side advance', " + (receivable ? "32" : "34") + ", " + side +
            ", 1, '2')");
    // Incremented before each use, so receivables get numbers 1 to 8 and payables 101 to 108, four
    // for each partner.
    int sys = receivable ? 0 : 100;
    for (const char* partner : {mine, other}) {
        const std::string p = partner;
        for (const char* kind : {"INV", "ADV", "PAY", "OTH"}) {
            const std::string type = std::string(kind) == "INV" ? "" : kind + side;
            // The transaction number joins kind and partner, as in "ADV-A2", so a row that belongs
            // to the other partner shows up by name in the comparison.
            Sql(db,
                "INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo, TrType, TrDate, EntityID, " + c +
                    ", CurrencyID, Amount, NetAmt, Remarks) VALUES ('S', ?1, ?2, ?3, '2026-03-01', "
                    "'E1', ?4, "
                    "'IDR', 100, 100, 'r')",
                {std::int64_t{++sys}, std::string(kind) + "-" + p, type, p});
            // The two schedules add up to the invoice's 100. With one closed and one open, the
            // invoice must appear exactly once among the outstanding ones.
            if (std::string(kind) == "INV") {
                // Schedule 1 closed, schedule 2 open.
                Sql(db,
                    "INSERT INTO RPPMTSCH (SiteID, Sys, No_, DueDate, Amount, NetAmt, "
                    "PaymentCloseFlag) VALUES "
                    "('S', ?1, 1, '2026-04-01', 60, 60, 1), ('S', ?1, 2, '2026-05-01', 40, 40, 0)",
                    {std::int64_t{sys}});
            }
        }
        struct Order {
            const char* no;
            int delivered;
            int status;
        };
        // Of 100 ordered, OPEN has 30 delivered and is the only order still outstanding. Each of
        // the others misses on one point: DONE is fully delivered, SHUT has status 1 and VOID has
        // status 2.
        for (const Order& o : {Order{"OPEN", 30, 0}, Order{"DONE", 100, 0}, Order{"SHUT", 50, 1},
                               Order{"VOID", 0, 2}}) {
            // Table and column names cannot be bound as parameters, so they are joined into the
            // text; the partner and the order number are bound, which lets a code with a quote
            // through.
            Sql(db,
                std::string("INSERT INTO ") + order_table + " (SiteID, OrderNo, OrderDate, " + c +
                    ", CurrencyID, Amount, DeliveredAmt, Status_) VALUES ('S', ?1, '2026-03-02', "
                    "?2, 'IDR', "
                    "100, ?3, ?4)",
                {std::string(o.no) + "-" + p, p, std::int64_t{o.delivered},
                 std::int64_t{o.status}});
        }
    }
}

class PartnerWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::bruma::ResetGlobals();
        ARC7.Clear();
        APS4.Clear();
        GLO.CURRENTLOGIN = "ANN";
        GlobalRequest = 0;
        GlobalResponse = 0;
        cb::siblings::ClearSiblingCalls();
        // Needed before each test because TearDown sets the entries back to null.
        cb::partners::ProvidePartnerWindows();
    }
    void TearDown() override {
        for (const char* entry : kEntries) cb::siblings::ProvideWindow(entry, nullptr);
    }

    struct Case {
        const char* button;
        const char* window;
        int column;  // the list column that names each row
        // List these in ascending order: CheckWindows sorts what the window showed but compares it
        // with this list as it stands.
        Texts rows;  // its values, in any order
        const char* title;
    };
    // Opens `list`, highlights `row`, presses each case's button and reads its window.
    void CheckWindows(const std::function<void()>& list, const char* list_name, int row,
                      const char* partner, const char* name, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.window);
            // A new harness for each case keeps the scripts apart, since each pass queues steps
            // for the same list again.
            Harness h;
            // The partner window opens on the button press and must close before the list receives
            // its Exit.
            h.On(list_name).ChooseRow("?LIST", row).Press(c.button).Press("?EXIT");
            // Filled by the check while Run plays the script, so it can be read only after Run has
            // returned.
            Texts shown;
            h.On(c.window)
                .Check([&](const WindowView& w) {
                    EXPECT_EQ(w.Title(), c.title);
                    EXPECT_EQ(w.Value("?PARTNERID"), partner);
                    EXPECT_EQ(w.Value("?PARTNERNAME"), name);
                    // The partner windows are for viewing, so the three editing buttons must be
                    // hidden and not merely disabled.
                    EXPECT_TRUE(w.Hidden("?INSERT") && w.Hidden("?CHANGE") && w.Hidden("?DELETE"));
                    for (const auto& r : w.Rows("?LIST"))
                        shown.push_back(r.at(static_cast<std::size_t>(c.column)));
                })
                .Press("?EXIT");
            // Set again before each run, because the request is a global that the previous run may
            // have changed.
            GlobalRequest = cb::bruma::SelectRecord;
            ASSERT_TRUE(h.Run(list));
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, c.rows);
        }
    }

    cb::testing::TempDatabase db_;
};

TEST_F(PartnerWindows, CustomerButtonsOpenTheReceivablesWindowsOfTheHighlightedCustomer) {
    cb::testing::AddCustomerFixture(db_.db());
    AddPartnerRows(db_.db(), "CustID", "A2", "A1", 1, "SOHDR");
    // The starting partner differs from the highlighted one, so a button that passed on the old
    // buffer value would show A1's rows and fail.
    ARC7.CustID = "A1";  // the list opens on A1; the user highlights A2 (row 2)
    CheckWindows(
        MT_ListCustomer3, "MT_ListCustomer3", 2, "A2", "Customer A2",
        {{"?CUSTSTATEMENT",
          "TCUSTSTATEMENT",
          1,
          {"ADV-A2", "INV-A2", "OTH-A2", "PAY-A2"},
          "Customer Statement"},
         {"?ADVANCE", "TARADVANCE", 1, {"ADV-A2"}, "Customer Advances"},
         {"?OUTSTANDING", "TAR_OUTSTANDING", 0, {"INV-A2"}, "Outstanding Invoices"},
         {"?SALESHISTORY",
          "TM_SOHISTORY",
          0,
          {"DONE-A2", "OPEN-A2", "SHUT-A2", "VOID-A2"},
          "Sales History"},
         {"?OUTSTANDINGORDER", "TM_SOOUTSTANDING", 0, {"OPEN-A2"}, "Outstanding Sales Orders"}});
    // The log is cleared only in SetUp, so it holds the calls of the five runs in the order the
    // buttons were pressed, each with the partner passed.
    Texts calls;
    for (const auto& c : cb::siblings::SiblingCalls()) calls.push_back(c.entry + " " + c.partner);
    EXPECT_EQ(calls,
              (Texts{"SIPRE:TCUSTSTATEMENT A2", "SIPRE:TARADVANCE A2", "SIPRE:TAR_OUTSTANDING A2",
                     "SIPRE:TM_SOHISTORY A2", "SIPRE:TM_SOOUTSTANDING A2"}));
}

TEST_F(PartnerWindows, SupplierButtonsOpenThePayablesWindowsOfTheHighlightedSupplier) {
    cb::testing::AddSupplierFixture(db_.db());
    // The roles are reversed from the customer test: the list opens on the second partner and the
    // first row is chosen.
    AddPartnerRows(db_.db(), "SuppID", "P1", "P2", 0, "POHDR");
    APS4.SuppID = "P2";  // the list opens on P2; the user highlights P1 (row 1)
    CheckWindows(
        MT_ListSupplier3, "MT_ListSupplier3", 1, "P1", "Supplier P1",
        {{"?OUTSTANDING", "TAP_OUTSTANDING", 0, {"INV-P1"}, "Outstanding Invoices"},
         {"?SUPPSTATEMENT",
          "TSUPPSTATEMENT",
          1,
          {"ADV-P1", "INV-P1", "OTH-P1", "PAY-P1"},
          "Supplier Statement"},
         {"?ADVANCE", "TAPADVANCE", 1, {"ADV-P1"}, "Supplier Advances"},
         {"?PURCHISTORY",
          "TM_POHISTORY",
          0,
          {"DONE-P1", "OPEN-P1", "SHUT-P1", "VOID-P1"},
          "Purchase History"},
         {"?OUTSTANDINGORDER", "TM_POOUTSTANDING", 0, {"OPEN-P1"}, "Outstanding Purchase Orders"}});
}

// A partner whose name or code holds a quote is still only a value of the filter.
TEST_F(PartnerWindows, APartnerCodeWithAQuoteIsOnlyAValue) {
    cb::testing::AddCustomerFixture(db_.db());
    AddPartnerRows(db_.db(), "CustID", "Q'1", "A1", 1, "SOHDR");
    Harness h;
    Texts shown;
    // The window is opened without the list, so the partner comes from the ARC7 buffer set below.
    h.On("TM_SOHISTORY")
        .Check([&](const WindowView& w) {
            for (const auto& r : w.Rows("?LIST")) shown.push_back(r.at(0));
        })
        .Press("?EXIT");
    ARC7.CustID = "Q'1";
    ASSERT_TRUE(h.Run(cb::partners::TM_SOHISTORY));
    std::sort(shown.begin(), shown.end());
    // All four orders must come back whatever their status, which shows that the quote neither
    // broke the filter nor emptied its result.
    EXPECT_EQ(shown, (Texts{"DONE-Q'1", "OPEN-Q'1", "SHUT-Q'1", "VOID-Q'1"}));
}

}  // namespace
