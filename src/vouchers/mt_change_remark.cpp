// MT_ChangeRemark: the header remark, shown and replaced. The header is read again by its key
// before the remark is written, and the write's result is reported: a posted or void
// voucher, or one that is gone, keeps what it had.
#include "vouchers/mt_change_remark.h"

#include "common/templates/process_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "vouchers/voucher_change_rules.h"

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
    void BindLocals(cb::WindowBindings& bindings) override { bindings.Bind("LOC:Remark", remark_, 100); }

    void SetUp() override {
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        remark_ = CAT4.HdrRemarks.str();
        window()->Display();
    }

    int After(int field, int result) override {
        if (field != Control("?OKBUTTON")) return result;
        Update();
        const std::string remark = remark_;
        if (!cb::vouchers::HeaderStillChangeable()) {
            cb::Message("The remark of a posted or void voucher cannot be changed.", "Change Remark in Header",
                        cb::Icon::Exclamation);
            Post(cb::kEventCloseWindow);
            return result;
        }
        CAT4.HdrRemarks = remark;
        if (Access::CATRHDR.PutRow() != 0) return kLevelNotify;  // the manager showed why; the window stays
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
