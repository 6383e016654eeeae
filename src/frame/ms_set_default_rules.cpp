// The rights, lookups and contra-list facts of the two defaults windows, stated once.
#include "frame/ms_set_default_rules.h"

#include "lists/ms_list_bank.h"
#include "lists/ms_list_contra1.h"
#include "lists/ms_list_contra2.h"
#include "master/ms_contra_account.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"
#include "platform/runtime/value.h"

namespace cb::frame {

RightsDecl SetDefaultRights(bool lookup_buttons) {
    RightsDecl decl{"SetDefault", "Access|List1|List2|List3|List4|||||||||||||||||||||||||||", {}};
    for (int k = 1; k <= 4; ++k) {
        // Position 1 of the name list is Access, so list k hangs on position k + 1: List1 on right
        // 2, List4 on right 5. The same k goes into the field name, from ?GLO:LISTID1 to
        // ?GLO:LISTID4.
        decl.governed.push_back(
            {RightBit(k + 1), "?GLO:LISTID" + std::to_string(k), RightEffect::Disable});
        if (lookup_buttons) {
            decl.governed.push_back(
                {RightBit(k + 1), "?LOOKUPLIST" + std::to_string(k), RightEffect::Disable});
        }
    }
    return decl;
}

std::vector<templates::ProcessWindow::Lookup> DefaultsLookups() {
    return {
        {kLookupContra, MS_ContraAccount, "CAC5:ListID", &Access::CACONTRAACCLIST,
         &CACONTRAACCLIST_Record::KEY1},
        {kLookupBank, MS_ListBank, "CAB:BankID", &Access::CABANKS, &CABANKS_Record::KEY1},
        {kLookupCustomerList, MS_ListContra1, "CAC5:ListID", &Access::CACONTRAACCLIST,
         &CACONTRAACCLIST_Record::KEY1},
        {kLookupFreeList, MS_ListContra2, "CAC5:ListID", &Access::CACONTRAACCLIST,
         &CACONTRAACCLIST_Record::KEY1},
    };
}

std::optional<ContraFacts> FindContraList(const std::string& id) {
    // The search runs through the shared CAC5 and GLC7 buffers, so a call replaces whatever record
    // a caller had loaded there; copy what is still needed before calling.
    CAC5.ListID = id;
    if (Access::CACONTRAACCLIST.GetByKey(CAC5.KEY1) != 0) return std::nullopt;
    ContraFacts facts{CAC5.ConnType, CAC5.Blocked_ != 0, false, CAC5.Description.str()};
    GLC7.COAID = CAC5.COAID;
    // The read stands first in the condition: GLC7.Blocked belongs to this account once the read
    // has returned 0, and a missing account counts as not usable without a look at the flag.
    facts.account_usable = Access::GLCOA.GetByKey(GLC7.KEY1) == 0 && GLC7.Blocked == 0;
    return facts;
}

}  // namespace cb::frame
