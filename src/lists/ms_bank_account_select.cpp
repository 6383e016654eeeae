// MS_BankAccountSelect is its slot values. Its "COAID" sort choice orders by the hidden
// account number.
#include "lists/ms_bank_account_select.h"

#include "lists/cash_account_pick.h"
#include "platform/bruma/tables/ca_accounts.h"

namespace {

// Offers the bank accounts by combining the shared cash-account view, keys and sort choices with
// its own columns and a constant filter. All slots are set in the constructor, before Procedure
// runs the window.
class BankAccountSelect : public cb::templates::SelectListWindow {
  public:
    BankAccountSelect() : SelectListWindow("MS_BankAccountSelect", "telbu$telbu280") {
        OwnTables = {&Relate::CACASHACCOUNTS};
        // Assigns the prefix and the joins outright, so a further join has to be added after this
        // call.
        cb::lists::CashAccountView(Slots);
        Slots.select_fields = cb::templates::KeyedFields(
            {"CAC3:COAID", "CAC3:CB_", "CAC3:BankDescription", "CAC3:BankAccountNo", "CAC3:Code",
             "GLC7:COAID", "GLC7:EntityID", "GLC7:Blocked", "GLC7:CurrencyID", "GLC7:LongDesc"},
            cb::lists::CashAccountKeys());
        Slots.queue_fields = {
            {1, "CAC3:Code"},     {2, "GLC7:LongDesc"},        {3, "GLC7:CurrencyID"},
            {4, "GLC7:EntityID"}, {5, "CAC3:BankDescription"}, {6, "CAC3:BankAccountNo"},
            {0, "CAC3:CB_"},      {0, "GLC7:Blocked"},         {0, "CAC3:COAID"}};
        // A null Blocked flag counts as not blocked here, whereas a null CB_ fails its comparison
        // and leaves the row out.
        Slots.global_filter = "isnull(GLC7.\"Blocked\",0) = 0 and CAC3.\"CB_\" = 2 ";
        FilterFields = {"CAC3:CB_", "GLC7:Blocked", "CAC3:COAID"};
        cb::lists::CashAccountSortChoices(Slots);
    }
};

}  // namespace

void MS_BankAccountSelect() {
    BankAccountSelect window;
    window.Procedure();
}
