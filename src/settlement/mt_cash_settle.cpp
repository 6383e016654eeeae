// MT_CashSettle is its slot values: the voucher list template does every step. Beside the cash
// lists it orders its rights otherwise, relates each voucher to its rate period, shows the A
// icon for any Approved other than 0, lets a starting or closed period hold Change No and Void
// too, decides a row's buttons by Approved first, and approves without the sign test, the
// allocation tested only among the voucher tests.
#include "settlement/mt_cash_settle.h"

#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots SettlementSlots() {
    VoucherListWindow::VoucherSlots slots{"9",
                                          "CashSettle",
                                          "2000010",
                                          "CA Advance Settlement",
                                          "MT_CashSettleForm",
                                          "Unposting Cash Settle"};
    slots.rights_list =
        "Access|Insert|Change|Delete|Post/Unpost||Print|Restrict "
        "ChangeNo|Void|Edit_Rmk|Approve||Preview|Reprint||||||||||||||||||";
    slots.right_slots = {.insert = 2,
                         .change = 3,
                         .del = 4,
                         .post = 5,
                         .print = 7,
                         .void_ = 9,
                         .approve = 11,
                         .remarks = 10,
                         .preview = 13,
                         .reprint = 14,
                         .restrict_change_no = 8};
    slots.remarks_control = "?BUTTON15";
    slots.closing_rate_failure = "Closing Rate =";
    slots.approval_tests = cb::vouchers::VoucherTests::Settlement;
    slots.approved_icon_nonzero = true;
    slots.rate_period_relation = true;
    slots.period_holds_change_no = true;
    slots.approved_first = true;
    return slots;
}

class SettlementList : public VoucherListWindow {
  public:
    SettlementList() : VoucherListWindow("MT_CashSettle", "telbu$telbu063", SettlementSlots()) {}
};

}  // namespace

void MT_CashSettle() {
    SettlementList window;
    window.Procedure();
}
