// MT_CashOut is its slot values: the voucher list template does every step. Beside the cash
// receipt list it calls its Hdr Remarks button ?BUTTON15, runs the disbursement's couple and
// advance tests before an approval (a negative total passes where the settings allow it),
// leaves Post as it is at opening, reads the row again after a preview and shows
// "Closing Rate =" with no blank before the driver's message.
#include "vouchers/mt_cash_out.h"

#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots CashDisbursementSlots() {
    VoucherListWindow::VoucherSlots slots{"2",
                                          "CashDisbursement",
                                          "2000002",
                                          "CA Cash Disbursement",
                                          "MT_CashOutForm",
                                          "Unposting Cash Disbursement"};
    slots.remarks_control = "?BUTTON15";
    slots.closing_rate_failure = "Closing Rate =";
    slots.approval_tests = cb::vouchers::VoucherTests::CashDisbursement;
    slots.preview_refreshes_row = true;
    slots.opening_keeps_post = true;
    return slots;
}

class CashDisbursementList : public VoucherListWindow {
  public:
    CashDisbursementList()
        : VoucherListWindow("MT_CashOut", "telbu$telbu050", CashDisbursementSlots()) {}
};

}  // namespace

void MT_CashOut() {
    CashDisbursementList window;
    window.Procedure();
}
