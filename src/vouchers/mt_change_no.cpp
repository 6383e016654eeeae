// MT_ChangeNo: the voucher's current number, the new one typed, and the database's
// CAChangeTRNo. The duplicate test, the renumbering of the voucher and everything naming it
// happen in the routine's one transaction, so a refused or failed renumbering changes
// nothing; the header is then read back instead of written from the buffer, which would put
// the list's older copy of its other fields over the database's.
#include "vouchers/mt_change_no.h"

#include "common/templates/process_window.h"
#include "common/voucher_change_rules.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;
using cb::db::SqlText;

class ChangeNoWindow : public cb::templates::ProcessWindow {
  public:
    ChangeNoWindow() : ProcessWindow("MT_ChangeNo", "telbu$telbu133") {
        Tables = {&Relate::CATRHDR};
        Carrier = true;
        FirstControl = 6;
        ResponseButtons = {{"?CANCELBUTTON", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:NewTrNo", new_no_, 15);
    }

    void SetUp() override {
        new_no_.clear();
        if (ApprovalBegun()) window()->Disable(Control("?OKBUTTON"));
    }

    std::optional<int> Before(int field) override {
        if (field != Control("?OKBUTTON")) return std::nullopt;
        Update();
        const std::string wanted = ClipCopy(new_no_);
        if (wanted.empty()) return Refuse(Control("?LOC:NEWTRNO"));
        if (ApprovalBegun()) {
            cb::Message("Cannot change no from approved transaction.");
            window()->Disable(Control("?OKBUTTON"));
            return kLevelNotify;
        }
        // Exported: the state and the right are tested here as well as by the list.
        if (!cb::vouchers::HeaderStillChangeable() ||
            !cb::vouchers::MayChangeNumber(CAT4.DocType.str())) {
            cb::Message("The number of this voucher cannot be changed.", "Change No",
                        cb::Icon::Exclamation);
            return kLevelNotify;
        }
        SqlCarrierView view(kSlotInt);
        if (view.Run("Select 1 where exists(Select * from DBA.CATRHdr where trno=" +
                         SqlText(wanted) + ")",
                     SqlReaction::FileError) != 0) {
            return kLevelNotify;
        }
        view.Next();
        if (DUM.IntSlot != 0) {
            cb::Message("Duplicate number exists", "Change No", cb::Icon::Exclamation);
            return kLevelNotify;
        }
        if (CarrierStatement("NoResultCall DBA.CAChangeTRNo(" + SqlText(ClipCopy(CAT4.TrNo.str())) +
                                 "," + SqlText(wanted) + "," + SqlText(CAT4.DocType.str()) + "," +
                                 SqlText(ClipCopy(GLO.CURRENTLOGIN.str())) + ")",
                             SqlReaction::FileError) != 0) {
            return kLevelNotify;
        }
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        Post(cb::kEventCloseWindow);
        return kLevelBenign;
    }

  private:
    static bool ApprovalBegun() {
        return GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
    }

    std::string new_no_;
};

}  // namespace

void MT_ChangeNo() {
    ChangeNoWindow window;
    window.Procedure();
}
