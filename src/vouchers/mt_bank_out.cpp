// MT_BankOut is its slot values: the voucher list template does every step. Beside the bank
// receipt list it orders its rights list otherwise, shows the A icon for any Approved other
// than 0, runs the disbursement's couple and advance tests before an approval and opens the
// bond windows of disbursements.
#include "vouchers/mt_bank_out.h"

#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots BankDisbursementSlots() {
    VoucherListWindow::VoucherSlots slots{"4",
                                          "BankDisbursement",
                                          "2000004",
                                          "CA Bank Disbursement",
                                          "MT_BankOutForm",
                                          "Unposting Bank Disbursement"};
    slots.rights_list =
        "Access|Insert|Change|Delete|Post/Unpost|Restrict "
        "ChangeNo|Print||Void||Approve|Edit_Rmk|Preview||Create<Bond|Reprint|Void<Bond|||||||||||"
        "||||";
    slots.right_slots = {.approve = 11,
                         .remarks = 12,
                         .preview = 13,
                         .reprint = 16,
                         .create_bond = 15,
                         .void_bond = 17};
    slots.remarks_control = "?BUTTON15";
    slots.reconcile_column = true;
    slots.unpost_needs_approval = true;
    slots.create_bond_control = "?BB";
    slots.create_bond_procedure = "MP_BondBankOut";
    slots.void_bond_control = "?VOIDBOND";
    slots.void_bond_procedure = "MP_VoidBondBankOut";
    slots.closing_rate_failure = "Closing Rate =";
    slots.approval_tests = cb::vouchers::VoucherTests::BankDisbursement;
    slots.approved_icon_nonzero = true;
    return slots;
}

class BankDisbursementList : public VoucherListWindow {
  public:
    BankDisbursementList()
        : VoucherListWindow("MT_BankOut", "telbu$telbu048", BankDisbursementSlots()) {}
};

}  // namespace

void MT_BankOut() {
    BankDisbursementList window;
    window.Procedure();
}
