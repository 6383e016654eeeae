// MM_Bank is its slot values and nothing else: the template does every step.
#include "master/mm_bank.h"

#include "common/templates/sql_list_window.h"
#include "master/mm_bank_form.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

using cb::templates::ListSlots;

// The constructor fills the slots and the inherited Procedure works from them, so a change to this
// list is a change of a slot value. No step is overridden here.
class BankList : public cb::templates::SqlListWindow {
  public:
    BankList() : SqlListWindow("MM_Bank", "telbu$telbu025") {
        OpenedTables = {&Relate::CABANKS, &Relate::DUMMYTOTALS, &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "CAB";
        Slots.select_fields = {
            {"CAB:BankID", "CAB:KEY1"},
            {"CAB:Description"},
        };
        Slots.queue_fields = {{1, "CAB:BankID"}, {2, "CAB:Description"}};
        Slots.sort_choices = {{"Bank ID", "CAB:BankID"}, {"Description", "CAB:Description"}};
        Slots.update_form = MM_BankForm;
        // A right's bit is its place in the bar-separated names: Access is 1, Insert 2, Print 5.
        // Inserting a name in the middle would shift the later bits. A user without Insert, Change
        // or Delete still sees the button disabled, while Print disappears.
        RightsSlot = cb::RightsDecl{"TCABanks",
                                    "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
                                     {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
                                     {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
                                     {cb::RightBit(5), "?PRINT", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010015", PrintKind::Master("Master Bank")}};
    }
};

}  // namespace

// The window lives for one call, so its slots are built afresh at each opening.
void MM_Bank() {
    BankList window;
    window.Procedure();
}
