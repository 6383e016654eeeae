// MS_LoanCollateralForm: a new collateral belongs to the account of the caller's buffer and
// takes the next number of that account as it is written, so two stations adding collateral
// at the same moment both keep theirs; the currency starts as "IDR".
#include "master/ms_loan_collateral_form.h"

#include "common/amount_picture.h"
#include "common/templates/record_form.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/keycodes.h"

namespace {

thread_local CALOANCOLLATERAL_Record collateral_history;

class LoanCollateralForm : public cb::templates::RecordForm {
  public:
    LoanCollateralForm() : RecordForm("MS_LoanCollateralForm", "telbu$MS_LoanCollateralForm") {
        PrimaryFile = &Access::CALOANCOLLATERAL;
        PrimaryTable = &Relate::CALOANCOLLATERAL;
        OpenedTables = {&Relate::CALOANCOLLATERAL, &Relate::QYCURRENCY};
        // The number is drawn where the row is written: a number another station took in
        // between moves this row to the next one instead of refusing it.
        PrimeKeySlot = &CALOANCOLLATERAL_Record::CALoanCollateral;
        SetHistory(CAL, collateral_history,
                   {{"?CAL:No_", 2},
                    {"?CAL:Type_", 3},
                    {"?CAL:CurrencyID", 4},
                    {"?CAL:Amount", 5},
                    {"?CAL:Expired", 6},
                    {"?CAL:Remarks", 7},
                    {"?CAL:Remarks2", 8},
                    {"?CAL:Ignored", 9}},
                   cb::kCtrlH);  // this form's history key is Ctrl+H, not Ctrl+'
        DropLists = {{"?CAL:CurrencyID",
                      &Relate::QYCURRENCY,
                      &QYCURRENCY_Record::KEY1,
                      "",
                      "",
                      {"QYC:CurrencyID"},
                      {{"QYC:CurrencyID", "CAL:CurrencyID"}}}};
    }

  protected:
    void PrimeFields() override {
        CAL.COAID = CAC3.COAID;
        CAL.CurrencyID = "IDR";
        RecordForm::PrimeFields();
        CAL.COAID = CAC3.COAID;
        CAL.CurrencyID = "IDR";
    }

    void OwnSetup() override {
        const std::string picture = cb::AmountPicture();
        window()->SetPicture(Control("?CAL:Amount"), picture);
        window()->Display();
    }
};

}  // namespace

void MS_LoanCollateralForm() {
    LoanCollateralForm form;
    form.Procedure();
}
