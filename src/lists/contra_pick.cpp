// The shared parts of the contra-list pick lists, stated once.
#include "lists/contra_pick.h"

#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"

namespace cb::lists {

// Supplies the common slots of the contra-list windows and, in ContraPick, assembles them into a
// complete window that needs just a name, a module and a filter. Lists with other fields or a
// computed filter, such as MT_ListCAL2, call the free functions directly. These assign their slots
// outright, so additions to the same slot must come after the call.
void ContraListView(ListSlots& slots) {
    slots.prefix = "CAC5";
    slots.joins = {{"GLC7:KEY1", "CAC5:COAID"}};
}

const std::vector<ListSlots::SelectField>& ContraKeys() {
    static const std::vector<ListSlots::SelectField> keys = {{"CAC5:ListID", "CAC5:KEY1"},
                                                             {"CAC5:Code", "CAC5:FK_Code"},
                                                             {"GLC7:COAID", "GLC7:KEY1"},
                                                             {"GLC7:Code", "GLC7:Code_"}};
    return keys;
}

void ContraSortChoices(ListSlots& slots) {
    slots.sort_choices = {
        {"List ID", "CAC5:ListID"}, {"Description", "CAC5:Description"}, {"Code COA", "GLC7:Code"}};
}

ContraPick::ContraPick(std::string procedure, std::string module, std::string filter)
    : SelectListWindow(std::move(procedure), std::move(module)) {
    OwnTables = {&Relate::CACONTRAACCLIST};
    ContraListView(Slots);
    Slots.select_fields =
        templates::KeyedFields({"CAC5:ListID", "CAC5:Description", "CAC5:ConnType", "CAC5:Blocked_",
                                "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
                               ContraKeys());
    // Column number 0 keeps a field in the queue without showing it; 1 to 3 are the visible
    // columns.
    Slots.queue_fields = {{1, "CAC5:ListID"},   {2, "CAC5:Description"}, {3, "GLC7:Code"},
                          {0, "CAC5:Blocked_"}, {0, "GLC7:Blocked"},     {0, "CAC5:ConnType"}};
    // The caller passes finished SQL text, which suits constant conditions; a filter that depends
    // on a voucher is built in BuildFilter instead.
    Slots.global_filter = std::move(filter);
    FilterFields = {"CAC5:Blocked_", "GLC7:Blocked", "CAC5:ConnType"};
    ContraSortChoices(Slots);
}

}  // namespace cb::lists
