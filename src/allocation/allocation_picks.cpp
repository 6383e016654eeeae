// The four invoice pick lists are one member of the select list template, told apart by their
// partner (customer or supplier) and their layout (plain, or with principal and interest); the
// filter is the allocation rules' (vouchers/allocation_rules.h), built once at opening.
#include "allocation/allocation_picks.h"

#include <string>
#include <vector>

#include "common/amount_picture.h"
#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/runtime/text.h"
#include "vouchers/allocation_rules.h"

namespace {

using cb::ClipCopy;
using cb::bruma::GetConfig;
using cb::templates::ListSlots;
namespace rules = cb::vouchers;

// The two enums together pick one of four lists. They decide the procedure name, the selected
// fields, the queue order and the filter, so a new value in either has to be handled in all four
// places.
enum class Partner { Customer, Supplier };
enum class Columns { Plain, PrincipalInterest };

// Reads a setting as a number through the same reader the amount format uses, with "0" as the
// fallback text.
std::int64_t ConfigNumber(const std::string& key) {
    return rules::FilterAmountFormat(GetConfig(key, "G", "G", "0"));
}

// The kind's key ("CA_FilterInvoiceDate" + kind), 0 for the kinds that read none.
std::int64_t KindKey(const std::string& key, const std::string& kind) {
    return rules::KindReadsDateKeys(kind) ? ConfigNumber(key + kind) : 0;
}

// The constructor lays out tables, fields and sort choices from the partner and layout.
// BuildFilter later turns the current line (CAT2) and voucher (CAT4) into the where clause, so
// both buffers must be filled before the window runs. Init then adjusts the columns once the
// window exists.
class InvoicePick : public cb::templates::SelectListWindow {
  public:
    InvoicePick(Partner partner, Columns layout, std::string entity, int sign)
        : SelectListWindow(ProcedureName(partner, layout),
                           "telbu$" + ProcedureName(partner, layout)),
          partner_(partner),
          layout_(layout),
          entity_(ClipCopy(entity).substr(0, 10)),
          sign_(sign) {
        // The partner's table is listed beside the schedules because BuildFilter looks the
        // partner's name up in it.
        OwnTables = {&Relate::VINVOICETOPAY,
                     partner == Partner::Customer ? &Relate::ARCUSTOMER : &Relate::APSUPPLIER};
        Slots.prefix = "VIN3";
        const std::string who = partner == Partner::Customer ? "VIN3:CustID" : "VIN3:SuppID";
        Slots.select_fields = {{"VIN3:SiteID", "VIN3:PK"},
                               {"VIN3:Sys"},
                               {"VIN3:No_"},
                               {"VIN3:EntityID"},
                               {"VIN3:TRDate"},
                               {"VIN3:TRNo", "VIN3:FK_to_ARCollectionDtl"},
                               {"VIN3:DueDate"},
                               {"VIN3:TRManualRef"},
                               {"VIN3:TRManualRef2"},
                               {who},
                               {"VIN3:CurrencyID"},
                               {"VIN3:NetAmt"},
                               {"VIN3:Amount"},
                               {"VIN3:AmtPaid"},
                               {"VIN3:Discrepancy"}};
        // QueueFields queues these same six fields under the same condition. Change both together.
        if (partner == Partner::Customer && layout == Columns::PrincipalInterest) {
            for (const char* f : {"VIN3:PrincipalAmt", "VIN3:PrincPaid", "VIN3:PrincDiscrepancy",
                                  "VIN3:InterestAmt", "VIN3:IntPaid", "VIN3:IntDiscrepancy"})
                Slots.select_fields.push_back({f});
        }
        for (const char* f : {"VIN3:OrderNo", "VIN3:ShipNo", "VIN3:TaxInvoiceNo", "VIN3:Remarks"})
            Slots.select_fields.push_back({f});
        // Partner and layout are read from the members here, which are already set because this
        // runs in the constructor body.
        Slots.queue_fields = QueueFields(who);
        // Three of the four lists get "Entity ID" put in front below, which moves each of these
        // choices down by one. "Date" stays first just for the customer list with principal and
        // interest.
        Slots.sort_choices = {{"Date", "VIN3:TRDate"},
                              {"Invoice No#", "VIN3:TRNo"},
                              {"Manual Ref.", "VIN3:TRManualRef"},
                              {"Duedate", "VIN3:DueDate"},
                              {"Invoice Amount", "VIN3:NetAmt"},
                              {"Schedule Amount", "VIN3:Amount"},
                              {"Paid", "VIN3:AmtPaid"},
                              {"Discrepancy", "VIN3:Discrepancy"},
                              {"Manual Ref2", "VIN3:TRManualRef2"}};
        // The customer list with principal and interest has no entity choice.
        if (!(partner == Partner::Customer && layout == Columns::PrincipalInterest))
            Slots.sort_choices.insert(Slots.sort_choices.begin(), {"Entity ID", "VIN3:EntityID"});
        FilterFields = {"VIN3:SiteID", "VIN3:Sys",        "VIN3:No_",
                        who,           "VIN3:CurrencyID", "VIN3:EntityID"};
    }

