// MS_CashAccount is its slot values and nothing else: the view over the cash accounts and
// their ledger accounts, no filter, the account form as its update form.
#include "master/ms_cash_account.h"

#include "common/templates/sql_list_window.h"
#include "lists/cash_account_pick.h"
#include "master/ms_cash_account_form.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

// The constructor only fills slots, and Procedure of the base class then runs the list from them.
// A change to the list is therefore a change to these values.
class CashAccountList : public cb::templates::SqlListWindow {
  public:
    CashAccountList() : SqlListWindow("MS_CashAccount", "telbu$MS_CashAccount") {
        OpenedTables = {&Relate::CACASHACCOUNTS, &Relate::DUMMYTOTALS,
                        &Relate::QY_PRINTBUTTONPARAMETER};
        // This call fills Slots first, and the assignments after it set their own members on top,
        // so moving it lower could overwrite them.
        cb::lists::CashAccountView(Slots);
        Slots.select_fields =
            cb::templates::KeyedFields({"CAC3:COAID", "CAC3:Code", "GLC7:COAID", "GLC7:EntityID",
                                        "GLC7:CurrencyID", "GLC7:LongDesc"},
                                       cb::lists::CashAccountKeys());
        // The column order is set here and differs from the select order. GLC7:COAID is selected
        // but gets no column.
        Slots.queue_fields = {{1, "CAC3:Code"},
                              {2, "GLC7:LongDesc"},
                              {3, "GLC7:CurrencyID"},
                              {4, "GLC7:EntityID"},
                              {5, "CAC3:COAID"}};
        Slots.sort_choices = {{"Account Code", "CAC3:Code"},
                              {"Long Description", "GLC7:LongDesc"},
                              {"Currency", "GLC7:CurrencyID"},
                              {"Entity ID", "GLC7:EntityID"},
                              {"COAID", "CAC3:COAID"}};
        Slots.update_form = MS_CashAccountForm;
        // Bits follow the position in the names: Access is 1, Insert 2, Change 3, Delete 4 and
        // Print 5. Adding a name in the middle would shift the bits after it.
        RightsSlot = cb::RightsDecl{"TCACashAccount",
                                    "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
                                     {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
                                     {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
                                     {cb::RightBit(5), "?PRINT", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010019", PrintKind::Master("Setup Cash Account")}};
    }
};

}  // namespace

void MS_CashAccount() {
    CashAccountList window;
    window.Procedure();
}
