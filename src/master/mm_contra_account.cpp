// MM_ContraAccount is its slot values: every list, blocked and surety-bond lists too.
#include "master/mm_contra_account.h"

#include "common/templates/sql_list_window.h"
#include "lists/contra_pick.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

// The view comes from the shared contra helpers, and this class adds the columns, sort choices,
// rights and print choice on top. Blocked lists stay in because no filter is added here.
class ContraAccountList : public cb::templates::SqlListWindow {
  public:
    ContraAccountList() : SqlListWindow("MM_ContraAccount", "telbu$MM_ContraAccount") {
        // GLCOA is among the opened tables because two of the selected fields, GLC7:COAID and
        // GLC7:Blocked, come from its buffer.
        OpenedTables = {&Relate::CACONTRAACCLIST, &Relate::DUMMYTOTALS,
                        &Relate::QY_PRINTBUTTONPARAMETER, &Relate::GLCOA};
        // Called before the other slots are set, so the assignments below have the last word on
        // the fields they name.
        cb::lists::ContraListView(Slots);
        Slots.select_fields = cb::templates::KeyedFields(
            {"CAC5:ListID", "CAC5:Description", "CAC5:Code", "GLC7:COAID", "GLC7:Blocked"},
            cb::lists::ContraKeys());
        Slots.queue_fields = {
            {1, "CAC5:ListID"}, {2, "CAC5:Description"}, {3, "CAC5:Code"}, {0, "GLC7:Blocked"}};
        Slots.sort_choices = {{"List ID", "CAC5:ListID"},
                              {"Description", "CAC5:Description"},
                              {"Account Code", "CAC5:Code"}};
        Slots.update_form = MM_ContraAccountForm;
        // Bit numbers follow the places in the name string, so Delete, the fourth name, is
        // RightBit(4). Keep both in step.
        RightsSlot = cb::RightsDecl{"TCAContraAccList",
                                    "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
                                     {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
                                     {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
                                     {cb::RightBit(5), "?PRINT", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010014", PrintKind::Master("Master Contra Account List")}};
    }
};

}  // namespace

// Procedure returns when the list is done, and the window object goes with it.
void MM_ContraAccount() {
    ContraAccountList window;
    window.Procedure();
}
