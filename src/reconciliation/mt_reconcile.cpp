// MT_Reconcile is its slot values, the open-window counter and the button that opens the
// workspace on this thread with the highlighted account in CAC3.
#include "reconciliation/mt_reconcile.h"

#include "common/rights.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/gl.h"
#include "platform/runtime/event.h"
#include "reconciliation/mt_reconcile_browse.h"

namespace {

constexpr cb::RightsMask kTransaction = cb::RightBit(2);

class ReconcileAccounts : public cb::templates::SqlListWindow {
  public:
    ReconcileAccounts() : SqlListWindow("MT_Reconcile", "telbu$MT_Reconcile") {
        OpenedTables = {&Relate::CACASHACCOUNTS};
        Slots.prefix = "CAC3";
        Slots.select_fields = {{"CAC3:COAID", "CAC3:KEY1"},
                               {"GLC7:COAID", "GLC7:KEY1"},
                               {"GLC7:Code", "GLC7:CODE_"},
                               {"GLC7:LongDesc", "GLC7:FK_GLCOA_REFERENCE_CACASHACCOUNTS"}};
        Slots.queue_fields = {{1, "GLC7:Code"}, {2, "GLC7:LongDesc"}, {0, "CAC3:COAID"}};
        Slots.joins = {{"GLC7:KEY1", "CAC3:COAID"}};
        Slots.where_clause = "CAC3.\"CB_\" =2";
        Slots.sort_choices = {
            {"Code", "GLC7:Code"}, {"Long Description", "GLC7:LongDesc"}, {"COAID", "CAC3:COAID"}};
        RightsSlot = cb::RightsDecl{"TRecon",
                                    "Access|Transaction",
                                    {{kTransaction, "?RECONCILIATION", cb::RightEffect::Hide}}};
        // The workspace runs on this thread and this window waits: the highlighted row's
        // account is what it reconciles.
        ExtraButtons = {{"?RECONCILIATION", [] { MT_ReconcileBrowse(); }}};
    }

  protected:
    int TakeWindowEvent() override {
        if (Event() == cb::kEventOpenWindow) cb::bruma::SetCountWindow(1);
        if (Event() == cb::kEventCloseWindow) cb::bruma::SetCountWindow(0);
        return SqlListWindow::TakeWindowEvent();
    }
};

}  // namespace

void MT_Reconcile() {
    ReconcileAccounts window;
    window.Procedure();
}