    // Static because the base class is constructed before partner_ and layout_ are set, so the
    // name has to come from the arguments. Supplier with the plain layout gives
    // "MT_AllocationSupplier1".
    static std::string ProcedureName(Partner partner, Columns layout) {
        return std::string(partner == Partner::Customer ? "MT_AllocationCustomer"
                                                        : "MT_AllocationSupplier") +
               (layout == Columns::Plain ? "1" : "2");
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        SelectListWindow::BindLocals(b);
        // BuildFilter supplies the value of this local.
        b.Bind("LOC:PartnerName", partner_name_, 50);
    }

    void BuildFilter(ListSlots& slots) override {
        const bool customer = partner_ == Partner::Customer;
        const std::string kind = ClipCopy(CAT4.DocType.str());
        // The partner's name: blank when the partner is not found.
        if (customer) {
            // The lookup goes through the shared record buffer: the key is put in first, and a
            // return of 0 means the row was found. Whatever customer the buffer held before is
            // overwritten.
            ARC7.CustID = CAT2.CustomerID.str();
            partner_name_ = Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0
                                ? ClipCopy(ARC7.CustName.str())
                                : "";
        } else {
            APS4.SuppID = CAT2.SupplierID.str();
            partner_name_ = Access::APSUPPLIER.GetByKey(APSUPPLIER_Record::KEY1) == 0
                                ? ClipCopy(APS4.SuppName.str())
                                : "";
        }
        rules::PickFilter f;
        f.customer_list = customer;
        f.partner = ClipCopy(customer ? CAT2.CustomerID.str() : CAT2.SupplierID.str());
        f.currency = ClipCopy(CAT2.CurrencyID.str());
        f.entity = entity_;
        // The sign narrows the plain lists alone; the layout with principal and interest hands the
        // rules 0 whatever the constructor was given.
        f.sign = layout_ == Columns::Plain ? sign_ : 0;
        // An empty setting is passed as no value at all, so the rules can tell "not set" from a
        // format of 0. This is why ConfigNumber, with its "0" fallback, is not used here.
        const std::string format = GetConfig("CA_AmtFormat", "G", "G", "");
        f.amount_format =
            rules::FilterAmountFormat(format.empty() ? std::nullopt : std::optional(format));
        // Both settings are read for the voucher's own kind. A kind without date keys passes 0 for
        // both, and the last argument tells the rules which layout is asking.
        f.date_limit = rules::DateLimitOf(KindKey("CA_FilterInvoiceDate", kind),
                                          KindKey("CA_FilterTrDateDueDate", kind),
                                          layout_ == Columns::PrincipalInterest);
        f.voucher_date = CAT4.TrDate;
        slots.where_clause = rules::PickListFilter(f);
    }

