// The three Invoices Paid windows are one member of the SQL list template, told apart by what
// their buttons do: the list opens the form through MT_CHOOSEALLOCATION and, in allocation-copy
// mode, makes the line's amounts follow its allocations after every completed change; the book
// voucher's viewer opens the plain form under the same rights; the pending viewer changes
// nothing.
#include "allocation/mt_allocation.h"

#include <optional>
#include <string>

#include "allocation/allocation_forms.h"
#include "allocation/allocation_picks.h"
#include "common/amount_picture.h"
#include "common/header_forms.h"
#include "common/rights.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/allocation_rules.h"
#include "vouchers/allocation_store.h"

namespace {

using cb::ClipCopy;
using cb::Decimal;
using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCompleted;
using cb::bruma::SqlReaction;
namespace rules = cb::vouchers;

// Bit numbers follow the positions in the rights text "Access|Insert|Change|Delete" declared in
// the constructor, with Access as the first. Reordering that text means renumbering these three.
constexpr cb::RightsMask kInsert = cb::RightBit(2);
constexpr cb::RightsMask kChange = cb::RightBit(3);
constexpr cb::RightsMask kDelete = cb::RightBit(4);

// List and Book share the rights and can open a form, which Pending cannot. List and Pending share
// the column layout, while Book has its own.
enum class Variant { List, Book, Pending };

// The name serves as window procedure, as tail of the module name and, in
// RegisterAllocationWindows, as the name the window is opened by, so the spellings must agree. The
// last return is reached only by a value outside the three enumerators.
const char* ProcedureOf(Variant v) {
    switch (v) {
        case Variant::List:
            return "MT_Allocation";
        case Variant::Book:
            return "MR_BookVoucherAllocation";
        case Variant::Pending:
            return "MT_PendingViewAllocation";
    }
    return "MT_Allocation";
}

// Judged from the CATRHDR buffer as loaded, unlike StoredLocked. GetDetailApproved is called only
// when the voucher itself is neither approved nor void.
bool VoucherLocked() {
    return CAT4.Approved == 1 || CAT4.Void_ == 1 ||
           cb::bruma::GetDetailApproved(ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys, "CA") == 1;
}

class InvoicesPaid;

// The list's update call: the form, then the totals and (list only) the copy rule.
class AllocationRows : public cb::templates::SqlList {
  public:
    explicit AllocationRows(InvoicesPaid& owner) : owner_(owner) {}
    int CallUpdate(int request) override;

