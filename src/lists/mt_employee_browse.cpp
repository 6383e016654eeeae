// MT_EmployeeBrowse: a SqlListWindow opened to select, its slot values and the entity filter.
// It binds no update form: the Insert, Change and Delete buttons stay hidden.
#include "lists/mt_employee_browse.h"

#include "common/templates/sql_list_window.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;

class EmployeePick : public cb::templates::SqlListWindow {
  public:
    explicit EmployeePick(std::string entity)
        : SqlListWindow("MT_EmployeeBrowse", "telbu$telbu197"), entity_(std::move(entity)) {
        OpenedTables = {&Relate::QYEMPLOYEE, &Relate::QYEMPLOYEEENTITIES};
        Slots.prefix = "QYEM";
        Slots.select_fields = {
            {"QYEM:EmployeeID", "QYEM:QYEmployee"},
            {"QYEM:EmpName"},
        };
        Slots.queue_fields = {{1, "QYEM:EmployeeID"}, {2, "QYEM:EmpName"}};
        Slots.sort_choices = {{"Employee ID", "QYEM:EmployeeID"},
                              {"Employee Name", "QYEM:EmpName"}};
        // The same rights name as the employee list, with the pick list's own shorter list.
        RightsSlot = cb::RightsDecl{"TEmpployee",
                                    "Access|Insert|Change|Delete||||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
                                     {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
                                     {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable}}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        slots.global_filter =
            "QYEM.\"Block_\" <> 1 And exists (select * from DBA.QYEmployeeEntities where "
            "EmployeeID=QYEM.\"EmployeeID\" and EntityID=" +
            cb::db::SqlText(entity_) + " )";
    }

  private:
    std::string entity_;
};

}  // namespace

void MT_EmployeeBrowse(const std::string& entity) {
    EmployeePick window(entity);
    window.Procedure();
}
