// MS_ContraAccount is its slot values and nothing else: the template does every step.
#include "master/ms_contra_account.h"

#include "lists/contra_pick.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_contra.h"

namespace {

class ContraAccountList : public cb::templates::SelectListWindow {
  public:
    ContraAccountList() : SelectListWindow("MS_ContraAccount", "telbu$telbu162") {
        // The two name tables are opened and closed with the window and never read.
        OwnTables = {&Relate::APTABLENAMES, &Relate::ARTABLENAMES, &Relate::CACONTRAACCLIST};
        cb::lists::ContraListView(Slots);
        Slots.select_fields =
            cb::templates::KeyedFields({"CAC5:ListID", "CAC5:Description", "CAC5:Blocked_",
                                        "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
                                       cb::lists::ContraKeys());
        Slots.queue_fields = {{1, "CAC5:ListID"},
                              {2, "CAC5:Description"},
                              {3, "GLC7:Code"},
                              {0, "CAC5:Blocked_"},
                              {0, "GLC7:Blocked"}};
        // A list whose connection type is empty fails "<> 3" as well: it is never offered.
        Slots.global_filter =
            "CAC5.\"Blocked_\"= 0 and GLC7.\"Blocked\"=0 AND CAC5.\"ConnType\" <> 3";
        FilterFields = {"CAC5:Blocked_", "GLC7:Blocked"};
        cb::lists::ContraSortChoices(Slots);
    }
};

}  // namespace

void MS_ContraAccount() {
    ContraAccountList window;
    window.Procedure();
}
