// MT_ReconcileEditDate: the transaction found through its voucher's number; OK gives the new
// bank date (no new date: nothing changes), "Delete Bank Date" removes it. Each write is the
// voucher's and the transaction's together, refused for a matched or confirmed transaction
// as the database finds it then; a refusal is said and the window stays open.
#include "reconciliation/mt_reconcile_edit_date.h"

#include "common/templates/process_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"
#include "reconciliation/reconcile_shared.h"

namespace {

using cb::reconciliation::BankDateWriter;

class EditBankDate : public cb::templates::ProcessWindow {
  public:
    explicit EditBankDate(std::string number)
        : ProcessWindow("MT_ReconcileEditDate", "telbu$MT_ReconcileEditDate"),
          number_(std::move(number)) {
        Tables = {&Relate::CATRHDR, &Relate::CA_BANKBALANCE, &Relate::QYPERIOD};
        FirstControl = 12;
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:NewBankDate", new_date_); }

    void SetUp() override {
        CR3.Clear();
        found_ = Find();
        if (Request == cb::bruma::ViewRecord) {
            window()->SetReadOnly(Control("?LOC:NewBankDate"), true);
            window()->Disable(Control("?DELETEBANKDATE"));
            window()->Hide(Control("?OK"));
        }
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        cb::Window& w = *window();
        if (field == Control("?LOC:NewBankDate")) {
            w.Update(field);
            if (cb::reconciliation::BankDateRefused(new_date_)) {
                new_date_ = cb::Date();
                w.Display(field);
                return Refuse(field);
            }
            return std::nullopt;
        }
        if (field == Control("?Cancel")) {
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelNotify;
        }
        const bool ok = field == Control("?OK");
        if (!ok && field != Control("?DELETEBANKDATE")) return std::nullopt;
        w.Update();
        // OK without a new date leaves the bank date as it is.
        if (ok && new_date_.IsNull()) {
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelNotify;
        }
        if (found_ && !cb::reconciliation::WriteBankDate(
                          cb::ClipCopy(CR3.SiteID.str()), CR3.Sys, ok ? new_date_ : cb::Date(),
                          BankDateWriter::EditDate, "Edit Bank Date")) {
            return Refuse(Control("?LOC:NewBankDate"));
        }
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelNotify;
    }

  private:
    // The voucher by its number, then its transaction by the voucher's key.
    bool Find() {
        CAT4.TrNo = number_;
        if (Access::CATRHDR.GetByKey(CAT4.TrNo_) != 0) return false;
        CR3.SiteID = CAT4.SiteID.str();
        CR3.Sys = CAT4.CATRSys;
        if (Access::CA_BANKBALANCE.GetByKey(CR3.PK_BankBalance) != 0) {
            CR3.Clear();
            return false;
        }
        return true;
    }

    std::string number_;
    cb::Date new_date_;
    bool found_ = false;
};

}  // namespace

void MT_ReconcileEditDate(const std::string& transaction_no) {
    EditBankDate window(transaction_no);
    window.Procedure();
}
