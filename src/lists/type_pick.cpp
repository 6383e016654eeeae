// The shared parts of the transaction-type pick lists, stated once.
#include "lists/type_pick.h"

#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/tables/rp.h"

namespace cb::lists {

using templates::ListSlots;

void CashTypeView(ListSlots& slots, const std::vector<std::string>& fields) {
    slots.primary = CATRTYPE;
    slots.prefix = "CAT";
    slots.file = &Access::CATRTYPE;
    slots.joins = {{"GLC7", &GLCOA_Record::KEY1, "CAT:COAID", &Relate::GLCOA}};
    for (const std::string& field : fields) {
        if (field.rfind("GLC7:", 0) == 0) {
            slots.select_fields.push_back({field, GLCOA, &Access::GLCOA,
                                           field == "GLC7:COAID" ? &GLCOA_Record::KEY1 : nullptr,
                                           field == "GLC7:COAID" ? "GLC7:KEY1" : ""});
            continue;
        }
        ListSlots::SelectField f{field, CATRTYPE, &Access::CATRTYPE, nullptr, ""};
        if (field == "CAT:TrType") {
            f.key = &CATRTYPE_Record::KEY1;
            f.key_name = "CAT:KEY1";
        } else if (field == "CAT:COAID") {
            f.key = &CATRTYPE_Record::FK_CATRTYPE_REF_CACASHACCOUNTS;
            f.key_name = "CAT:FK_CATRTYPE_REF_CACASHACCOUNTS";
        } else if (field == "CAT:AppSetID") {
            f.key = &CATRTYPE_Record::FK_CATRTYPE_REF_QYAPPROVALSET;
            f.key_name = "CAT:FK_CATRTYPE_REF_QYAPPROVALSET";
        }
        slots.select_fields.push_back(f);
    }
    slots.sort_choices = {{"Type", "CAT:TrType"}, {"Description", "CAT:Description"}};
}

SuiteTypePick::SuiteTypePick(std::string procedure, std::string module, std::string filter)
    : SelectListWindow(std::move(procedure), std::move(module), Layout::Plain) {
    OwnTables = {&Relate::RPTRTYPE, &Relate::QYTRANSCODE};
    Slots.primary = RPTRTYPE;
    Slots.prefix = "RPT1";
    Slots.file = &Access::RPTRTYPE;
    Slots.joins = {{"QYT6", &QYTRANSCODE_Record::QYTRANSCODE, "RPT1:TransCode", &Relate::QYTRANSCODE}};
    Slots.select_fields = {
        {"RPT1:TrType", RPTRTYPE, &Access::RPTRTYPE, &RPTRTYPE_Record::PK, "RPT1:PK"},
        {"RPT1:Description", RPTRTYPE, &Access::RPTRTYPE, nullptr, ""},
        {"QYT6:Desc_Eng", QYTRANSCODE, &Access::QYTRANSCODE, nullptr, ""},
    };
    Slots.queue_fields = {{1, "RPT1:TrType"}, {2, "RPT1:Description"}, {3, "QYT6:Desc_Eng"}};
    Slots.global_filter = std::move(filter);
    FilterFields = {"QYT6:Desc_Eng"};
}

}  // namespace cb::lists
