// MT_Posting: the batches the login may post into, and CA_ManualPost for the voucher whose key
// is in the CATRHDR buffer. The header is read again just before the call, so a voucher
// posted, voided or unapproved since the list showed it is not sent, and the user is told
// why; CA_ManualPost tests the same again in its own transaction.
#include "approval/mt_posting.h"

#include "common/templates/process_window.h"
#include "common/voucher_change_rules.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;
using cb::db::SqlInt;
using cb::db::SqlText;

class PostingWindow : public cb::templates::ProcessWindow {
  public:
    PostingWindow() : ProcessWindow("MT_Posting", "telbu$MT_Posting") {
        Tables = {&Relate::CATRHDR, &Relate::CATRDTL, &Relate::GLBATCHUSERS, &Relate::GLBATCH};
        Carrier = true;
        FirstControl = 4;
        ResponseButtons = {{"?Cancel", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:BatchIDStr", chosen_, 50);
        bindings.List("?BATCHIDSTR", batches_);
    }

    // The login's batches, in the order of their link rows, then by description.
    void SetUp() override {
        batches_.clear();
        ids_.clear();
        SqlCarrierView view(kSlotText, kSlotCode);
        if (view.Run("select b.Description, u.BatchID from DBA.GLBatchUsers u join DBA.GLBatch b "
                     "on b.BatchID=u.BatchID"
                     " where u.LoginID=" +
                         SqlText(GLO.CURRENTLOGIN.padded()) +
                         " order by u.LoginID, u.BatchID, b.Description",
                     SqlReaction::FileError) == 0) {
            while (view.Next() == 0) {
                cb::ListRow row;
                row.cells.push_back(cb::ListCell{DUM.TextSlot.str()});
                batches_.push_back(std::move(row));
                ids_.push_back(ClipCopy(DUM.CodeSlot.str()));
            }
        }
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        if (field != Control("?OK")) return std::nullopt;
        Update();
        const int chosen = window()->Selected(Control("?BATCHIDSTR"));
        if (chosen_.empty() || chosen < 1 || chosen > static_cast<int>(ids_.size())) {
            return Refuse(Control("?BATCHIDSTR"));
        }
        using cb::vouchers::VoucherAction;
        const auto found = cb::vouchers::StoredStateStops(VoucherAction::Post);
        if (found != cb::db::VoucherChange::Done) {
            cb::vouchers::TellRefusal(VoucherAction::Post, found);
        } else {
            CarrierStatement("NoResultCall DBA.CA_ManualPost(" + SqlText(CAT4.SiteID.str()) + "," +
                                 SqlInt(CAT4.CATRSys) + "," + SqlText(GLO.CURRENTLOGIN.padded()) +
                                 "," + SqlText(ids_[static_cast<std::size_t>(chosen - 1)]) + ")",
                             SqlReaction::FileError);
            Reset(1);
        }
        Post(cb::kEventCloseWindow);
        return kLevelBenign;
    }

  private:
    std::string chosen_;
    cb::ListQueue batches_;
    std::vector<std::string> ids_;
};

}  // namespace

void MT_Posting() {
    PostingWindow window;
    window.Procedure();
}
