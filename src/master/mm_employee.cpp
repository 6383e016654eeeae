// MM_Employee: its slot values and the blocked mark of a row.
#include "master/mm_employee.h"

#include "common/templates/sql_list_window.h"
#include "master/mm_employee_form.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

using cb::templates::ListSlots;

// Joins two places that must agree: the slot OwnSetup gives the icon file and the number RowFlags
// puts in the cell.
constexpr int kBlockedIcon = 1;

// The first column shows icon 1 for a blocked employee and nothing otherwise.
class EmployeeRows : public cb::templates::SqlList {
  protected:
    // The flag is read from the QYEM record, not from the row's cells, so that record must hold
    // the same row when this runs, and Block_ must stay among the selected fields.
    void RowFlags(cb::ListRow& row) override {
        if (row.cells.empty()) return;
        row.cells[0].icon = QYEM.Block_ == 1 ? kBlockedIcon : 0;
        // The first cell is filled from Block_, so its text is emptied to keep the raw value from
        // showing beside the icon.
        row.cells[0].text.clear();
    }
};

class EmployeeList : public cb::templates::SqlListWindow {
  public:
    EmployeeList() : SqlListWindow("MM_Employee", "telbu$MM_Employee") {
        UseList(rows_);
        OpenedTables = {&Relate::DUMMYTOTALS, &Relate::QYEMPLOYEE,
                        &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "QYEM";
        Slots.select_fields = {
            {"QYEM:EmployeeID", "QYEM:QYEMPLOYEE"},
            {"QYEM:EmpName"},
            {"QYEM:Block_"},
        };
        // Display order differs from select order: Block_ is selected third but queued first.
        // RowFlags relies on this, because it marks and blanks cells[0]; putting another field
        // first would wipe that field's text.
        Slots.queue_fields = {{1, "QYEM:Block_"}, {2, "QYEM:EmployeeID"}, {3, "QYEM:EmpName"}};
        Slots.sort_choices = {{"Employee ID", "QYEM:EmployeeID"},
                              {"Employee Name", "QYEM:EmpName"}};
        Slots.update_form = MM_EmployeeForm;
        // Bit numbers follow the positions in the name list, counted from one: Access is 1, Insert
        // 2, Change 3, Delete 4 and Print 5. Reordering the names means renumbering the bits. The
        // three update buttons are disabled, while the print button is hidden.
        RightsSlot = cb::RightsDecl{"TEmpployee",
                                    "Access|Insert|Change|Delete|Print|||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
                                     {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
                                     {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
                                     {cb::RightBit(5), "?PRINT", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010018", PrintKind::Master("Master Employee")}};
    }

  protected:
    void OwnSetup() override { window()->SetIconList(Control("?LIST"), kBlockedIcon, "~yes3.ico"); }

  private:
    EmployeeRows rows_;
};

}  // namespace

void MM_Employee() {
    EmployeeList window;
    window.Procedure();
}
