// SelectCACashAccount: its slot values and the filter built, once, from the entity range and
// the login of the moment the window opens.
#include "lists/select_ca_cash_account.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"

namespace {

class CashAccountRangeSelect : public cb::templates::SelectListWindow {
  public:
    CashAccountRangeSelect() : SelectListWindow("SelectCACashAccount", "telbu$telbu225") {
        OwnTables = {&Relate::GLCOA2};
        Slots.prefix = "GLC";
        Slots.select_fields = {
            {"GLC:Code", "GLC:Code_"},
            {"GLC:EntityID"},
            {"GLC:LongDesc", "GLC:FK_GLCOA_REFERENCE_CACASHACCOUNTS"},
        };
        Slots.queue_fields = {{1, "GLC:Code"}, {2, "GLC:LongDesc"}, {3, "GLC:EntityID"}};
    }

  protected:
    // The range and the login enter the filter only as quoted literals.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        using cb::db::SqlText;
        slots.global_filter =
            "exists(select 1 from CACashAccounts where COAID=GLC.\"COAID\" and CB_ in (1,2)) and "
            "GLC.\"EntityID\">=" +
            SqlText(std::string(GLO.ENTITY1)) +
            " and GLC.\"EntityID\"<=" + SqlText(std::string(GLO.ENTITY2)) +
            " and exists (select 1 from DBA.LoginEntities where EntityID=GLC.\"EntityID\" and "
            "LoginID=" +
            SqlText(std::string(GLO.CURRENTLOGIN)) + ")";
    }
};

}  // namespace

void SelectCACashAccount() {
    CashAccountRangeSelect window;
    window.Procedure();
}
