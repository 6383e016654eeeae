// MP_PeriodClose: the checks of a close in their order, each refusing with its box, then
// CACreate_ClosePeriod, which tests the period again where it writes the status (the window's
// checks are the user's explanation; the routine's are what holds).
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
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr cb::RightsMask kClose = cb::RightBit(2), kPermanent = cb::RightBit(3);

class PeriodClose : public cb::templates::ProcessWindow {
  public:
    PeriodClose() : ProcessWindow("MP_PeriodClose", "telbu$MP_PeriodClose") {
        cb::db::RegisterPeriodRoutines();
        Tables = {&Relate::QYPERIOD};
        Carrier = true;
        CounterSlot = Counter::Window;
        ResponseButtons = {{"?Cancel", false}};
        RightsSlot = cb::RightsDecl{"MP_PeriodClose",
                                    "Access|Close|Close Permanent",
                                    {{kClose, "?CLOSE", cb::RightEffect::Hide},
                                     {kPermanent, "?PERMANENT", cb::RightEffect::Hide}}};
    }

  protected:
    // A closed period can only be closed permanently; a permanently closed one not at all.
    void SetUp() override {
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) return;
        if (QYP.CAStatus == 1 || QYP.CAStatus == 2) window()->Disable(Control("?CLOSE"));
        if (QYP.CAStatus == 2) window()->Disable(Control("?PERMANENT"));
    }

    std::optional<int> Before(int field) override {
        if (field == Control("?CLOSE")) return Run(1);
        if (field == Control("?PERMANENT")) return Run(2);
        return std::nullopt;
    }

  private:
    int Run(std::int16_t status) {
        Update();
        Attempt(status);
        return EndNow();
    }

    // The checks in order; the first that fails tells why and ends the run.
    void Attempt(std::int16_t status) {
        using cb::approval::Failed;
        using cb::approval::RunNumber;
        const std::int32_t period = GLO.CURRENTPERIOD;
        // 1. Vouchers of the period, of any kind, still unposted (void ones do not count).
        const auto unposted =
            RunNumber("select count(*) from DBA.CATRHDR where PeriodID=" + SqlInt(period) +
                      " and isnull(Posted,0)=0 and isnull(Void_,0)=0");
        if (!unposted) return;
        if (*unposted != 0) {
            return Failed(
                "There are some transactions that have not been posted.|They should be posted "
                "before closing period");
        }
        // 2. The next period.
        QYP.PeriodID = period + 1;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0)
            return Failed("Next Accounting Period has not been set.");
        // 3. The previous period, when there is one.
        QYP.PeriodID = period - 1;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0) {
            if (status == 1 && QYP.CAStatus == 0)
                return Failed("Previous period has not been closed.");
            if (status == 2 && QYP.CAStatus != 2)
                return Failed("Previous period has not been closed permanently.");
        }
        // 4.-6. No account with a fixed currency left in the partners' and inventory groups.
        for (const char* module : {"AP", "AR", "IN"}) {
            const auto fixed =
                RunNumber(std::string("Select DBA.CheckCOAFixedAcc(") + SqlText(module) + ")");
            if (!fixed) return;
            if (*fixed != 0) {
                return Failed(std::string("There are some accounts with fixed currency in ") +
                              module + " GL Group.");
            }
        }
        // 7. The routine.
        if (CarrierStatement("NoResultCall DBA.CACreate_ClosePeriod(" +
                                 SqlText(std::to_string(period)) + "," + SqlInt(status) + "," +
                                 SqlText(GLO.CURRENTLOGIN.padded()) + ")",
                             SqlReaction::FileError) != 0)
            return;
        cb::Message("Success : Closing Accounting Period " + std::to_string(period),
                    "Transfer Balance", cb::Icon::Information);
    }
};

}  // namespace

void MP_PeriodClose() {
    PeriodClose window;
    window.Procedure();
}
