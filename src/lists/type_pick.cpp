// The shared parts of the transaction-type pick lists, stated once.
#include "lists/type_pick.h"

#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/tables/rp.h"

namespace cb::lists {

using templates::ListSlots;

// Fills the list slots for two families of transaction-type lists. CashTypeView works on slots its
// caller owns and leaves the queue fields and filter to that caller, while SuiteTypePick is a
// whole window that takes its filter as text. Both assign rather than append, so a caller's own
// changes to the same slots have to come afterwards.
void CashTypeView(ListSlots& slots, std::initializer_list<std::string_view> fields) {
    slots.prefix = "CAT";
    slots.joins = {{"GLC7:KEY1", "CAT:COAID"}};
    slots.select_fields =
        templates::KeyedFields(fields, {{"CAT:TrType", "CAT:KEY1"},
                                        {"CAT:COAID", "CAT:FK_CATRTYPE_REF_CACASHACCOUNTS"},
                                        {"CAT:AppSetID", "CAT:FK_CATRTYPE_REF_QYAPPROVALSET"},
                                        {"GLC7:COAID", "GLC7:KEY1"}});
    slots.sort_choices = {{"Type", "CAT:TrType"}, {"Description", "CAT:Description"}};
}

SuiteTypePick::SuiteTypePick(std::string procedure, std::string module, std::string filter)
    : SelectListWindow(std::move(procedure), std::move(module), Layout::Plain) {
    OwnTables = {&Relate::RPTRTYPE, &Relate::QYTRANSCODE};
    Slots.prefix = "RPT1";
    Slots.joins = {{"QYT6:QYTRANSCODE", "RPT1:TransCode"}};
    Slots.select_fields = {
        {"RPT1:TrType", "RPT1:PK"},
        {"RPT1:Description"},
        {"QYT6:Desc_Eng"},
    };
    Slots.queue_fields = {{1, "RPT1:TrType"}, {2, "RPT1:Description"}, {3, "QYT6:Desc_Eng"}};
    // The condition is fixed at construction and has to use the aliases RPT1 and QYT6 joined
    // above, as the header's filters do.
    Slots.global_filter = std::move(filter);
    FilterFields = {"QYT6:Desc_Eng"};
}

}  // namespace cb::lists
