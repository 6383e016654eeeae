// MM_BondGroup: every bond group, whatever the user's sites and entities; Insert, Change and
// Delete open the group form, Print the list of groups and Surety Bond the group's bonds.
#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

class BondGroupList : public cb::templates::SqlListWindow {
  public:
    BondGroupList() : SqlListWindow("MM_BondGroup", "telbu$MM_BondGroup") {
        OpenedTables = {&Relate::CABONDGROUP, &Relate::DUMMYTOTALS,
                        &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "CAG";
        Slots.select_fields = {{"CAG:BondGroupID", "CAG:CABONDGROUP"},
                               {"CAG:Desc_"},
                               {"CAG:BondStartDate"},
                               {"CAG:BondDueDate"}};
        Slots.queue_fields = {{1, "CAG:BondGroupID"},
                              {2, "CAG:Desc_"},
                              {3, "CAG:BondStartDate"},
                              {4, "CAG:BondDueDate"}};
        Slots.sort_choices = {{"Bond Group ID", "CAG:BondGroupID"},
                              {"Description", "CAG:Desc_"},
                              {"Start Date", "CAG:BondStartDate"},
                              {"Due Date", "CAG:BondDueDate"}};
        Slots.update_form = MM_BondGroupForm;
        RightsSlot =
            cb::RightsDecl{"TCABondGroup",
                           cb::bonds::RightsList("Access|Insert|Change|Delete|Print|Surety Bond"),
                           {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
                            {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
                            {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
                            {cb::RightBit(5), "?PRINT", cb::RightEffect::Hide},
                            {cb::RightBit(6), "?SuretyBond", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010016", PrintKind::Master("Master Bond Group")}};
        ExtraButtons = {{"?SuretyBond", [] {
                             // The highlighted group, read whole: the bonds list shows its key
                             // and the bond form its dates, currency and percentages.
                             if (CAG.BondGroupID.empty() ||
                                 Access::CABONDGROUP.GetByKey(CABONDGROUP_Record::CABONDGROUP) != 0)
                                 return;
                             MM_Bond();
                         }}};
    }
};

}  // namespace

void MM_BondGroup() {
    BondGroupList window;
    window.Procedure();
}
