// MT_CostCenterList: its slot values and the filter by the group the caller set.
#include "costcentre/mt_cost_center_list.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/db/quote.h"

namespace {

class CostCentrePick : public cb::templates::SelectListWindow {
  public:
    CostCentrePick() : SelectListWindow("MT_CostCenterList", "telbu$MT_CostCenterList") {
        OwnTables = {&Relate::GLCOSTCENTER};
        Slots.prefix = "GLC8";
        Slots.select_fields = {
            {"GLC8:CC_No", "GLC8:KEY1"}, {"GLC8:CC_ID", "GLC8:KEY1"}, {"GLC8:Description"}};
        Slots.queue_fields = {{1, "GLC8:CC_ID"}, {2, "GLC8:Description"}, {0, "GLC8:CC_No"}};
        Slots.sort_choices = {{"Cost Center ID", "GLC8:CC_ID"},
                              {"Description", "GLC8:Description"}};
    }

  protected:
    // Only the group's open cost centres; the group enters the filter as a number.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.global_filter =
            "GLC8.\"CC_No\" = " + cb::db::SqlInt(GLO.CC_No) + " AND GLC8.\"Closed\" = 0";
    }
};

}  // namespace

void MT_CostCenterList() {
    CostCentrePick window;
    window.Procedure();
}
