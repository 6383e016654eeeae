// MR_ExceptionLog: the date range, the session the database draws while it copies the
// entries, the list of that session, and the session's rows deleted once the list is gone.
#include <cstdint>
#include <optional>

#include "approval/exception_log.h"
#include "common/templates/process_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/db/period_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"

namespace {

using namespace cb::bruma;
using cb::db::SqlInt;
using cb::db::SqlText;

class ExceptionLog : public cb::templates::ProcessWindow {
  public:
    ExceptionLog() : ProcessWindow("MR_ExceptionLog", "telbu$MR_ExceptionLog") {
        cb::db::RegisterPeriodRoutines();
        Carrier = true;
        FirstControl = 3;
        ResponseButtons = {{"?Cancel", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:Date1", from_).Bind("LOC:Date2", to_);
    }

    void SetUp() override {
        from_ = to_ = cb::Date::Today();
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        if (field != Control("?OK")) return std::nullopt;
        Update();
        Post(cb::kEventCloseWindow);
        // 1. The session: a failure lists nothing (session 0 holds no rows).
        std::int64_t session = 0;
        {
            SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
            if (view.Run("Select DBA.QY_InsertTempExceptionLog(" + SqlText(from_.ToIso()) + "," +
                             SqlText(to_.ToIso()) + "," +
                             SqlText(cb::ClipCopy(GLO.CURRENTLOGIN.str())) + ",'CA')",
                         SqlReaction::FileError) == 0) {
                view.Next();
                session = DUM.IntSlot;
            }
        }
        // 2. The list, then the session's rows gone, also when the list was refused.
        Update();
        MR_ExceptionLogList(session);
        Reset(0);
        if (session != 0) {
            CarrierStatement(
                "delete from DBA.QYTEMPEXCEPTIONLOG where SessionID=" + SqlInt(session),
                SqlReaction::FileError);
        }
        return kLevelBenign;
    }

  private:
    cb::Date from_, to_;
};

}  // namespace

void MR_ExceptionLog() {
    ExceptionLog window;
    window.Procedure();
}
