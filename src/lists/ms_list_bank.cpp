// MS_ListBank is its slot values and nothing else: one table, two columns, no filter.
#include "lists/ms_list_bank.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/ca_banks.h"

namespace {

class BankPick : public cb::templates::SelectListWindow {
  public:
    BankPick() : SelectListWindow("MS_ListBank", "telbu$MS_ListBank") {
        OwnTables = {&Relate::CABANKS};
        Slots.primary = CABANKS;
        Slots.prefix = "CAB";
        Slots.file = &Access::CABANKS;
        Slots.select_fields = {
            {"CAB:BankID", CABANKS, &Access::CABANKS, &CABANKS_Record::KEY1, "CAB:KEY1"},
            {"CAB:Description", CABANKS, &Access::CABANKS, nullptr, ""},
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
