// MT_ReconcileForm: only the bank date is edited. OK writes the voucher's bank date, its flag
// and the changing login together with its bank movement through the database, which refuses
// a matched or confirmed movement and tells CA_FlagRecon of a date given, all in one
// transaction: a refusal or failure is said, nothing is written and the form stays open.
#include "reconciliation/mt_reconcile_form.h"

#include <optional>
#include <string>

#include "common/amount_picture.h"
#include "common/templates/process_window.h"
#include "common/templates/record_form.h"
#include "platform/bruma/error_class.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "reconciliation/reconcile_shared.h"

namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;

class BankDateForm : public cb::templates::RecordForm {
  public:
    BankDateForm() : RecordForm("MT_ReconcileForm", "telbu$MT_ReconcileForm") {
        PrimaryFile = &Access::CATRHDR;
        PrimaryTable = &Relate::CATRHDR;
        OpenedTables = {&Relate::CATRHDR, &Relate::CATRTYPE, &Relate::CACASHACCOUNTS,
                        &Relate::GLCOA, &Relate::VSUMCATRDTL};
        Caption.suffix = CaptionSlot::KeySuffix::OnChange;
        Caption.key = [] { return cb::ClipCopy(CAT4.TrNo.str()); };
    }

  protected:
    // A voucher header is neither added nor removed here.
    int PrimeUpdate() override {
        if (Request == InsertRecord) {
            Errors->Throw(cb::bruma::kMsgInsertIllegal);
            return cb::bruma::kLevelFatal;
        }
        if (Request == DeleteRecord) {
            Errors->Throw(cb::bruma::kMsgDeleteIllegal);
            return cb::bruma::kLevelFatal;
        }
        return RecordForm::PrimeUpdate();
    }

    void OwnSetup() override {
        window()->SetPicture(Control("?CAT4:XRStdRate"), cb::AmountPicture());
        window()->SetPicture(Control("?VSU1:TAmountCA"), cb::AmountPicture());
        RelatedRows();
        window()->Display();
    }

    // The type's cash account's currency and the voucher's line total.
    void RelatedRows() override {
        GLC7.CurrencyID = "";
        VSU1.TAmountCA = cb::Decimal();
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CAT.KEY1) == 0) {
            CAC3.COAID = CAT.COAID;
            if (Access::CACASHACCOUNTS.GetByKey(CAC3.KEY1) == 0) {
                GLC7.COAID = CAC3.COAID;
                Access::GLCOA.GetByKey(GLC7.KEY1);
            }
        }
        VSU1.SiteID = CAT4.SiteID.str();
        VSU1.CATRSys = CAT4.CATRSys;
        Access::VSUMCATRDTL.GetByKey(VSU1.PK_);
    }

    // The flag follows the date as it is shown; nothing is sent before OK.
    int React(int field) override {
        if (field == Control("?CAT4:BankDate")) {
            CAT4.Reconciled = CAT4.BankDate.IsNull() ? 0 : 1;
            CAT4.ChangeLoginID = GLO.CURRENTLOGIN.str();
        }
        return cb::bruma::kLevelBenign;
    }

    int TakeCompleted() override {
        if (Request != ChangeRecord) return RecordForm::TakeCompleted();
        if (!cb::reconciliation::WriteBankDate(
                cb::ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys, CAT4.BankDate,
                cb::reconciliation::BankDateWriter::VoucherForm, "File Error"))
            return cb::bruma::kLevelNotify;
        SetResponse(cb::bruma::RequestCompleted);
        return cb::bruma::kLevelBenign;
    }
};

// The menu's question: a bank voucher's number (a bank receipt or disbursement).
class AskVoucher : public cb::templates::ProcessWindow {
  public:
    AskVoucher() : ProcessWindow("MT_ReconcileFormOfVoucher", "telbu$MT_ReconcileForm", "P1$ASK") {
        Tables = {&Relate::CATRHDR};
        FirstControl = 2;
        ResponseButtons = {{"?Cancel", false}};
    }
    bool found = false;

  protected:
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:TrNo", number_, 15); }

    std::optional<int> Before(int field) override {
        if (field != Control("?OK")) return std::nullopt;
        window()->Update();
        CAT4.TrNo = cb::ClipCopy(number_);
        if (Access::CATRHDR.GetByKey(CAT4.TrNo_) != 0 ||
            (cb::ClipCopy(CAT4.DocType.str()) != "3" && cb::ClipCopy(CAT4.DocType.str()) != "4")) {
            cb::Message("No bank voucher has this number.", "Warning", cb::Icon::Exclamation);
            return Refuse(Control("?LOC:TrNo"));
        }
        found = true;
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelNotify;
    }

  private:
    std::string number_;
};

}  // namespace

void MT_ReconcileForm() {
    BankDateForm form;
    form.Procedure();
}

void MT_ReconcileFormOfVoucher() {
    CAT4.Clear();
    AskVoucher ask;
    ask.Procedure();
    if (!ask.found) return;
    GlobalRequest = ChangeRecord;
    MT_ReconcileForm();
}
