// MT_ReconcileEntryBegin: the entry edits the process's bank balance in place (the workspace's
// next refresh shows what it holds, stored or not); OK stores it as the one row of the account
// and period. A write that fails is said and the window stays open with the amount.
#include "reconciliation/mt_reconcile_entry_begin.h"

#include <cstdlib>

#include "common/amount_picture.h"
#include "common/templates/process_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/runtime/event.h"
#include "reconciliation/reconcile_shared.h"

namespace {

class EntryBegin : public cb::templates::ProcessWindow {
  public:
    explicit EntryBegin(const std::string& account)
        : ProcessWindow("MT_ReconcileEntryBegin", "telbu$MT_ReconcileEntryBegin"),
          account_(static_cast<std::int32_t>(std::atol(account.c_str()))) {
        Tables = {&Relate::CA_BEGINBALANCE};
        FirstControl = 2;
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:Amount", amount_); }

    void SetUp() override {
        if (!Read()) CAC9.Amount = cb::Decimal();
        amount_ = CAC9.Amount;
        cb::reconciliation::SetBankBalance(amount_);
        window()->SetPicture(Control("?LOC:Amount"), cb::AmountPicture());
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        if (field == Control("?LOC:Amount")) {
            window()->Update(field);
            cb::reconciliation::SetBankBalance(amount_);
            return std::nullopt;
        }
        if (field != Control("?OK")) return std::nullopt;
        window()->Update();
        cb::reconciliation::SetBankBalance(amount_);
        const bool stored = Read();
        CAC9.COAID = account_;
        CAC9.PeriodID = GLO.CURRENTPERIOD;
        CAC9.Amount = amount_;
        // The file manager reports a failed write; the window then stays open.
        const int rv = stored ? Access::CA_BEGINBALANCE.PutRow() : Access::CA_BEGINBALANCE.AddRow();
        if (rv != 0) return Refuse(Control("?LOC:Amount"));
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelNotify;
    }

  private:
    bool Read() {
        CAC9.COAID = account_;
        CAC9.PeriodID = GLO.CURRENTPERIOD;
        return Access::CA_BEGINBALANCE.GetByKey(CAC9.FK_COAID_PERIODID) == 0;
    }

    std::int32_t account_;
    cb::Decimal amount_;
};

}  // namespace

void MT_ReconcileEntryBegin(const std::string& account) {
    EntryBegin window(account);
    window.Procedure();
}
