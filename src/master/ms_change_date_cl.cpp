// MS_ChangeDateCL: the applied credit from the database, the new limit never below it and
// its remaining limit recomputed, the due date after the start date, and the values handed
// back into the caller's buffer on OK only.
#include "master/ms_change_date_cl.h"

#include <optional>

#include "common/amount_picture.h"
#include "common/templates/process_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/cash_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"

namespace {

using cb::Date;
using cb::Decimal;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;

// One amount from the carrier; nullopt when the statement failed, after the driver's message
// (the dialog goes on: a failed question never ends the program).
std::optional<Decimal> CarrierAmount(const std::string& sql) {
    SqlCarrierView view(cb::bruma::kSlotAmount);
    if (view.Run(sql, SqlReaction::FileError) != 0) return std::nullopt;
    if (view.Next(SqlReaction::FileError) != 0 && view.ErrorCode() != 0) return std::nullopt;
    return DUM.AmountSlot;
}

class ChangeDateCL : public cb::templates::ProcessWindow {
  public:
    explicit ChangeDateCL(std::string currency)
        : ProcessWindow("MS_ChangeDateCL", "telbu$MS_ChangeDateCL") {
        cb::db::RegisterCashRoutines();
        Carrier = true;
        ccy_ = currency.substr(0, 3);
        ccy_.resize(3, ' ');
        ResponseButtons = {{"?Cancel", false}};
    }

    std::string Result() const { return result_; }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:Ccy", ccy_, 3);
        b.Bind("LOC:CLApplied", applied_);
        b.Bind("LOC:CreditLimit", limit_);
        b.Bind("LOC:CLRemain", remain_);
        b.Bind("LOC:LoanDueDate", due_);
    }

    void SetUp() override {
        limit_ = CAC3.CreditLimit;
        remain_ = CAC3.CLRemain;
        due_ = CAC3.LoanDueDate;
        result_ = GLO.CURRENTLOGIN.str();
        const std::string picture = cb::AmountPicture();
        window()->SetPicture(Control("?LOC:CreditLimit"), picture);
        window()->SetPicture(Control("?LOC:CLRemain"), picture);
        const std::optional<Decimal> applied =
            CarrierAmount("select \"DBA\".\"CA_PFCLApplied\"(" + cb::db::SqlInt(CAC3.COAID) + ")");
        if (!applied) {
            // Without the applied credit no new limit can be checked: nothing is changed.
            SetResponse(cb::bruma::RequestCancelled);
            return;
        }
        applied_ = *applied;
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        cb::Window& w = *window();
        if (field == Control("?LOC:CreditLimit")) {
            if (limit_ < applied_) {
                cb::Message(
                    "New Credit Limit must be greater than or equal with Credit Limit Applied.",
                    "Warning", cb::Icon::Exclamation);
                limit_ = CAC3.CreditLimit;
                w.Display();
                return Refuse(field);
            }
            // The limit goes to the database as its exact digits.
            const std::optional<Decimal> remain =
                CarrierAmount("select DBA.CA_PFCLRemainMaster(" + cb::db::SqlInt(CAC3.COAID) +
                              " , " + cb::db::SqlAmount(limit_) + ")");
            if (!remain) return Refuse(field);
            remain_ = *remain;
            w.Display();
        } else if (field == Control("?LOC:LoanDueDate")) {
            if (!due_.IsNull() && due_.DayNumber() <= CAC3.LoanStartDate.DayNumber()) {
                cb::Message("Loan Due Date must be greater than Loan Start Date.", "Warning",
                            cb::Icon::Exclamation);
                due_ = CAC3.LoanDueDate;
                w.Display();
                return Refuse(field);
            }
        } else if (field == Control("?OK")) {
            if (limit_ == Decimal()) return Refuse(Control("?LOC:CreditLimit"));
            if (due_.IsNull()) return Refuse(Control("?LOC:LoanDueDate"));
            CAC3.CreditLimit = limit_;
            CAC3.CLRemain = remain_;
            CAC3.LoanDueDate = due_;
            SetResponse(cb::bruma::RequestCompleted);
        }
        return std::nullopt;
    }

  private:
    std::string ccy_;
    Decimal applied_;
    Decimal limit_;
    Decimal remain_;
    Date due_;
    std::string result_;
};

}  // namespace

std::string MS_ChangeDateCL(const std::string& currency) {
    ChangeDateCL window(currency);
    window.Procedure();
    return window.Result();
}
