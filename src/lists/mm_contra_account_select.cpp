// MM_ContraAccountSelect is its slot values: the contra view with its own fields, window and
// sort choices.
#include "lists/mm_contra_account_select.h"

#include "lists/contra_pick.h"
#include "platform/bruma/tables/ca_contra.h"

namespace {

class ContraAccountSelect : public cb::templates::SelectListWindow {
  public:
    ContraAccountSelect() : SelectListWindow("MM_ContraAccountSelect", "telbu$telbu227") {
        OwnTables = {&Relate::CACONTRAACCLIST};
        cb::lists::ContraListView(Slots);
        Slots.select_fields = cb::templates::KeyedFields(
            {"CAC5:ListID", "CAC5:Description", "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
            cb::lists::ContraKeys());
        Slots.queue_fields = {
            {1, "CAC5:ListID"}, {2, "CAC5:Description"}, {3, "GLC7:Code"}, {0, "GLC7:Blocked"}};
        Slots.global_filter =
            "GLC7.\"Blocked\"=0 AND CAC5.\"Blocked_\"=0 AND CAC5.\"ConnType\" <> 3";
        FilterFields = {"GLC7:Blocked"};
        // "COAID" orders by the list's account number: the filter admits only lists whose
        // account row exists, so the joined GLC7:COAID, a select field with its key, is the
        // same number as CAC5:COAID on every row offered.
        Slots.sort_choices = {{"List ID", "CAC5:ListID"},
                              {"Description", "CAC5:Description"},
                              {"Account Code", "GLC7:Code"},
                              {"COAID", "GLC7:COAID"}};
    }
};

}  // namespace

void MM_ContraAccountSelect() {
    ContraAccountSelect window;
    window.Procedure();
}
