// The shared parts of the contra-list pick lists, stated once.
#include "lists/contra_pick.h"

#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"

namespace cb::lists {

void ContraListView(ListSlots& slots) {
    slots.primary = CACONTRAACCLIST;
    slots.prefix = "CAC5";
    slots.file = &Access::CACONTRAACCLIST;
    slots.joins = {{"GLC7", &GLCOA_Record::KEY1, "CAC5:COAID", &Relate::GLCOA}};
}

ListSlots::SelectField ContraField(const std::string& field) {
    const bool account = field.rfind("GLC7:", 0) == 0;
    ListSlots::SelectField f{field,
                             account ? bruma::TableRef(GLCOA) : bruma::TableRef(CACONTRAACCLIST),
                             account ? &Access::GLCOA : &Access::CACONTRAACCLIST, nullptr, ""};
    if (field == "CAC5:ListID") {
        f.key = &CACONTRAACCLIST_Record::KEY1;
        f.key_name = "CAC5:KEY1";
    } else if (field == "GLC7:COAID") {
        f.key = &GLCOA_Record::KEY1;
        f.key_name = "GLC7:KEY1";
    } else if (field == "GLC7:Code") {
        f.key = &GLCOA_Record::CODE_;
        f.key_name = "GLC7:Code_";
    }
    return f;
}

void ContraSortChoices(ListSlots& slots) {
    slots.sort_choices = {
        {"List ID", "CAC5:ListID"}, {"Description", "CAC5:Description"}, {"Code COA", "GLC7:Code"}};
}

ContraPick::ContraPick(std::string procedure, std::string module, std::string filter)
    : SelectListWindow(std::move(procedure), std::move(module)) {
    OwnTables = {&Relate::CACONTRAACCLIST};
    ContraListView(Slots);
    for (const char* field : {"CAC5:ListID", "CAC5:Description", "CAC5:ConnType", "CAC5:Blocked_",
                              "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"}) {
        Slots.select_fields.push_back(ContraField(field));
    }
    Slots.queue_fields = {{1, "CAC5:ListID"},   {2, "CAC5:Description"}, {3, "GLC7:Code"},
                          {0, "CAC5:Blocked_"}, {0, "GLC7:Blocked"},     {0, "CAC5:ConnType"}};
    Slots.global_filter = std::move(filter);
    FilterFields = {"CAC5:Blocked_", "GLC7:Blocked", "CAC5:ConnType"};
    ContraSortChoices(Slots);
}

}  // namespace cb::lists
