// MT_ListType2: its slot values and the filter on the line's account, built once as the window
// opens.
#include "lists/mt_list_type2.h"

#include "lists/type_pick.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"

namespace {

class LineTypePick : public cb::templates::SelectListWindow {
  public:
    LineTypePick() : SelectListWindow("MT_ListType2", "telbu$telbu147") {
        OwnTables = {&Relate::CATRTYPE};
        cb::lists::CashTypeView(Slots, {"CAT:TrType", "CAT:COAID", "CAT:Description",
                                        "CAT:Numbering", "CAT:AppSetID", "GLC7:COAID"});
        Slots.queue_fields = {{1, "CAT:TrType"},
                              {2, "CAT:COAID"},
                              {3, "CAT:Description"},
                              {4, "CAT:Numbering"},
                              {5, "CAT:AppSetID"}};
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.global_filter =
            "CAT.\"COAID\"=" + cb::db::SqlInt(CAT2.COAID) +
            " AND CAT.\"SYSTEM_\"=1 and GLC7.\"Blocked\"=0 and CAT.\"Numbering\"<>1";
    }
};

}  // namespace

void MT_ListType2() {
    LineTypePick window;
    window.Procedure();
    // The line takes the type only when one was chosen.
    if (GlobalResponse == cb::bruma::RequestCompleted) CAT2.CoupleTRType = CAT.TrType.str();
}
