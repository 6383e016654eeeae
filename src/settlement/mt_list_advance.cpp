// MT_ListAdvance: a member of the select list template; its filter comes from the caller's
// header, read once as the list opens.
#include "settlement/mt_list_advance.h"

#include "common/amount_picture.h"
#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;

// Each opening computes the filter afresh from the header in CAT4, so the header must be filled
// before the window runs. The constructor fixes columns, fields and sort choices; BuildFilter adds
// the conditions, and Init formats the amounts once the window exists.
class AdvancePick : public cb::templates::SelectListWindow {
  public:
    AdvancePick() : SelectListWindow("MT_ListAdvance", "telbu$telbu065") {
        OwnTables = {&Relate::CATRHDR, &Relate::CATRTYPE, &Relate::GLCOA,
                     &Relate::VCAADVANCE_TO_SETTLE};
        Slots.prefix = "VCAS";
        Slots.select_fields = {{"VCAS:SiteID", "VCAS:PK_"}, {"VCAS:CATRSys"},    {"VCAS:TrDate"},
                               {"VCAS:TrNo", "VCAS:NO_"},   {"VCAS:ManualRef"},  {"VCAS:TAmountCA"},
                               {"VCAS:EmployeeID"},         {"VCAS:AmtSettled"}, {"VCAS:Curr_Ori"}};
        // The numbers are list columns: TAmountCA is 5 and AmtSettled is 6, the two that Init
        // gives the amount picture, so renumbering here means changing Init too. Entries with 0
        // take no column number.
        Slots.queue_fields = {{1, "VCAS:TrDate"},     {2, "VCAS:TrNo"},      {3, "VCAS:ManualRef"},
                              {4, "VCAS:EmployeeID"}, {5, "VCAS:TAmountCA"}, {6, "VCAS:AmtSettled"},
                              {0, "VCAS:SiteID"},     {0, "VCAS:CATRSys"},   {0, "VCAS:Curr_Ori"}};
        Slots.sort_choices = {{"Advance No", "VCAS:TrNo"},
                              {"Manual Ref", "VCAS:ManualRef"},
                              {"Employee ID", "VCAS:EmployeeID"},
                              {"Amount", "VCAS:TAmountCA"},
                              {"Amount Settled", "VCAS:AmtSettled"}};
        FilterFields = {"VCAS:Curr_Ori", "VCAS:TrDate"};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        // The settlement's currency: that of its type's cash account; three blanks (no
        // advance matches) when the type or its account is missing.
        std::string currency = "   ";
        // The type's COAID is the key of the second read, so the order matters. SettlementCurrency
        // in the header form makes the same two reads to check a typed number; the two must agree,
        // or a number picked here would be refused there.
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) {
            GLC7.COAID = CAT.COAID;
            if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) currency = GLC7.CurrencyID.str();
        }
        const cb::settlement::AdvancePickConditions conditions =
            cb::settlement::AdvancePickConditionsOf(currency, CAT4.TrDate, CAT4.EmployeeID.str(),
                                                    GLO.CURRENTENTITYID.str());
        slots.global_filter = conditions.global_filter;
        slots.where_clause = conditions.where_clause;
    }

    // The picture can be set only on an existing window, hence after the base Init; a nonzero
    // result goes back unchanged.
    int Init() override {
        const int rv = SelectListWindow::Init();
        if (rv == 0 && window() != nullptr) {
            const std::string picture = cb::AmountPicture();
            for (int column : {5, 6}) window()->SetColumnPicture(Control("?LIST"), column, picture);
        }
        return rv;
    }
};

}  // namespace

namespace cb::settlement {

// Offered in the header form tests the same conditions on a typed number, so change both together.
// With 100.00 advanced and 99.996 settled, the remaining 0.004 rounds to 0.00 and the advance is
// left out; with 99.99 settled, 0.01 remains and it is listed.
AdvancePickConditions AdvancePickConditionsOf(const std::string& currency, Date date,
                                              const std::string& employee,
                                              const std::string& entity) {
    // The braces fill the struct by position: the global filter first, then the WHERE text.
    return {"vCAS.\"Curr_Ori\"=" + cb::db::SqlText(currency) +
                " and Round(vCAS.\"TAmountCA\"-vCAS.\"AmtSettled\",2)>0 and vCAS.\"TrDate\"<=" +
                cb::db::SqlDate(date),
            "VCAS.\"EMPLOYEEID\" = " + cb::db::SqlText(employee) +
                " and vCAS.\"EntityID\" = " + cb::db::SqlText(entity)};
}

}  // namespace cb::settlement

void MT_ListAdvance() {
    AdvancePick window;
    window.Procedure();
}
