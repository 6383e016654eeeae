// MP_TransferBalance: one CA_TransferBalance per period, from the current period up to the
// period before today's, stopping at the first refusal or failure. Each call replaces the next
// period's beginning balances in one transaction, so the periods carried before a stop stay
// carried (and are reported) and a run repeated gives the same balances.
#include <cstdint>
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

class TransferBalance : public cb::templates::ProcessWindow {
  public:
    TransferBalance() : ProcessWindow("MP_TransferBalance", "telbu$MP_TransferBalance") {
        cb::db::RegisterPeriodRoutines();
        Tables = {&Relate::QYPERIOD};
        Carrier = true;
        CounterSlot = Counter::Window;
        ResponseButtons = {{"?Cancel", false}};
        RightsSlot = cb::RightsDecl{"MP_TransferBalance", "Access", {}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:ToPeriod", target_);
    }

    // The period of today's date, or the last one finished when today lies in none.
    void SetUp() override {
        target_ = static_cast<std::int32_t>(
            cb::approval::RunNumber("select max(PeriodID) from DBA.QYPERIOD where (StartDate <= "
                                    "current date and EndDate >= current date) or EndDate < "
                                    "current date")
                .value_or(0));
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        if (field != Control("?OK")) return std::nullopt;
        Update();
        Transfer();
        return EndNow();
    }

  private:
    void Transfer() {
        const std::int32_t first = GLO.CURRENTPERIOD;
        std::int32_t reached = 0;
        for (std::int32_t p = first; p <= target_ - 1; ++p) {
            QYP.PeriodID = p;
            if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0 ||
                QYP.CATransferBalance_ != 1) {
                cb::Message(
                    "Balance Transfer for Ledgerwell isn't allowed for period " + std::to_string(p),
                    "Warning", cb::Icon::Stop);
                break;
            }
            QYP.PeriodID = p + 1;
            if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) {
                cb::Message("Accounting Period " + std::to_string(p + 1) + "has not been set.",
                            "Warning", cb::Icon::Stop);
                break;
            }
            if (CarrierStatement(
                    "NoResultCall DBA.CA_TransferBalance(" + SqlText(std::to_string(p)) + ")",
                    SqlReaction::FileError) != 0)
                break;
            reached = p + 1;
        }
        if (reached != 0) {
            cb::Message("Success : Balance Transfer from Period " + std::to_string(first) +
                            " to Period " + std::to_string(reached),
                        "Transfer Balance", cb::Icon::Information);
        }
    }

    std::int32_t target_ = 0;
};

}  // namespace

void MP_TransferBalance() {
    TransferBalance window;
    window.Procedure();
}
