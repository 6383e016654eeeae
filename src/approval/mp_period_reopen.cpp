// MP_PeriodReopen: only a closed period (status 1) can be reopened, once its next period is
// open and the ledger has reopened it; CACreate_ReopenPeriod tests the same where it writes.
#include <optional>
#include <string>

#include "approval/period_processes.h"
#include "approval/process_run.h"
#include "common/templates/process_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/period_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"

namespace {

using namespace cb::bruma;
using cb::db::SqlText;

// SetUp greys out OK when there is nothing to reopen, and Before turns an accepted OK into one
// Attempt. The window then ends through EndNow whether that attempt succeeded or was refused.
class PeriodReopen : public cb::templates::ProcessWindow {
  public:
    PeriodReopen() : ProcessWindow("MP_PeriodReopen", "telbu$MP_PeriodReopen") {
        cb::db::RegisterPeriodRoutines();
        Tables = {&Relate::QYPERIOD};
        Carrier = true;
        CounterSlot = Counter::Window;
        ResponseButtons = {{"?Cancel", false}};
        RightsSlot = cb::RightsDecl{"MP_PeriodReopen", "Access", {}};
    }

  protected:
    void SetUp() override {
        QYP.PeriodID = GLO.CURRENTPERIOD;
        // A current period whose record cannot be read leaves OK enabled, so the answer then comes
        // from Attempt and the database routine.
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 &&
            (QYP.CAStatus == 0 || QYP.CAStatus == 2))
            window()->Disable(Control("?OK"));
    }

    std::optional<int> Before(int field) override {
        if (field != Control("?OK")) return std::nullopt;
        Update();
        Attempt();
        return EndNow();
    }

  private:
    void Attempt() {
        using cb::approval::Failed;
        // Both lookups below load the same QYP record, so each status has to be tested before the
        // next GetByKey replaces it.
        const std::int32_t period = GLO.CURRENTPERIOD;
        QYP.PeriodID = period + 1;
        // A missing next period does not block. For period 12 the key is 13, and the refusal needs
        // a stored 13 with a CAStatus other than 0.
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.CAStatus != 0)
            return Failed("Next period has to be reopened first.");
        QYP.PeriodID = period;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.GLStatus != 0)
            return Failed("General Ledger application has to be reopened first.");
        // The success message depends on this result: a non-zero return leaves before it, with the
        // reporting left to the FileError reaction.
        if (CarrierStatement("NoResultCall DBA.CACreate_ReopenPeriod(" +
                                 SqlText(std::to_string(period)) + "," +
                                 SqlText(GLO.CURRENTLOGIN.padded()) + ")",
                             SqlReaction::FileError) != 0)
            return;
        cb::Message("Success : Re-opening Accounting Period " + std::to_string(period),
                    "Reopen Period", cb::Icon::Information);
    }
};

}  // namespace

void MP_PeriodReopen() {
    PeriodReopen window;
    window.Procedure();
}
