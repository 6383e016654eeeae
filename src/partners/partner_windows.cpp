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

enum class Side { Customer, Supplier };

std::string PartnerOf(Side side) { return side == Side::Customer ? ARC7.CustID.str() : APS4.SuppID.str(); }
const char* PartnerColumn(Side side) { return side == Side::Customer ? "CustID" : "SuppID"; }

// Receivable or payable transactions of the partner; `advance_code` limits them to the types
// of that transaction code (0: every transaction).
void Transactions(const char* procedure, const char* module, Side side, int advance_code) {
    PartnerRows rows{procedure, module, RPTRANSHDR, "RPT", &Access::RPTRANSHDR, &Relate::RPTRANSHDR,
                     &RPTRANSHDR_Record::KEY1, "RPT:KEY1",
                     {"RPT:TrDate", "RPT:TRNo", "RPT:TrType", "RPT:CurrencyID", "RPT:Amount", "RPT:Remarks"},
                     {{"Date", "RPT:TrDate"}, {"No", "RPT:TRNo"}, {"Type", "RPT:TrType"}, {"Amount", "RPT:Amount"}},
                     PartnerColumn(side), PartnerOf(side), ""};
    if (advance_code != 0) {
        rows.rule = "RPT.\"TrType\" in (select TrType from DBA.RPTrType where RP_ = " +
                    std::to_string(side == Side::Customer ? 1 : 0) + " and TransCode = " +
                    std::to_string(advance_code) + ")";
    }
    ShowPartnerRows(rows);
}

// The partner's payment schedules with an amount still open.
void OpenSchedules(const char* procedure, const char* module, Side side) {
    ShowPartnerRows({procedure, module, VINVOICETOPAY, "VIN3", &Access::VINVOICETOPAY, &Relate::VINVOICETOPAY,
                     &VINVOICETOPAY_Record::PK, "VIN3:PK",
                     {"VIN3:TRNo", "VIN3:TRDate", "VIN3:DueDate", "VIN3:CurrencyID", "VIN3:Amount", "VIN3:AmtPaid",
                      "VIN3:Discrepancy"},
                     {{"No", "VIN3:TRNo"}, {"Due Date", "VIN3:DueDate"}, {"Outstanding", "VIN3:Discrepancy"}},
                     PartnerColumn(side), PartnerOf(side),
                     "VIN3.\"PaymentCloseFlag\" = 0 and VIN3.\"Discrepancy\" <> 0"});
}

// The partner's orders; `open_only`: those still open and not fully delivered.
template <class Record>
void Orders(const char* procedure, const char* module, Side side, bruma::TableRef table, const char* prefix,
            bruma::FileManager& file, bruma::RelationManager& relation, bool open_only) {
    const std::string p = prefix;
    ShowPartnerRows({procedure, module, table, p, &file, &relation, &Record::KEY1, p + ":KEY1",
                     {p + ":OrderNo", p + ":OrderDate", p + ":DeliveryDate", p + ":CurrencyID", p + ":Amount",
                      p + ":DeliveredAmt", p + ":Remarks"},
                     {{"Order No", p + ":OrderNo"}, {"Date", p + ":OrderDate"}, {"Delivery", p + ":DeliveryDate"}},
                     PartnerColumn(side), PartnerOf(side),
                     open_only ? p + ".\"Status_\" = 0 and " + p + ".\"DeliveredAmt\" < " + p + ".\"Amount\"" : ""});
}

}  // namespace

void TCUSTSTATEMENT() { Transactions("TCUSTSTATEMENT", "sipre$TCUSTSTATEMENT", Side::Customer, 0); }
void TARADVANCE() { Transactions("TARADVANCE", "sipre$TARADVANCE", Side::Customer, 34); }
void TAR_OUTSTANDING() { OpenSchedules("TAR_OUTSTANDING", "sipre$TAR_OUTSTANDING", Side::Customer); }
void TM_SOHISTORY() {
    Orders<SOHDR_Record>("TM_SOHISTORY", "sipre$TM_SOHISTORY", Side::Customer, SOHDR, "SOH", Access::SOHDR,
                         Relate::SOHDR, false);
}
void TM_SOOUTSTANDING() {
    Orders<SOHDR_Record>("TM_SOOUTSTANDING", "sipre$TM_SOOUTSTANDING", Side::Customer, SOHDR, "SOH", Access::SOHDR,
                         Relate::SOHDR, true);
}
void TAP_OUTSTANDING() { OpenSchedules("TAP_OUTSTANDING", "morka$TAP_OUTSTANDING", Side::Supplier); }
void TSUPPSTATEMENT() { Transactions("TSUPPSTATEMENT", "morka$TSUPPSTATEMENT", Side::Supplier, 0); }
void TAPADVANCE() { Transactions("TAPADVANCE", "morka$TAPADVANCE", Side::Supplier, 32); }
void TM_POHISTORY() {
    Orders<POHDR_Record>("TM_POHISTORY", "morka$TM_POHISTORY", Side::Supplier, POHDR, "POH", Access::POHDR,
                         Relate::POHDR, false);
}
void TM_POOUTSTANDING() {
    Orders<POHDR_Record>("TM_POOUTSTANDING", "morka$TM_POOUTSTANDING", Side::Supplier, POHDR, "POH", Access::POHDR,
                         Relate::POHDR, true);
}

void ProvidePartnerWindows() {
    const std::pair<const char*, siblings::PartnerWindow> windows[] = {
        {"SIPRE:TCUSTSTATEMENT", TCUSTSTATEMENT},   {"SIPRE:TARADVANCE", TARADVANCE},
        {"SIPRE:TAR_OUTSTANDING", TAR_OUTSTANDING}, {"SIPRE:TM_SOHISTORY", TM_SOHISTORY},
        {"SIPRE:TM_SOOUTSTANDING", TM_SOOUTSTANDING}, {"MORKA:TAP_OUTSTANDING", TAP_OUTSTANDING},
        {"MORKA:TSUPPSTATEMENT", TSUPPSTATEMENT},   {"MORKA:TAPADVANCE", TAPADVANCE},
        {"MORKA:TM_POHISTORY", TM_POHISTORY},       {"MORKA:TM_POOUTSTANDING", TM_POOUTSTANDING}};
    for (const auto& [entry, window] : windows) siblings::ProvideWindow(entry, window);
}

}  // namespace cb::partners
