// MT_Wizard3_ListCAL: its slot values and the filter built from its context when it opens: the
// kind's connection-type and entity rules, the login's entities, the wizard flag, one project
// line per bank disbursement and no wizard list on receive-check or issue-check vouchers.
#include "lists/mt_wizard3_list_cal.h"

#include <optional>
#include <string>

#include "lists/contra_pick.h"
#include "lists/mt_getprojectfinancingdetsys.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"

namespace {

// The connection type each kind refuses: customer lists on the paying kinds, supplier lists
// on the receiving check kinds.
struct KindRule {
    int kind;
    int refused_conn_type;
};
constexpr KindRule kKindRules[] = {{2, 2}, {4, 2}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}};

class WizardListPick : public cb::templates::SelectListWindow {
  public:
    WizardListPick(std::int32_t wizard, bool wizard_only)
        : SelectListWindow("MT_Wizard3_ListCAL", "telbu$telbu005"),
          wizard_(wizard),
          wizard_only_(wizard_only) {
        OwnTables = {&Relate::CACONTRAACCLIST, &Relate::CATRDTL, &Relate::CATRHDR};
        cb::lists::ContraListView(Slots);
        Slots.select_fields =
            cb::templates::KeyedFields({"CAC5:ListID", "CAC5:Description", "CAC5:ConnType",
                                        "CAC5:Wizard_", "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
                                       cb::lists::ContraKeys());
        Slots.queue_fields = {{1, "CAC5:ListID"},   {2, "CAC5:Description"}, {3, "GLC7:Code"},
                              {0, "CAC5:ConnType"}, {0, "CAC5:Wizard_"},     {0, "GLC7:COAID"},
                              {0, "GLC7:Blocked"}};
        FilterFields = {"CAC5:Blocked_", "GLC7:Blocked", "CAC5:ConnType", "CAC5:Wizard_"};
        cb::lists::ContraSortChoices(Slots);
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        const bool from_wizard = wizard_ != 0;
        const std::string kind = from_wizard ? CAT.DocType.str() : CAT4.DocType.str();
        const std::string entity = from_wizard ? GLC7.EntityID.str() : CAT4.EntityID.str();
        std::string kinds;
        for (const KindRule& rule : kKindRules) {
            if (!kinds.empty()) kinds += " or ";
            kinds += "(" + cb::lists::RangeKindClause(kind, rule.kind, entity) +
                     " and CAC5.\"ConnType\"<>" + cb::db::SqlInt(rule.refused_conn_type) + ")";
        }
        std::string filter = "(" + kinds +
                             ") and GLC7.\"Blocked\"=0 and CAC5.\"ConnType\"<> 3 and " +
                             cb::lists::LoginEntityClause() + " and CAC5.\"Blocked_\"=0";
        if (wizard_ == 1) {
            if (wizard_only_) filter += " and CAC5.\"Wizard_\" = 1";
        } else if (wizard_ != 0)
            filter += " and 1=0";
        // A bank disbursement carries at most one line on a project list. When the voucher's
        // project line cannot be told, project lists are left out too.
        if (kind == "4" && cb::bruma::GetConfig("UsePF_and_InvSch", "G", "G", "0") == "1") {
            const std::optional<std::int32_t> line =
                MT_GETPROJECTFINANCINGDETSYS(CAT2.SiteID.str(), CAT2.CATRSys);
            if (!line || (*line != 0 && *line != CAT2.CA_DetSys))
                filter += " and isnull(CAC5.\"ConnType\",0) <> 4";
        }
        // Receive-check and issue-check vouchers never use a wizard list.
        if (kind == "5" || kind == "8") filter += " and isnull(CAC5.\"Wizard_\",0) = 0";
        slots.global_filter = filter;
    }

  private:
    std::int32_t wizard_;
    bool wizard_only_;
};

}  // namespace

void MT_Wizard3_ListCAL(std::int32_t wizard) {
    MT_Wizard3_ListCAL(wizard, wizard == 1);
}

void MT_Wizard3_ListCAL(std::int32_t wizard, bool wizard_lists_only) {
    WizardListPick window(wizard, wizard_lists_only);
    window.Procedure();
}
