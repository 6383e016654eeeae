// MT_SystemGenerated is its slot values: the template lists, guards and prints. What it does
// not have (the kind filter, the General tab, the approval and posting buttons, the void
// column, the open-window counter) are slots the template leaves out; its Amount is the
// total in the cash account's currency from VSUMCATR_HDR, as the voucher's own Amount is not
// kept by the procedures that write these vouchers.
#include "vouchers/mt_system_generated.h"

#include "platform/bruma/tables/qy_periods.h"
#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots SystemGeneratedSlots() {
    VoucherListWindow::VoucherSlots slots{
        "", "TCASystemGenerated", "2000009", "CA System Generated", "MT_SystemGeneratedForm", ""};
    slots.rights_list = "Access|Print|Preview|Reprint||||||||||||||||||||||||||||";
    slots.right_slots = {.insert = 0,
                         .change = 0,
                         .del = 0,
                         .post = 0,
                         .print = 2,
                         .void_ = 0,
                         .approve = 0,
                         .remarks = 0,
                         .preview = 3,
                         .reprint = 4};
    slots.remarks_control = "";
    slots.reconcile_column = true;
    slots.reconcile_icon = false;
    slots.void_column = false;
    slots.fixed_tab = 1;
    slots.reports_opening = false;
    slots.sets_doctype = false;
    slots.amount_field = "vSuCA:TAmountCA";
    slots.amount_join = "vSuCA:KEY1";
    slots.amount_join_on = "CAT4:SiteID,CAT4:CATRSys";
    slots.closed_period_keeps_print = true;
    return slots;
}

class SystemGeneratedList : public VoucherListWindow {
  public:
    SystemGeneratedList()
        : VoucherListWindow("MT_SystemGenerated", "telbu$MT_SystemGenerated",
                            SystemGeneratedSlots()) {}

  protected:
    // The starting period also holds Print until a row of an open period is selected. The
    // period is the row the template's guard took for this opening (kept across openings
    // while nothing changed), not a read of its own.
    void OwnSetup() override {
        VoucherListWindow::OwnSetup();
        if (ReadPeriod() && QYP.StartingPeriod_ != 0) window()->Disable(Control("?PRINT"));
    }
};

}  // namespace

void MT_SystemGenerated() {
    SystemGeneratedList window;
    window.Procedure();
}
