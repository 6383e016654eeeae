// Select_CAL_Free: its slot values and the filter built from the entity range and the login.
#include "lists/select_cal_free.h"

#include "lists/contra_pick.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"

namespace {

// Opens a pick window on contra lists. The constructor sets what stays the same on each call:
// tables, view, columns and sort choices. BuildFilter adds what depends on the session, reading
// the entity range and login from the GLO globals, so these must be set before Select_CAL_Free
// runs the window.
class FreeListPick : public cb::templates::SelectListWindow {
  public:
    FreeListPick() : SelectListWindow("Select_CAL_Free", "telbu$telbu176") {
        OwnTables = {&Relate::APTABLENAMES, &Relate::ARTABLENAMES, &Relate::CACONTRAACCLIST,
                     &Relate::CATRDTL, &Relate::CATRHDR};
        cb::lists::ContraListView(Slots);
        // Assigned after ContraListView has worked on the same Slots: assignment replaces the
        // whole field list, so these columns stand whatever the view put there.
        Slots.select_fields =
            cb::templates::KeyedFields({"CAC5:ListID", "CAC5:Description", "CAC5:Blocked_",
                                        "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
                                       cb::lists::ContraKeys());
        Slots.queue_fields = {{1, "CAC5:ListID"},
                              {2, "CAC5:Description"},
                              {3, "GLC7:Code"},
                              {0, "CAC5:Blocked_"},
                              {0, "GLC7:Blocked"}};
        FilterFields = {"CAC5:Blocked_", "GLC7:Blocked"};
        cb::lists::ContraSortChoices(Slots);
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        using cb::db::SqlText;
        // Both bounds are inclusive: 'B' to 'D' admits entity 'D', while 'D' to 'B' admits none. A
        // NULL ConnType does not satisfy <> 3, so such a list would not be offered.
        slots.global_filter = "CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0 and GLC7.\"EntityID\">=" +
                              SqlText(std::string(GLO.ENTITY1)) +
                              " and GLC7.\"EntityID\"<=" + SqlText(std::string(GLO.ENTITY2)) +
                              " and " + cb::lists::LoginEntityClause() +
                              " AND CAC5.\"ConnType\" <> 3";
    }
};

}  // namespace

void Select_CAL_Free() {
    FreeListPick window;
    window.Procedure();
}
