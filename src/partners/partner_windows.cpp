// The ten partner windows as slot values of PartnerRowsList, and their hand-over to the
// sibling layer. The three kinds of list (transactions, open schedules, orders) are written
// once each and told apart by their table, their partner column and their rule.
#include "partners/partner_windows.h"

#include "partners/partner_rows_list.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/orders.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/siblings/siblings.h"

namespace cb::partners {

namespace {

// Each window function passes its names and a Side to one of three builders, which fills a
// PartnerRows and stays in ShowPartnerRows until the window closes. Side picks the filter's column
// and its value together, so the two cannot disagree. The partner comes from the shared ARC7 or
// APS4 buffer, which must hold the wanted row before the call.
enum class Side { Customer, Supplier };

// Returns a copy, so a buffer change while the window is open does not alter its filter.
std::string PartnerOf(Side side) {
    return side == Side::Customer ? ARC7.CustID.str() : APS4.SuppID.str();
}
const char* PartnerColumn(Side side) {
    return side == Side::Customer ? "CustID" : "SuppID";
}

// Receivable or payable transactions of the partner; `advance_code` limits them to the types
// of that transaction code (0: every transaction).
void Transactions(const char* procedure, const char* module, Side side, int advance_code) {
    // The braces fill PartnerRows by position, so their order must follow the struct; swapping two
    // strings would still compile. Customers and suppliers share the RPT table and differ here
    // only in the partner column.
    PartnerRows rows{
        procedure,
        module,
        "RPT",
        "RPT:KEY1",
        {"RPT:TrDate", "RPT:TRNo", "RPT:TrType", "RPT:CurrencyID", "RPT:Amount", "RPT:Remarks"},
        {{"Date", "RPT:TrDate"},
         {"No", "RPT:TRNo"},
         {"Type", "RPT:TrType"},
         {"Amount", "RPT:Amount"}},
        PartnerColumn(side),
        PartnerOf(side),
        ""};
    // With code 0 the rule stays empty and PartnerRowsList filters by partner alone.
    if (advance_code != 0) {
        // TARADVANCE (Customer, 34) gives RP_ = 1 and TransCode = 34; TAPADVANCE (Supplier, 32)
        // gives RP_ = 0 and TransCode = 32. Only integers are joined in, as the rule is not quoted
        // later.
        rows.rule = "RPT.\"TrType\" in (select TrType from DBA.RPTrType where RP_ = " +
                    std::to_string(side == Side::Customer ? 1 : 0) +
                    " and TransCode = " + std::to_string(advance_code) + ")";
    }
    ShowPartnerRows(rows);
}

// The partner's payment schedules with an amount still open.
void OpenSchedules(const char* procedure, const char* module, Side side) {
    // The test is <> 0, not > 0, so a negative Discrepancy is listed too, while a set
    // PaymentCloseFlag hides the row whatever its Discrepancy.
    ShowPartnerRows(
        {procedure,
         module,
         "VIN3",
         "VIN3:PK",
         {"VIN3:TRNo", "VIN3:TRDate", "VIN3:DueDate", "VIN3:CurrencyID", "VIN3:Amount",
          "VIN3:AmtPaid", "VIN3:Discrepancy"},
         {{"No", "VIN3:TRNo"}, {"Due Date", "VIN3:DueDate"}, {"Outstanding", "VIN3:Discrepancy"}},
         PartnerColumn(side),
         PartnerOf(side),
         "VIN3.\"PaymentCloseFlag\" = 0 and VIN3.\"Discrepancy\" <> 0"});
}

// The partner's orders; `open_only`: those still open and not fully delivered.
void Orders(const char* procedure, const char* module, Side side, const char* prefix,
            bool open_only) {
    const std::string p = prefix;
    // Fields use the colon form (SOH:OrderNo), the rule the SQL form (SOH."Amount"). The
    // comparison is strict: of an Amount of 100, a DeliveredAmt of 99 is listed and 100 is not.
    ShowPartnerRows(
        {procedure,
         module,
         p,
         p + ":KEY1",
         {p + ":OrderNo", p + ":OrderDate", p + ":DeliveryDate", p + ":CurrencyID", p + ":Amount",
          p + ":DeliveredAmt", p + ":Remarks"},
         {{"Order No", p + ":OrderNo"},
          {"Date", p + ":OrderDate"},
          {"Delivery", p + ":DeliveryDate"}},
         PartnerColumn(side),
         PartnerOf(side),
         open_only ? p + ".\"Status_\" = 0 and " + p + ".\"DeliveredAmt\" < " + p + ".\"Amount\""
                   : ""});
}

}  // namespace

void TCUSTSTATEMENT() {
    Transactions("TCUSTSTATEMENT", "sipre$TCUSTSTATEMENT", Side::Customer, 0);
}
void TARADVANCE() {
    Transactions("TARADVANCE", "sipre$TARADVANCE", Side::Customer, 34);
}
void TAR_OUTSTANDING() {
    OpenSchedules("TAR_OUTSTANDING", "sipre$TAR_OUTSTANDING", Side::Customer);
}
void TM_SOHISTORY() {
    Orders("TM_SOHISTORY", "sipre$TM_SOHISTORY", Side::Customer, "SOH", false);
}
void TM_SOOUTSTANDING() {
    Orders("TM_SOOUTSTANDING", "sipre$TM_SOOUTSTANDING", Side::Customer, "SOH", true);
}
void TAP_OUTSTANDING() {
    OpenSchedules("TAP_OUTSTANDING", "morka$TAP_OUTSTANDING", Side::Supplier);
}
void TSUPPSTATEMENT() {
    Transactions("TSUPPSTATEMENT", "morka$TSUPPSTATEMENT", Side::Supplier, 0);
}
void TAPADVANCE() {
    Transactions("TAPADVANCE", "morka$TAPADVANCE", Side::Supplier, 32);
}
void TM_POHISTORY() {
    Orders("TM_POHISTORY", "morka$TM_POHISTORY", Side::Supplier, "POH", false);
}
void TM_POOUTSTANDING() {
    Orders("TM_POOUTSTANDING", "morka$TM_POOUTSTANDING", Side::Supplier, "POH", true);
}

void ProvidePartnerWindows() {
    // Windows take no arguments, so plain function pointers suffice; the partner travels in the
    // record buffers. The part before the colon is the module's name in upper case, as in sipre$
    // and SIPRE.
    const std::pair<const char*, siblings::PartnerWindow> windows[] = {
        {"SIPRE:TCUSTSTATEMENT", TCUSTSTATEMENT},     {"SIPRE:TARADVANCE", TARADVANCE},
        {"SIPRE:TAR_OUTSTANDING", TAR_OUTSTANDING},   {"SIPRE:TM_SOHISTORY", TM_SOHISTORY},
        {"SIPRE:TM_SOOUTSTANDING", TM_SOOUTSTANDING}, {"MORKA:TAP_OUTSTANDING", TAP_OUTSTANDING},
        {"MORKA:TSUPPSTATEMENT", TSUPPSTATEMENT},     {"MORKA:TAPADVANCE", TAPADVANCE},
        {"MORKA:TM_POHISTORY", TM_POHISTORY},         {"MORKA:TM_POOUTSTANDING", TM_POOUTSTANDING}};
    for (const auto& [entry, window] : windows) siblings::ProvideWindow(entry, window);
}

}  // namespace cb::partners
