// MS_ListBank is its slot values and nothing else: one table, two columns, no filter.
#include "lists/ms_list_bank.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/ca_banks.h"

namespace {

class BankPick : public cb::templates::SelectListWindow {
  public:
    BankPick() : SelectListWindow("MS_ListBank", "telbu$MS_ListBank") {
        OwnTables = {&Relate::CABANKS};
        Slots.prefix = "CAB";
        Slots.select_fields = {
            {"CAB:BankID", "CAB:KEY1"},
            {"CAB:Description"},
        };
        Slots.queue_fields = {{1, "CAB:BankID"}, {2, "CAB:Description"}};
        Slots.sort_choices = {{"Bank ID", "CAB:BankID"}, {"Description", "CAB:Description"}};
    }
};

}  // namespace

void MS_ListBank() {
    BankPick window;
    window.Procedure();
}
