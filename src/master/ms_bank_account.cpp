// MS_BankAccount is its slot values: kind 2 only, a row without a kind counting as none, and
// the button that opens the highlighted account's check book.
#include "master/ms_bank_account.h"

#include "common/templates/select_list_window.h"
#include "master/mm_check_book.h"
#include "platform/bruma/tables/ca_accounts.h"

namespace {

class BankAccountList : public cb::templates::SelectListWindow {
  public:
    BankAccountList() : SelectListWindow("MS_BankAccount", "telbu$MS_BankAccount") {
        OwnTables = {&Relate::CACASHACCOUNTS2};
        Slots.prefix = "CAC8";
        Slots.select_fields = {{"CAC8:COAID", "CAC8:KEY1"},
                               {"CAC8:No_"},
                               {"CAC8:CB_"},
                               {"CAC8:PrintGroup"},
                               {"CAC8:BankDescription"}};
        Slots.queue_fields = {{1, "CAC8:COAID"},
                              {2, "CAC8:No_"},
                              {3, "CAC8:BankDescription"},
                              {4, "CAC8:PrintGroup"},
                              {0, "CAC8:CB_"}};
        Slots.where_clause = "isnull(CAC8.\"CB_\",0) = 2";
        FilterFields = {"CAC8:CB_"};
        Slots.sort_choices = {{"COAID", "CAC8:COAID"},
                              {"No", "CAC8:No_"},
                              {"Bank Description", "CAC8:BankDescription"},
                              {"Print Group", "CAC8:PrintGroup"}};
        // The highlighted account's check book.
        ExtraButtons = {{"?CheckBook", [] { MM_CheckBook(std::to_string(CAC8.COAID)); }}};
    }
};

}  // namespace

void MS_BankAccount() {
    BankAccountList window;
    window.Procedure();
}
