// The shared parts of the cash and bank account pick lists, stated once.
#include "lists/cash_account_pick.h"

#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/gl.h"

namespace cb::lists {

using templates::ListSlots;

// Supplies the view, key table and sort choices that the cash and bank account pick lists have in
// common. A window calls these helpers from its constructor and adds its own fields, columns and
// filter. The key table is one static object built on first use and shared by reference between
// the windows.
void CashAccountView(ListSlots& slots) {
    slots.prefix = "CAC3";
    slots.joins = {{"GLC7:KEY1", "CAC3:COAID"}};
}

const std::vector<ListSlots::SelectField>& CashAccountKeys() {
    static const std::vector<ListSlots::SelectField> keys = {
        {"CAC3:COAID", "CAC3:KEY1"},
        {"CAC3:Code", "CAC3:FK_Code"},
        {"GLC7:COAID", "GLC7:KEY1"},
        {"GLC7:CurrencyID", "GLC7:FK_GLCOA_REF_QYCURRENCY"},
        {"GLC7:LongDesc", "GLC7:FK_GLCOA_REFERENCE_CACASHACCOUNTS"}};
    return keys;
}

void CashAccountSortChoices(ListSlots& slots) {
    slots.sort_choices = {{"Account Code", "CAC3:Code"},
                          {"Long Description", "GLC7:LongDesc"},
                          {"CCY", "GLC7:CurrencyID"},
                          {"Entity ID", "GLC7:EntityID"},
                          {"COAID", "CAC3:COAID"}};
}

// Compares the exact text: "3" gives 2 and "8" gives 3, while an empty string or "03" falls
// through to 4. MS_CashAccountSelect states the same mapping in SQL, so change both together.
int CashAccountKindOf(const std::string& kind) {
    if (kind == "1" || kind == "2") return 1;
    if (kind == "3" || kind == "4") return 2;
    if (kind == "5" || kind == "6" || kind == "7" || kind == "8") return 3;
    return 4;
}

}  // namespace cb::lists