  private:
    // The list is itself a member of the window it refers to, so the reference stays valid for the
    // list's whole life. The constructor only stores it, because the window is still being built
    // then.
    InvoicesPaid& owner_;
};

class InvoicesPaid : public cb::templates::SqlListWindow {
  public:
    explicit InvoicesPaid(Variant variant)
        : SqlListWindow(ProcedureOf(variant), std::string("telbu$") + ProcedureOf(variant)),
          variant_(variant),
          rows_(*this) {
        OpenedTables = {&Relate::CATRHDR, &Relate::DUMMYTOTALS, &Relate::QYPERIOD, &Relate::QYXRATE,
                        &Relate::RPPMTALLOCATION};
        Slots.prefix = "PMA";
        // The invoice schedule is found by its three-part key, taken from the allocation row. The
        // VIN3 columns below depend on this join.
        Slots.joins = {{"VIN3:PK", "PMA:SchSiteID,PMA:SchSys,PMA:SchNo_"}};
        Slots.select_fields = {{"PMA:SiteID"},    {"PMA:CATRSys"},
                               {"PMA:CA_DetSys"}, {"PMA:No_", "PMA:RPPMTALLOCATION"},
                               {"PMA:SchSiteID"}, {"PMA:SchSys"},
                               {"PMA:SchNo_"},    {"PMA:Amount"},
                               {"VIN3:TRNo"},     {"VIN3:TRManualRef"},
                               {"VIN3:DueDate"},  {"VIN3:CurrencyID"},
                               {"VIN3:Amount"},   {"VIN3:Discrepancy"},
                               {"VIN3:OrderNo"},  {"VIN3:ShipNo"}};
        // The book layout leaves out the manual reference and the discrepancy, so its amounts
        // stand in columns 6 and 7 instead of 7, 8 and 9. OwnSetup sets pictures by these numbers;
        // moving a column here means changing them there.
        if (variant == Variant::Book) {
            Slots.queue_fields = {{1, "VIN3:TRNo"},    {2, "PMA:SchNo_"},      {3, "PMA:No_"},
                                  {4, "VIN3:DueDate"}, {5, "VIN3:CurrencyID"}, {6, "VIN3:Amount"},
                                  {7, "PMA:Amount"},   {8, "VIN3:OrderNo"},    {9, "VIN3:ShipNo"}};
        } else {
            Slots.queue_fields = {
                {1, "VIN3:TRNo"},        {2, "PMA:SchNo_"},   {3, "PMA:No_"},
                {4, "VIN3:TRManualRef"}, {5, "VIN3:DueDate"}, {6, "VIN3:CurrencyID"},
                {7, "VIN3:Amount"},      {8, "PMA:Amount"},   {9, "VIN3:Discrepancy"},
                {10, "VIN3:OrderNo"},    {11, "VIN3:ShipNo"}};
        }
        // These key parts travel in the queue under column number 0, outside the numbered columns,
        // so that a row keeps its full key without displaying it.
        for (const char* f :
             {"PMA:SiteID", "PMA:CATRSys", "PMA:CA_DetSys", "PMA:SchSiteID", "PMA:SchSys"})
            Slots.queue_fields.push_back({0, f});
        // The book voucher's viewer has no rights of its own: it goes by the list's.
        if (variant != Variant::Pending) {
            RightsSlot = cb::RightsDecl{"MT_Allocation",
                                        "Access|Insert|Change|Delete",
                                        {{kInsert, "?INSERT", cb::RightEffect::Disable},
                                         {kChange, "?CHANGE", cb::RightEffect::Disable},
                                         {kDelete, "?DELETE", cb::RightEffect::Disable}}};
            Slots.update_form = [this] { OpenForm(); };
        } else {
            RightsSlot = cb::RightsDecl{"MT_PendingViewAllocation", "Access", {}};
        }
        UseList(rows_);
    }

    // After the form: the totals again, and in copy mode the line following its allocations.
    void AfterForm(int request, int response) {
        Totals();
        if (variant_ == Variant::List && response == RequestCompleted &&
            (request == InsertRecord || request == ChangeRecord || request == DeleteRecord)) {
            const rules::CopyResult copied = rules::CopyAllocationsIntoLine(
                rules::BufferedLineKey(), ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys);
            rules::TellCopyResult(copied);
        }
        // Worked out again because the copy rule may have altered the line's amount since
        // Totals(). With a line of 100 and allocations of 130, Totals() leaves -30; once
        // CAT2.Amount has become 130, this gives 0.
        unallocated_ = CAT2.Amount - total_;
        window()->Display();
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        SqlListWindow::BindLocals(b);
        b.Bind("LOC:TOTAL_ALOKASI", total_);
        b.Bind("LOC:DISCREPANCYALLOCATION", unallocated_);
    }

