// MT_CashIn is its slot values: the voucher list template does every step.
#include "vouchers/mt_cash_in.h"

#include "vouchers/voucher_list_window.h"

namespace {

class CashReceiptList : public cb::templates::VoucherListWindow {
  public:
    CashReceiptList()
        : VoucherListWindow("MT_CashIn", "telbu$telbu051",
                            {"1", "CashReceipt", "2000001", "CA Cash Receipt", "MT_CashInForm",
                             "Unposting Cash Receipt"}) {}
};

}  // namespace

void MT_CashIn() {
    CashReceiptList window;
    window.Procedure();
}