    // Works by column number, so the numbers below must follow the order in QueueFields. Unwanted
    // columns get width 0 instead of being removed, which keeps the numbers of the columns after
    // them unchanged.
    void OwnSetupColumns() {
        cb::Window& w = *window();
        const auto list = Control("?LIST");
        const std::string picture = cb::AmountPicture();
        for (int column : AmountColumns()) w.SetColumnPicture(list, column, picture);
        // Any value other than 1 hides the column.
        if (ConfigNumber("CA_ShowRemarksINPayment") != 1)
            w.SetColumnWidth(list, RemarksColumn(), 0);
        if (ConfigNumber("CA_ShowTaxInvoiceNoPayment") != 1) w.SetColumnWidth(list, TaxColumn(), 0);
    }

    // The base class goes first because the columns can be changed only on an existing window. A
    // failing start is returned as it is, with no column touched.
    int Init() override {
        const int rv = SelectListWindow::Init();
        if (rv == 0 && window() != nullptr) OwnSetupColumns();
        return rv;
    }

  private:
    bool Pi() const { return layout_ == Columns::PrincipalInterest; }
    // Positions of NetAmt, Amount, AmtPaid and Discrepancy as QueueFields numbers them. The plain
    // list has eight fields before NetAmt, hence 9 to 12; the other layout also shows No_, which
    // shifts them to 10 to 13.
    std::vector<int> AmountColumns() const {
        if (Pi()) return {10, 11, 12, 13};
        return {9, 10, 11, 12};
    }
    // TaxInvoiceNo follows four fields in the plain list and five in the other, and Remarks comes
    // right after it.
    int TaxColumn() const { return Pi() ? 6 : 5; }
    int RemarksColumn() const { return Pi() ? 7 : 6; }

    std::vector<ListSlots::QueueField> QueueFields(const std::string& who) const {
        std::vector<ListSlots::QueueField> q;
        // The number is the queue's size before the append plus one, so the first field gets 1 and
        // the rest count up without gaps.
        auto add = [&](const char* f) { q.push_back({static_cast<int>(q.size()) + 1, f}); };
        if (!Pi()) {
            for (const char* f :
                 {"VIN3:EntityID", "VIN3:TRDate", "VIN3:TRNo", "VIN3:TRManualRef",
                  "VIN3:TaxInvoiceNo", "VIN3:Remarks", "VIN3:DueDate", "VIN3:CurrencyID",
                  "VIN3:NetAmt", "VIN3:Amount", "VIN3:AmtPaid", "VIN3:Discrepancy"})
                add(f);
        } else {
            // The two partners order the first four fields differently, but both have four, so the
            // columns after them carry the same numbers in both lists.
            const bool customer = partner_ == Partner::Customer;
            for (const char* f : customer ? std::vector<const char*>{"VIN3:EntityID", "VIN3:TRNo",
                                                                     "VIN3:No_", "VIN3:TRDate"}
                                          : std::vector<const char*>{"VIN3:EntityID", "VIN3:TRDate",
                                                                     "VIN3:TRNo", "VIN3:No_"})
                add(f);
            for (const char* f : {"VIN3:TRManualRef", "VIN3:TaxInvoiceNo", "VIN3:Remarks",
                                  "VIN3:DueDate", "VIN3:CurrencyID", "VIN3:NetAmt", "VIN3:Amount",
                                  "VIN3:AmtPaid", "VIN3:Discrepancy"})
                add(f);
            // These go after Discrepancy so that the fixed column numbers above stay valid.
            if (customer) {
                for (const char* f :
                     {"VIN3:PrincipalAmt", "VIN3:PrincPaid", "VIN3:PrincDiscrepancy",
                      "VIN3:InterestAmt", "VIN3:IntPaid", "VIN3:IntDiscrepancy"})
                    add(f);
            }
        }
        // Their numbers depend on what came before: OrderNo is 13 in the plain lists, 14 for the
        // supplier and 20 for the customer with principal and interest.
        for (const char* f : {"VIN3:OrderNo", "VIN3:ShipNo", "VIN3:TRManualRef2"}) add(f);
        // Fields added with 0 take no number in the column count; they travel in the queue beside
        // the numbered ones.
        q.push_back({0, "VIN3:SiteID"});
        q.push_back({0, "VIN3:Sys"});
        // With principal and interest No_ is already queued as a numbered column, so adding it
        // here would queue it twice.
        if (!Pi()) q.push_back({0, "VIN3:No_"});
        q.push_back({0, who});
        return q;
    }

