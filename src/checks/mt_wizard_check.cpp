// MT_WizardCheck and MT_WizardCheck2: the entry window of a check-wizard run, a member of the
// process window template. It refuses a starting or closed period, keeps the process date in
// the current period, and on OK reserves a session (the database draws its number and holds
// it until the run ends), has the database fill it unless asked not to, runs the wizard's
// session list and removes the session afterwards in every outcome.
#include <cstdint>
#include <optional>
#include <string>

#include "checks/mt_wizard.h"
#include "checks/mt_wizard_kinds.h"
#include "common/templates/process_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_check_wizard.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::checks::wizard::KindOf;
using cb::checks::wizard::ShownDate;

// The wizards a caller's list offers, and the one chosen at the start.
struct CallerRule {
    int first;
    bool enabled[5];
};

CallerRule RuleOf(const std::string& caller) {
    if (caller == "RC") return {5, {false, false, false, false, true}};
    if (caller == "DRC") return {2, {false, true, false, true, false}};
    return {1, {true, false, true, false, false}};
}

class WizardEntry : public cb::templates::ProcessWindow {
  public:
    explicit WizardEntry(std::optional<std::string> caller)
        : ProcessWindow(caller ? "MT_WizardCheck2" : "MT_WizardCheck", "telbu$MT_WizardCheck"),
          caller_(std::move(caller)) {
        cb::checks::wizard::RegisterWizardRoutines();
        Tables = {&Relate::QYPERIOD, &Relate::CACHECKSTOPROCESS};
        Carrier = true;
        CounterSlot = Counter::Window;
        if (caller_) {
            RightsSlot =
                cb::RightsDecl{"MT_WizardCheck2",
                               "Access|NoCheckList||||||||||||||||||||||||||||||",
                               {{cb::RightBit(2), "?LOC:NOTCREATECL", cb::RightEffect::Disable}}};
        }
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:WIZARDPROCESSCHECKS", wizard_).Bind("LOC:NOTCREATECL", no_list_);
    }

    void SetUp() override {
        cb::Window& w = *window();
        GLO.DATE = cb::Date::Today();
        if (ReadPeriod() && (GLO.DATE < QYP.StartDate || GLO.DATE > QYP.EndDate))
            GLO.DATE = cb::Date();
        wizard_ = 1;
        no_list_ = caller_ ? 1 : 0;
        if (ReadPeriod()) {
            const char* refusal = nullptr;
            if (QYP.StartingPeriod_ != 0)
                refusal = "Cannot run wizard in starting period.";
            else if (QYP.CAStatus == 1)
                refusal = "Period has been closed. |Cannot run wizard in closed period.";
            else if (QYP.CAStatus == 2)
                refusal =
                    "Period has been closed permanently. |Cannot run wizard in closed period.";
            if (refusal != nullptr) {
                cb::Message(Translate(refusal), Translate("Failed"), cb::Icon::Stop);
                refused_ = true;
                Post(cb::kEventCloseWindow);
                return;
            }
        }
        if (caller_) {
            const CallerRule rule = RuleOf(*caller_);
            wizard_ = rule.first;
            for (int n = 1; n <= 5; ++n) {
                if (!rule.enabled[n - 1]) w.Disable("?RADIO" + std::to_string(n));
            }
        }
        w.Display();
    }

    std::optional<int> Before(int field) override {
        if (refused_) return cb::bruma::kLevelBenign;
        if (field == Control("?GLO:DATE") && !AcceptAll()) {
            DateAccepted();
            return std::nullopt;
        }
        if (field == Control("?OK")) return Ok();
        if (field == Control("?CANCEL")) {
            Update();
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelBenign;
        }
        return std::nullopt;
    }

  private:
    bool ReadPeriod() {
        QYP.PeriodID = GLO.CURRENTPERIOD;
        return Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0;
    }

    void DateAccepted() {
        Update();
        if (!ReadPeriod()) return;
        if (GLO.DATE < QYP.StartDate || GLO.DATE > QYP.EndDate) {
            cb::Message("Transaction Date must be between " + ShownDate(QYP.StartDate) + " and " +
                            ShownDate(QYP.EndDate) + " for this period.",
                        Translate("Warning"), cb::Icon::Exclamation);
            GLO.DATE = cb::Date();
            window()->Display();
        }
    }

    int Ok() {
        Update();
        if (GLO.DATE.IsNull()) return Refuse(Control("?GLO:DATE"));
        const cb::checks::wizard::Kind& kind = KindOf(wizard_ < 1 || wizard_ > 5 ? 1 : wizard_);
        const cb::Date date = GLO.DATE;
        // The session is the run's own from the draw on: no other run draws it while it is held.
        const std::optional<std::int32_t> session = cb::checks::wizard::ReserveSession();
        if (!session) return cb::bruma::kLevelBenign;
        if (no_list_ == 0) {
            cb::bruma::CarrierStatement(
                "NoResultCall DBA.CACreateProcessChecks" + std::to_string(kind.number) + "(" +
                    cb::db::SqlInt(*session) + "," + cb::db::SqlDate(date) + "," +
                    cb::db::SqlText(cb::Clip(GLO.CURRENTSITEID.str())) + "," +
                    cb::db::SqlText(cb::Clip(GLO.CURRENTENTITYID.str())) + ")",
                cb::bruma::SqlReaction::FileError);
        }
        // A failed fill was shown with the driver's message: no session list on it.
        if (no_list_ != 0 || cb::bruma::LastCarrierStatus().ok())
            cb::checks::wizard::OpenSessionList(kind.number, *session, date);
        cb::checks::wizard::ReleaseSession(*session);
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelBenign;
    }

    std::optional<std::string> caller_;
    std::int32_t wizard_ = 1;
    std::int32_t no_list_ = 0;
    bool refused_ = false;
};

}  // namespace

void MT_WizardCheck() {
    WizardEntry window(std::nullopt);
    window.Procedure();
}

void MT_WizardCheck2(const std::string& caller) {
    WizardEntry window(caller);
    window.Procedure();
}
