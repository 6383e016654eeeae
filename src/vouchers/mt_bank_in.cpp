// MT_BankIn is its slot values: the voucher list template does every step. Beside the cash
// receipt list it shows the reconcile icon, orders its rights list otherwise, calls its Hdr
// Remarks button ?BUTTON15, offers Unpost only for an approved voucher and has the two
// surety bond buttons; a failed closing-rate query shows "Closing Rate =" with no blank
// before the driver's message.
#include "vouchers/mt_bank_in.h"

#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots BankReceiptSlots() {
    VoucherListWindow::VoucherSlots slots{"3",
                                          "BankReceipt",
                                          "2000003",
                                          "CA Bank Receipt",
                                          "MT_BankInForm",
                                          "Unposting Bank Receipt"};
    slots.rights_list =
        "Access|Insert|Change|Delete|Post/Unpost|Restrict "
        "ChangeNo|Print||Void||Edit_Rmk|Approve|Preview|"
        "Create<Bond|Reprint||Void<Bond|||||||||||||||";
    slots.right_slots = {.approve = 12,
                         .remarks = 11,
                         .preview = 13,
                         .reprint = 15,
                         .create_bond = 14,
                         .void_bond = 17};
    slots.remarks_control = "?BUTTON15";
    slots.reconcile_column = true;
    slots.unpost_needs_approval = true;
    slots.create_bond_control = "?BB";
    slots.create_bond_procedure = "MP_BondBankIn";
    slots.void_bond_control = "?VOIDBOND";
    slots.void_bond_procedure = "MP_VoidBondBankIn";
    slots.closing_rate_failure = "Closing Rate =";
    return slots;
}

class BankReceiptList : public VoucherListWindow {
  public:
    BankReceiptList() : VoucherListWindow("MT_BankIn", "telbu$telbu049", BankReceiptSlots()) {}
};

}  // namespace

void MT_BankIn() {
    BankReceiptList window;
    window.Procedure();
}
