// TQYFORMSET is its slot values and nothing else: every form set, by its key.
#include "master/tqyformset.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

// The constructor only fills the slots, and the inherited Procedure runs the list from them. No
// where_clause is set, so no form set is filtered out.
class FormSetPick : public cb::templates::SelectListWindow {
  public:
    FormSetPick() : SelectListWindow("TQYFORMSET", "telbu$TQYFORMSET") {
        OwnTables = {&Relate::QYFORMSET};
        Slots.prefix = "QYFS";
        Slots.select_fields = {
            {"QYFS:FormSetID", "QYFS:QYFORMSET"},
            {"QYFS:Description"},
        };
        // Numbers count columns from 1, in the order of select_fields above.
        Slots.queue_fields = {{1, "QYFS:FormSetID"}, {2, "QYFS:Description"}};
        Slots.sort_choices = {{"Form Set ID", "QYFS:FormSetID"},
                              {"Description", "QYFS:Description"}};
    }
};

}  // namespace

void TQYFORMSET() {
    FormSetPick window;
    window.Procedure();
}