    // The three values come from the CATRDTL buffer, so the voucher line must be loaded before the
    // window is opened.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.where_clause = "PMA.\"SiteID\" = " + cb::db::SqlText(ClipCopy(CAT2.SiteID.str())) +
                             " AND PMA.\"CATRSys\" = " + cb::db::SqlInt(CAT2.CATRSys) +
                             " AND PMA.\"CA_DetSys\" = " + cb::db::SqlInt(CAT2.CA_DetSys);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        const std::string picture = cb::AmountPicture();
        const auto list = Control("?LIST");
        // Positions from queue_fields: for the book viewer the invoice amount and the allocated
        // amount, for the others the discrepancy as well.
        const std::vector<int> columns =
            variant_ == Variant::Book ? std::vector<int>{6, 7} : std::vector<int>{7, 8, 9};
        for (int c : columns) w.SetColumnPicture(list, c, picture);
        for (const char* c : {"?LOC:TOTAL_ALOKASI", "?LOC:DISCREPANCYALLOCATION"})
            w.SetPicture(Control(c), picture);
        if (variant_ != Variant::List) w.SetPicture(Control("?CAT2:AMOUNT"), picture);
        const bool locked = VoucherLocked();
        // A locked voucher loses Insert and Delete only; Change stays as the user's rights left
        // it.
        if (variant_ == Variant::List && locked) {
            w.Disable("?INSERT");
            w.Disable("?DELETE");
        }
        if (variant_ == Variant::Pending && CAT4.Approved != 0)
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) w.Disable(c);
        Totals();
        // Copy mode shows no "Unallocated": the line's amount is its allocations.
        const std::string kind = ClipCopy(CAT4.DocType.str());
        // Check and settlement vouchers keep the unallocated figure even when the copy setting is
        // 1.
        if (variant_ == Variant::List && !rules::IsCheckOrSettlementKind(kind) &&
            GLO.CACOPYALLOCATION == 1) {
            for (const char* c :
                 {"?UNALLOCATED:PROMPT", "?UNALLOCATED:CCY", "?LOC:DISCREPANCYALLOCATION"})
                w.Hide(c);
        }
        w.Display();
    }

    // The viewers show what other stations allocate meanwhile: the total after every event.
    int TakeEvent() override {
        // The base handles the event first and may close the window in doing so, hence the null
        // test before drawing. Only the two total fields are redrawn, not the list.
        const int rv = SqlListWindow::TakeEvent();
        if (variant_ != Variant::List && window() != nullptr && Event() != 0) {
            Totals();
            window()->Display(Control("?LOC:TOTAL_ALOKASI"));
            window()->Display(Control("?LOC:DISCREPANCYALLOCATION"));
        }
        return rv;
    }

    // The book voucher's viewer keeps an over-allocated line open while its allocations can
    // still be reduced.
    int TakeCloseEvent() override {
        // Returning kLevelNotify without calling the base keeps the window open. A line of 100
        // with 120 allocated gives -20 and stays open; with 80 allocated it gives 20 and closes.
        // If the stored voucher refuses changes, the close goes through even at -20, since the
        // user could no longer correct it.
        if (variant_ == Variant::Book) {
            Totals();
            if (unallocated_ < Decimal() && !StoredLocked()) return cb::bruma::kLevelNotify;
        }
        return SqlListWindow::TakeCloseEvent();
    }

  private:
    // Asks the stored voucher, not the buffer, because another station may have approved or voided
    // it while this window was open. Any refusal counts as locked.
    bool StoredLocked() {
        return rules::CheckStoredAllocation(ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys, nullptr)
                   .refusal != rules::AllocationRefusal::None;
    }

    // The one place that reads the allocated total. When no total comes back it counts as 0, so a
    // line of 250 shows 250 unallocated.
    void Totals() {
        const std::optional<Decimal> total =
            rules::AllocatedTotal(rules::BufferedLineKey(), SqlReaction::StopBox);
        total_ = total.value_or(Decimal());
        unallocated_ = CAT2.Amount - total_;
    }

    // The totals are read just before the form opens, so that it is offered the remainder as it
    // stands now, including what others have allocated meanwhile.
    void OpenForm() {
        Totals();
        if (variant_ == Variant::Book)
            MT_Allocation1Form(unallocated_);
        else
            MT_CHOOSEALLOCATION(unallocated_);
    }

    Variant variant_;
    AllocationRows rows_;
    Decimal total_;
    Decimal unallocated_;
};

// The base runs the form and its result is handed back unchanged; the window's refresh comes after
// it, when the allocation rows have their new state.
int AllocationRows::CallUpdate(int request) {
    const int response = SqlList::CallUpdate(request);
    owner_.AfterForm(request, response);
    return response;
}

void Run(Variant v) {
    InvoicesPaid window(v);
    window.Procedure();
}

}  // namespace

void MT_Allocation() {
    Run(Variant::List);
}
void MR_BookVoucherAllocation() {
    Run(Variant::Book);
}
void MT_PendingViewAllocation() {
    Run(Variant::Pending);
}

namespace cb {
// Must run before a window is opened by name. It also hands the form chooser and the plain
// pick-list chooser to the vouchers code as functions, so that code can call them without
// including these headers.
void RegisterAllocationWindows() {
    RegisterListWindow("MT_Allocation", MT_Allocation);
    RegisterListWindow("MR_BookVoucherAllocation", MR_BookVoucherAllocation);
    RegisterListWindow("MT_PendingViewAllocation", MT_PendingViewAllocation);
    vouchers::RegisterAllocationProcedures(MT_CHOOSEALLOCATION, MT_CHOOSETYPEALLOCATION1);
}
}  // namespace cb
