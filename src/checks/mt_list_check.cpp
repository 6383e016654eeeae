// MT_ListCheck: its slot values and the filter from the voucher and the row being entered.
// The voucher's entity and date enter the filter through the quoting helpers; the direction
// and the kind's rule are decided here, so no caller's value is spliced into the statement.
#include "checks/mt_list_check.h"

#include "checks/check_model.h"
#include "common/amount_picture.h"
#include "common/templates/select_list_window.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace cb::checks {

std::string OpenCheckFilter(std::int16_t clear_flag) {
    // CheckIO: received checks for a deposit, issued ones for every other row.
    const int io = CAC4.TransID == kDeposit ? 1 : 0;
    const bool cancel_issued = Trim(CAT4.DocType.str()) == "7" && clear_flag == 0;
    std::string filter = "vBC.\"Cleared_\"=0 and vBC.IO=" + db::SqlInt(io) +
                         " and vBC.\"Approved\"=1 and vBC.\"Void_\"=0 and vBC.\"EntityID\"=" +
                         db::SqlText(Clip(CAT4.EntityID.str())) +
                         " and (vBC.\"TransID\"=1 or vBC.\"TransID\"=2)";
    // A check is deposited, cleared or received back only once it is effective; an issued
    // check may be cancelled before.
    if (!cancel_issued) filter += " and vBC.\"Date_Effective\"<=" + db::SqlDate(CAT4.TrDate);
    return filter;
}

}  // namespace cb::checks

namespace {

using cb::templates::ListSlots;

class OpenCheckPick : public cb::templates::SelectListWindow {
  public:
    explicit OpenCheckPick(std::int16_t clear_flag)
        : SelectListWindow("MT_ListCheck", "telbu$telbu135"), clear_flag_(clear_flag) {
        OwnTables = {&Relate::CACHECKS};
        Slots.prefix = "CAC2";
        Slots.joins = {{"vBC:KEY_CHKNO", "CAC2:ChkNo"}};
        Slots.select_fields = {{"CAC2:ChkNo", "CAC2:KEY1"},
                               {"CAC2:Remarks"},
                               {"CAC2:CurrencyID"},
                               {"CAC2:Amount"},
                               {"CAC2:Date_Effective"},
                               {"CAC2:Date_Issued"},
                               {"CAC2:BankID"},
                               {"vBC:ChkNo"},
                               {"vBC:EntityID"},
                               {"vBC:Date_Effective"},
                               {"vBC:Date_Issued"},
                               {"vBC:BankID"},
                               {"vBC:Amount"},
                               {"vBC:Cleared_"},
                               {"vBC:IO"},
                               {"vBC:Approved"},
                               {"vBC:Void_"}};
        Slots.queue_fields = {{1, "CAC2:ChkNo"},
                              {2, "CAC2:Remarks"},
                              {3, "CAC2:CurrencyID"},
                              {4, "CAC2:Amount"},
                              {5, "CAC2:Date_Effective"},
                              {6, "CAC2:Date_Issued"},
                              {7, "CAC2:BankID"},
                              {0, "vBC:Cleared_"},
                              {0, "vBC:IO"},
                              {0, "vBC:Approved"},
                              {0, "vBC:Void_"}};
        Slots.sort_choices = {{"Check No", "vBC:ChkNo"},
                              {"Entity ID", "vBC:EntityID"},
                              {"Effective Date", "vBC:Date_Effective"},
                              {"Issued Date", "vBC:Date_Issued"},
                              {"Bank ID", "vBC:BankID"},
                              {"Amount", "vBC:Amount"}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        slots.global_filter = cb::checks::OpenCheckFilter(clear_flag_);
        window()->SetColumnPicture(Control("?LIST"), 4, cb::AmountPicture());
        cb::bruma::SetCountWindow2(1);
    }
    void Closing() override {
        cb::bruma::SetCountWindow2(0);
        SelectListWindow::Closing();
    }

  private:
    std::int16_t clear_flag_;
};

}  // namespace

void MT_ListCheck(std::int16_t clear_flag) {
    OpenCheckPick window(clear_flag);
    window.Procedure();
}
