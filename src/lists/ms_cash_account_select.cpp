// MS_CashAccountSelect: its slot values and the filter built from the document kind passed.
#include "lists/ms_cash_account_select.h"

#include "lists/cash_account_pick.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/quote.h"

namespace {

// Offers the cash or bank accounts that suit one document kind. The constructor keeps the kind and
// sets the fixed slots; BuildFilter later turns the kind into the account condition, which is why
// this list has no constant filter.
class CashAccountSelect : public cb::templates::SelectListWindow {
  public:
    explicit CashAccountSelect(std::string kind)
        : SelectListWindow("MS_CashAccountSelect", "telbu$telbu226"), kind_(std::move(kind)) {
        OwnTables = {&Relate::CACASHACCOUNTS};
        cb::lists::CashAccountView(Slots);
        Slots.select_fields = cb::templates::KeyedFields(
            {"CAC3:COAID", "CAC3:CB_", "CAC3:Code", "GLC7:COAID", "GLC7:EntityID", "GLC7:Blocked",
             "GLC7:CurrencyID", "GLC7:LongDesc", "GLC7:SystemAcc_"},
            cb::lists::CashAccountKeys());
        Slots.queue_fields = {{1, "CAC3:Code"},     {2, "GLC7:LongDesc"},  {3, "GLC7:CurrencyID"},
                              {4, "GLC7:EntityID"}, {5, "CAC3:COAID"},     {0, "CAC3:CB_"},
                              {0, "GLC7:Blocked"},  {0, "GLC7:SystemAcc_"}};
        FilterFields = {"CAC3:CB_", "GLC7:Blocked", "GLC7:SystemAcc_"};
        cb::lists::CashAccountSortChoices(Slots);
    }

  protected:
    // The document kind enters the filter only as a quoted literal.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // Quoted once and then used in both tests below that need it as well as the third, so the
        // kind cannot break out of its literal.
        const std::string kind = cb::db::SqlText(kind_);
        // The database works out the required CB_ value: kind "4" fails the first test and passes
        // the second, giving 2; "5" gives 3; "9" gives 4. The branches must stay in step with
        // CashAccountKindOf. A null Blocked passes, but a null SystemAcc_ does not.
        slots.global_filter =
            "isnull(GLC7.\"Blocked\",0) = 0 and GLC7.\"SystemAcc_\" = 6 and (CAC3.\"CB_\" = (if " +
            kind + " in ('1','2') then 1 else (if " + kind + " in ('3','4') then 2 else (if " +
            kind + " in ('5','6','7','8') then 3 else 4 endif) endif) endif))";
    }

  private:
    std::string kind_;
};

}  // namespace

void MS_CashAccountSelect(const std::string& document_kind) {
    CashAccountSelect window(document_kind);
    window.Procedure();
}
