// The shared parts of the cash and bank account pick lists, stated once.
#include "lists/cash_account_pick.h"

#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/gl.h"

namespace cb::lists {

using templates::ListSlots;

void CashAccountView(ListSlots& slots) {
    slots.primary = CACASHACCOUNTS;
    slots.prefix = "CAC3";
    slots.file = &Access::CACASHACCOUNTS;
    slots.joins = {{"GLC7", &GLCOA_Record::KEY1, "CAC3:COAID", &Relate::GLCOA}};
}

ListSlots::SelectField CashAccountField(const std::string& field) {
    const bool account = field.rfind("GLC7:", 0) == 0;
    ListSlots::SelectField f{field,
                             account ? bruma::TableRef(GLCOA) : bruma::TableRef(CACASHACCOUNTS),
                             account ? &Access::GLCOA : &Access::CACASHACCOUNTS, nullptr, ""};
    if (field == "CAC3:COAID") {
        f.key = &CACASHACCOUNTS_Record::KEY1;
        f.key_name = "CAC3:KEY1";
    } else if (field == "CAC3:Code") {
        f.key = &CACASHACCOUNTS_Record::FK_Code;
        f.key_name = "CAC3:FK_Code";
    } else if (field == "GLC7:COAID") {
        f.key = &GLCOA_Record::KEY1;
        f.key_name = "GLC7:KEY1";
    } else if (field == "GLC7:CurrencyID") {
        f.key = &GLCOA_Record::FK_GLCOA_REF_QYCURRENCY;
        f.key_name = "GLC7:FK_GLCOA_REF_QYCURRENCY";
    } else if (field == "GLC7:LongDesc") {
        f.key = &GLCOA_Record::FK_GLCOA_REFERENCE_CACASHACCOUNTS;
        f.key_name = "GLC7:FK_GLCOA_REFERENCE_CACASHACCOUNTS";
    }
    return f;
}

void CashAccountSortChoices(ListSlots& slots) {
    slots.sort_choices = {{"Account Code", "CAC3:Code"},
                          {"Long Description", "GLC7:LongDesc"},
                          {"CCY", "GLC7:CurrencyID"},
                          {"Entity ID", "GLC7:EntityID"},
                          {"COAID", "CAC3:COAID"}};
}

int CashAccountKindOf(const std::string& kind) {
    if (kind == "1" || kind == "2") return 1;
    if (kind == "3" || kind == "4") return 2;
    if (kind == "5" || kind == "6" || kind == "7" || kind == "8") return 3;
    return 4;
}

}  // namespace cb::lists