    Partner partner_;
    Columns layout_;
    std::string entity_;
    int sign_;
    std::string partner_name_;
};

// A list run to its end; a completed choice leaves the whole schedule row in the buffer (the
// forms read its period, dates and parts, which the list does not select).
void RunPick(Partner partner, Columns layout, const std::string& entity, int sign) {
    // The table stays open past the window because the chosen schedule is read again afterwards.
    Relate::VINVOICETOPAY.OpenTable();
    {
        // The inner block destroys the window before the reread and before the table is closed.
        InvoicePick window(partner, layout, entity, sign);
        window.Procedure();
    }
    // The reread uses the primary key left in the buffer by the choice. A list that was not
    // completed skips it and keeps its response.
    if (GlobalResponse == cb::bruma::RequestCompleted &&
        Access::VINVOICETOPAY.GetByKey(VINVOICETOPAY_Record::PK) != 0)
        GlobalResponse = cb::bruma::RequestCancelled;  // the schedule is gone meanwhile
    Relate::VINVOICETOPAY.CloseTable();
}

// The entity of the line's account, "" when the account is missing.
std::string LineEntity() {
    // Overwrites the GLC7 buffer. The entity is copied after the table is closed, so this relies
    // on the buffer keeping its contents.
    Relate::GLCOA.OpenTable();
    GLC7.COAID = CAT2.COAID;
    const bool found = Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0;
    Relate::GLCOA.CloseTable();
    return found ? ClipCopy(GLC7.EntityID.str()) : "";
}

}  // namespace

void MT_AllocationCustomer1(const std::string& entity, int sign) {
    RunPick(Partner::Customer, Columns::Plain, entity, sign);
}
void MT_AllocationSupplier1(const std::string& entity, int sign) {
    RunPick(Partner::Supplier, Columns::Plain, entity, sign);
}
// The sign is 0 because this layout does not filter by it.
void MT_AllocationCustomer2(const std::string& entity) {
    RunPick(Partner::Customer, Columns::PrincipalInterest, entity, 0);
}
void MT_AllocationSupplier2(const std::string& entity) {
    RunPick(Partner::Supplier, Columns::PrincipalInterest, entity, 0);
}

// Offers the customer's schedules, then the supplier's if still needed. With both partners and the
// customer list cancelled, the supplier list opens and its response is the one returned. With
// neither partner no list opens, and GlobalResponse is not set here.
void MT_CHOOSETYPEALLOCATION1() {
    const std::string entity = LineEntity();
    const int sign = cb::vouchers::LineAmountSign(CAT2.Amount);
    // Kept because the first list may change GlobalRequest; the second must start with the request
    // the caller made.
    const int request = GlobalRequest;
    const bool customer = !ClipCopy(CAT2.CustomerID.str()).empty();
    const bool supplier = !ClipCopy(CAT2.SupplierID.str()).empty();
    if (customer) MT_AllocationCustomer1(entity, sign);
    // A line with both partners offers the supplier's schedules only when no customer schedule
    // was chosen, so a choice made is the one the caller gets.
    if (supplier && !(customer && GlobalResponse == cb::bruma::RequestCompleted)) {
        GlobalRequest = request;
        MT_AllocationSupplier1(entity, sign);
    }
}

// Here the customer takes precedence outright: a line with both partners gets the customer list
// alone, even when it is cancelled. A supplier line opens the plain supplier list with sign 0, so
// the sign of the line's amount is not passed on.
void MT_CHOOSETYPEALLOCATION2() {
    const std::string entity = LineEntity();
    if (!ClipCopy(CAT2.CustomerID.str()).empty())
        MT_AllocationCustomer2(entity);
    else if (!ClipCopy(CAT2.SupplierID.str()).empty())
        MT_AllocationSupplier1(entity, 0);
}
