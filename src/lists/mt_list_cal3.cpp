// MT_ListCAL3: its slot values, the filter from the caller's voucher, and the project rule.
#include "lists/mt_list_cal3.h"

#include "common/templates/select_list_window.h"
#include "lists/mt_getprojectfinancingdetsys.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"

namespace {

using cb::templates::ListSlots;

// Offers the contra lists for a receipt line, read through CAC7 rather than the CAC5 view of the
// other contra lists. The constructor sets the fixed slots; BuildFilter takes the kind and entity
// from CAT4 and, for a bank receipt, the voucher and line from CAT2. The caller must therefore
// have both buffers filled before opening the window.
class ReceiptListPick : public cb::templates::SelectListWindow {
  public:
    ReceiptListPick() : SelectListWindow("MT_ListCAL3", "telbu$telbu090") {
        OwnTables = {&Relate::CACRCONTRAACCLIST, &Relate::CACONTRAACCLIST, &Relate::CATRDTL,
                     &Relate::CATRHDR};
        Slots.prefix = "CAC7";
        Slots.joins = {{"GLC7:KEY1", "CAC7:COAID"}};
        Slots.select_fields = {
            {"CAC7:ListID", "CAC7:ListID_"}, {"CAC7:Description"}, {"GLC7:COAID", "GLC7:KEY1"},
            {"GLC7:Code", "GLC7:Code_"},     {"GLC7:Blocked"},
        };
        Slots.queue_fields = {
            {1, "CAC7:ListID"}, {2, "CAC7:Description"}, {3, "GLC7:Code"}, {0, "GLC7:Blocked"}};
        FilterFields = {"CAC5:Blocked_", "GLC7:Blocked", "CAC5:ConnType"};
        Slots.sort_choices = {{"List ID", "CAC7:ListID"},
                              {"Description", "CAC7:Description"},
                              {"Code COA", "GLC7:Code"}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        const std::string kind = CAT4.DocType.str();
        const std::string entity = CAT4.EntityID.str();
        // The two kind clauses are grouped so that the conditions after them apply to both receipt
        // kinds.
        slots.global_filter = "(" + cb::lists::RangeKindClause(kind, 1, entity) + " or " +
                              cb::lists::RangeKindClause(kind, 3, entity) +
                              ") and GLC7.\"Blocked\"=0 and " + cb::lists::LoginEntityClause() +
                              " and CAC7.\"Blocked_\"=0 and CAC7.\"ConnType\" not in (1,3)";
        // A bank receipt carries at most one line on a project list. When the voucher's project
        // line cannot be told, project lists are left out too.
        if (kind == "3" && cb::bruma::GetConfig("UsePF_and_InvSch", "G", "G", "0") == "1") {
            // The setting was tested just above, so a 0 here means that the voucher has no project
            // line yet, not that project financing is off.
            const std::optional<std::int32_t> line =
                MT_GETPROJECTFINANCINGDETSYS(CAT2.SiteID.str(), CAT2.CATRSys);
            if (!line || (*line != 0 && *line != CAT2.CA_DetSys)) {
                // Extends the filter assigned above, so it has to come after that assignment.
                slots.global_filter += " and isnull(CAC7.\"ConnType\",0) <> 4";
            }
        }
    }
};

}  // namespace

void MT_ListCAL3() {
    ReceiptListPick window;
    window.Procedure();
}
