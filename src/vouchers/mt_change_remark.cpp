// MT_ChangeRemark: the header remark, shown and replaced. The database replaces it where it
// reads the voucher as stored (CA_ChangeRemark), so a voucher posted, voided or deleted at
// another workstation meanwhile keeps what it had, and the user is told why.
#include "vouchers/mt_change_remark.h"

#include "common/templates/process_window.h"
#include "common/voucher_change_rules.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"

namespace {

using namespace cb::bruma;

class ChangeRemarkWindow : public cb::templates::ProcessWindow {
  public:
    ChangeRemarkWindow() : ProcessWindow("MT_ChangeRemark", "telbu$telbu175") {
        Tables = {&Relate::CATRHDR};
        FirstControl = 4;
        ResponseButtons = {{"?CANCELBUTTON", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:Remark", remark_, 100);
    }

    void SetUp() override {
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        remark_ = CAT4.HdrRemarks.str();
        window()->Display();
    }

    int After(int field, int result) override {
        if (field != Control("?OKBUTTON")) return result;
        Update();
        using cb::db::SqlText;
        const auto found = cb::vouchers::AskChange(
            "Select DBA.CA_ChangeRemark(" + SqlText(CAT4.SiteID.str()) + "," +
            cb::db::SqlInt(CAT4.CATRSys) + "," + SqlText(remark_) + ")");
        if (!found) return kLevelNotify;  // the driver's message was shown; the window stays
        cb::vouchers::TellRefusal(cb::vouchers::VoucherAction::Remark, *found);
        // The buffer as stored, whatever happened.
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        Post(cb::kEventCloseWindow);
        return result;
    }

  private:
    std::string remark_;
};

}  // namespace

void MT_ChangeRemark() {
    ChangeRemarkWindow window;
    window.Procedure();
}
