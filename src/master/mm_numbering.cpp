// MM_Numbering: its slot values and the filter on the type in the caller's buffer. Counters
// are made by the numbering itself, so Insert and Delete stay unavailable here for every user:
// they are not governed by the rights, which would otherwise enable them again on the next
// focus gain.
#include "master/mm_numbering.h"

#include "common/templates/sql_list_window.h"
#include "master/mm_numbering_form.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;

class NumberingList : public cb::templates::SqlListWindow {
  public:
    NumberingList() : SqlListWindow("MM_Numbering", "telbu$MM_Numbering") {
        OpenedTables = {&Relate::CANUMBERING, &Relate::CATRTYPE};
        Slots.prefix = "CAN";
        Slots.select_fields = {
            {"CAN:TrType", "CAN:KEY1"},
            {"CAN:SeqSet"},
            {"CAN:NextNo"},
        };
        Slots.queue_fields = {{1, "CAN:SeqSet"}, {2, "CAN:NextNo"}, {0, "CAN:TrType"}};
        Slots.update_form = [] { MM_NumberingForm(GLO.CURRENTPERIOD); };
        RightsSlot = cb::RightsDecl{"MM_Numbering",
                                    "Access|Insert|Change|Delete||||||||||||||||||||||||||||",
                                    {{cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable}}};
    }

  protected:
    bool OffersSortChoices() const override { return false; }

    // The counters of the caller's type; the type enters the filter as a quoted literal.
    void BuildFilter(ListSlots& slots) override {
        slots.where_clause = "CAN.\"TRTYPE\" = " + cb::db::SqlText(CAT.TrType.str());
    }

    void OwnSetup() override {
        window()->Disable("?INSERT");
        window()->Disable("?DELETE");
        window()->Display();
    }
};

}  // namespace

void MM_Numbering() {
    NumberingList window;
    window.Procedure();
}
