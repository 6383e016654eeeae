// MM_ListCAType is its slot values.
#include "lists/mm_list_ca_type.h"

#include "lists/type_pick.h"
#include "platform/bruma/tables/ca_types.h"

namespace {

// Offers the cash and bank types that vouchers can be generated with, using slot values fixed in
// the constructor and a constant filter, so nothing has to be passed in.
class CashTypePick : public cb::templates::SelectListWindow {
  public:
    CashTypePick() : SelectListWindow("MM_ListCAType", "telbu$telbu069") {
        OwnTables = {&Relate::CATRTYPE};
        cb::lists::CashTypeView(
            Slots, {"CAT:TrType", "CAT:COAID", "CAT:Description", "CAT:Numbering", "CAT:DocType",
                    "CAT:Checks_", "GLC7:COAID"});
        Slots.queue_fields = {{1, "CAT:TrType"}, {2, "CAT:Description"}, {3, "CAT:DocType"},
                              {4, "CAT:COAID"},  {5, "CAT:Numbering"},   {6, "CAT:Checks_"}};
        // These are plain comparisons, so a null in any of the three fields fails the test and
        // drops the type; that includes a type whose COAID finds no ledger account.
        Slots.global_filter =
            "CAT.\"System_\"=1 and CAT.\"Numbering\" <> '1' and GLC7.\"Blocked\"=0";
        FilterFields = {"CAT:system_"};
    }
};

}  // namespace

void MM_ListCAType() {
    CashTypePick window;
    window.Procedure();
}
