// MT_ReconcileUBS: a new line starts as a receipt of the account with its ledger code; the
// amount is entered once and stored on the line's side; a line's side is fixed once it exists.
// A line a match holds is neither changed nor deleted here, whatever the list showed.
#include "reconciliation/mt_reconcile_ubs.h"

#include <optional>
#include <string>

#include "common/amount_picture.h"
#include "common/templates/record_form.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "reconciliation/reconcile_shared.h"

namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;

// Edits one bank statement line in the CR2 buffer on top of RecordForm, which is left to do the
// storing. The user sees one amount, amount_, while the row has a debit and a credit column:
// OwnSetup loads amount_ from the column in use, and CheckBefore splits it back when OK is
// pressed. PrimeFields fills in a new line beforehand. The history record is kept per thread, so
// it outlives a single form.
thread_local CA_BANKSTATEMENT_Record statement_history;

class StatementLineForm : public cb::templates::RecordForm {
  public:
    explicit StatementLineForm(std::int32_t account)
        : RecordForm("MT_ReconcileUBS", "telbu$MT_ReconcileUBS"), account_(account) {
        PrimaryFile = &Access::CA_BANKSTATEMENT;
        PrimaryTable = &Relate::CA_BANKSTATEMENT;
        OpenedTables = {&Relate::CA_BANKSTATEMENT, &Relate::GLCOA, &Relate::QYPERIOD};
        PrimeKeySlot = &CA_BANKSTATEMENT_Record::PK_BankStatement;
        SetHistory(CR2, statement_history,
                   {{"?CR2:BankType", 3}, {"?CR2:BankDate", 4}, {"?CR2:Remark1", 5}}, cb::kCtrlH);
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:Amount", amount_).Bind("LOC:Currency", currency_, 3);
    }

    // The defaults are in CR2 before the base PrimeFields runs. When GLCOA has no row for the
    // account, AccountCode, BankID and currency_ are left as they were.
    void PrimeFields() override {
        CR2.BankType = 1;
        CR2.FMatch = 0;
        GLC7.COAID = account_;
        if (Access::GLCOA.GetByKey(GLC7.KEY1) == 0) {
            CR2.AccountCode = GLC7.Code.str();
            CR2.BankID = GLC7.COAID;
            currency_ = GLC7.CurrencyID.str();
        }
        RecordForm::PrimeFields();
    }

    void OwnSetup() override {
        if (Request != InsertRecord) {
            // A type 1 line with AmountDb 250 opens showing 250; any other type shows AmountCr. A
            // new line skips this block, so its type can still be chosen.
            amount_ = CR2.BankType == 1 ? CR2.AmountDb : CR2.AmountCr;
            GLC7.COAID = CR2.BankID;
            if (Access::GLCOA.GetByKey(GLC7.KEY1) == 0) currency_ = GLC7.CurrencyID.str();
            window()->Disable(Control("?CR2:BankType"));
        }
        window()->SetPicture(Control("?LOC:Amount"), cb::AmountPicture());
        if (ViewMode()) {
            for (const char* c : {"?CR2:BankDate", "?CR2:Remark1", "?LOC:Amount"})
                window()->SetReadOnly(Control(c), true);
        }
        window()->Display();
    }

    // An empty result lets the base class carry on with the event; kLevelNotify stops it here,
    // with the cursor on the field to correct where there is one.
    std::optional<int> CheckBefore(int field) override {
        if (field == Control("?CR2:BankDate") && !AcceptAll()) {
            window()->Update(field);
            if (cb::reconciliation::BankDateRefused(CR2.BankDate)) {
                CR2.BankDate = cb::Date();
                window()->Display(field);
                window()->Select(field);
                return cb::bruma::kLevelNotify;
            }
            return std::nullopt;
        }
        if (field != Control(OkButton)) return std::nullopt;
        // Asked before the entered values are looked at, and only for lines that already existed:
        // a new one cannot be in a match yet.
        if ((Request == ChangeRecord || Request == DeleteRecord) && Held())
            return cb::bruma::kLevelNotify;
        // A deletion needs neither a date nor an amount, so the checks below are passed over.
        if (Request == DeleteRecord) return std::nullopt;
        window()->Update();
        if (CR2.BankDate.IsNull()) {
            window()->Select(Control("?CR2:BankDate"));
            return cb::bruma::kLevelNotify;
        }
        if (amount_ == cb::Decimal()) {
            window()->Select(Control("?LOC:Amount"));
            return cb::bruma::kLevelNotify;
        }
        // The amount on the line's side, the other side empty.
        CR2.AmountDb = CR2.BankType == 1 ? amount_ : cb::Decimal();
        // Both columns are set each time, so changing the type of a new line leaves nothing
        // behind: 250 gives 250 and 0 for type 1, 0 and 250 otherwise.
        CR2.AmountCr = CR2.BankType == 1 ? cb::Decimal() : amount_;
        return std::nullopt;
    }

  private:
    // A line matched or confirmed meanwhile (read again now) is not changed or deleted.
    bool Held() {
        // CR2.FMatch may be out of date, hence the query. A line that no longer exists yields 0
        // and counts as not held.
        const std::int64_t state = cb::bruma::QY_INTLOOKUP(
            "isnull((select FMatch from DBA.CA_BankStatement where Sys=" + cb::db::SqlInt(CR2.Sys) +
            "), 0)");
        if (state < 2) return false;
        cb::Message("This bank statement line belongs to a match: unmatch it first.", "Warning",
                    cb::Icon::Stop);
        return true;
    }

    // Used only to fill in a new line; an existing one finds its ledger account through its own
    // BankID.
    std::int32_t account_;
    cb::Decimal amount_;
    std::string currency_;
};

}  // namespace

void MT_ReconcileUBS(std::int32_t account) {
    StatementLineForm form(account);
    form.Procedure();
}
