// The create windows' pick lists, members of the select list template: MT_Wizard3_ListCOA
// (the accounts a cancel wizard books against, by the chosen type's kind and entity),
// MT_Wizard2_ListBank (the current entity's bank accounts that are not blocked) and
// Select_CAL_Wizard2 (the wizard lists of one bank account for deposits). The context comes
// from this thread's chosen type; every value enters the filter quoted.
#include <string>

#include "checks/mt_wizard.h"
#include "common/templates/select_list_window.h"
#include "lists/contra_pick.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace {

using cb::db::SqlInt;
using cb::db::SqlText;
using cb::templates::ListSlots;

// The constructor fixes the columns and sort choices; what depends on the chosen type is read in
// BuildFilter, so a rebuilt filter follows the type current at that moment.
class WizardAccountPick : public cb::templates::SelectListWindow {
  public:
    WizardAccountPick() : SelectListWindow("MT_Wizard3_ListCOA", "telbu$telbu164") {
        OwnTables = {&Relate::GLCOA};
        Slots.prefix = "GLC7";
        Slots.select_fields = {{"GLC7:COAID", "GLC7:KEY1"},
                               {"GLC7:Code", "GLC7:CODE_"},
                               {"GLC7:Blocked"},
                               {"GLC7:LongDesc"},
                               {"GLC7:AccType"},
                               {"GLC7:SystemAcc_"}};
        // The entries with column 0 are carried in the row without being shown. Here they are the
        // account's ID and the two flags that the filter tests.
        Slots.queue_fields = {{1, "GLC7:Code"},  {2, "GLC7:LongDesc"}, {3, "GLC7:AccType"},
                              {0, "GLC7:COAID"}, {0, "GLC7:Blocked"},  {0, "GLC7:SystemAcc_"}};
        Slots.sort_choices = {{"Account Code", "GLC7:Code"},
                              {"Description", "GLC7:LongDesc"},
                              {"Acc Type", "GLC7:AccType"}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        const std::string kind = cb::checks::WizardDocType();
        const std::string entity = cb::checks::WizardEntityID();
        // The brackets around the two range clauses are needed because "and" binds tighter than
        // "or". Without them an account in range 6 would be accepted even when it is blocked or a
        // system account.
        slots.global_filter = "(" + cb::lists::RangeKindClause(kind, 6, entity) + " or " +
                              cb::lists::RangeKindClause(kind, 7, entity) +
                              ") and GLC7.\"Blocked\"=0 and GLC7.\"SystemAcc_\"=0 and " +
                              cb::lists::LoginEntityClause();
    }
};

// Starts from the ledger account and reaches its bank row through the join on the account code, so
// one line can show the bank ID beside the account's description.
class WizardBankPick : public cb::templates::SelectListWindow {
  public:
    WizardBankPick() : SelectListWindow("MT_Wizard2_ListBank", "telbu$telbu283") {
        OwnTables = {&Relate::GLCOA2};
        Slots.prefix = "GLC";
        Slots.joins = {{"CAC3:FK_Code", "GLC:Code"}};
        Slots.select_fields = {
            {"GLC:LongDesc"}, {"CAC3:BankAccountNo"}, {"CAC3:BankID"},  {"GLC:COAID"},
            {"GLC:Code"},     {"GLC:Blocked"},        {"GLC:EntityID"}, {"CAC3:CB_"}};
        Slots.queue_fields = {{1, "CAC3:BankID"},  {2, "GLC:LongDesc"}, {3, "CAC3:BankAccountNo"},
                              {0, "GLC:COAID"},    {0, "GLC:Code"},     {0, "GLC:Blocked"},
                              {0, "GLC:EntityID"}, {0, "CAC3:CB_"}};
        // The description column orders by what it shows.
        Slots.sort_choices = {{"Bank ID", "CAC3:BankID"},
                              {"Account Description", "GLC:LongDesc"},
                              {"Account No", "CAC3:BankAccountNo"}};
    }

  protected:
    // An account without a bank row has no CB_ value and so fails the first test. Unlike the other
    // two picks, the entity is the current one of the session, not that of the chosen type.
    void BuildFilter(ListSlots& slots) override {
        // A blocked account takes no deposit.
        slots.global_filter = "CAC3.\"CB_\" = 2 and GLC.\"Blocked\"=0 and GLC.\"EntityID\"=" +
                              SqlText(cb::Clip(GLO.CURRENTENTITYID.str()));
    }
};

class WizardBankListPick : public cb::templates::SelectListWindow {
  public:
    WizardBankListPick() : SelectListWindow("Select_CAL_Wizard2", "telbu$telbu154") {
        OwnTables = {&Relate::CACONTRAACCLIST};
        // Sets up the view shared with the contra lists. The select and queue fields assigned
        // after it are this pick's own.
        cb::lists::ContraListView(Slots);
        Slots.select_fields =
            cb::templates::KeyedFields({"CAC5:ListID", "CAC5:Description", "CAC5:Blocked_",
                                        "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
                                       cb::lists::ContraKeys());
        Slots.queue_fields = {{1, "CAC5:ListID"},   {2, "CAC5:Description"}, {3, "GLC7:Code"},
                              {0, "CAC5:Blocked_"}, {0, "GLC7:COAID"},       {0, "GLC7:Blocked"}};
        cb::lists::ContraSortChoices(Slots);
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        // The setting is written into the SQL as a number, so the database decides the branch.
        // With 0 the text reads "0=0 or ..." and lists of every entity pass; with 1 it reads "1=0
        // or (1=1 and ...)" and only the chosen type's entity passes; another value lets none
        // through.
        const std::string flag = SqlInt(CA.SingleEntity6);
        // The document type is compared as a constant, not against a column. For type 6 the test
        // is '6'='6' and the remaining conditions decide; for type 5 it is '5'='6', which is false
        // for every row, so the list is empty.
        slots.global_filter =
            "CAC5.\"COAID\"=" + SqlInt(cb::checks::WizardListBank()) +
            " And CAC5.\"Wizard_\"=1 AND (" + SqlText(cb::checks::WizardDocType()) + "='6' and (" +
            flag + "=0 or (" + flag +
            "=1 and GLC7.\"EntityID\"=" + SqlText(cb::checks::WizardEntityID()) +
            "))) and CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0 AND CAC5.\"ConnType\" <> 3";
    }
};

}  // namespace

// Each of these calls builds a new window, so no filter or selection state is kept in it from an
// earlier pick.
void MT_Wizard3_ListCOA() {
    WizardAccountPick window;
    window.Procedure();
}

void MT_Wizard2_ListBank() {
    WizardBankPick window;
    window.Procedure();
}

void Select_CAL_Wizard2() {
    WizardBankListPick window;
    window.Procedure();
}
