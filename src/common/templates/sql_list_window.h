// SqlListWindow: the window template of the module's maintenance and viewing lists, written
// once. A member is a subclass that fills the slot values in its constructor (tables, view,
// columns, sort choices, update form, rights, print buttons, extra buttons) and overrides
// only what its own rules add; everything else (set-up order, events, select mode, the
// repositioning after a change) is here, in ListWindowBase and in ModuleWindow. Its list
// object is a SqlList (sql_list.h), as a record form's embedded lists are.
#pragma once

#include <string>
#include <vector>

#include "common/print_report.h"
#include "common/templates/list_window_base.h"
#include "common/templates/module_window.h"
#include "common/templates/sql_list.h"

namespace cb::templates {

class SqlListWindow : public ListWindowBase {
  public:
    // `procedure` names the window and the list; `module` is its window description.
    SqlListWindow(std::string procedure, std::string module, std::string label = "P1$BROWSEWINDOW");
    ~SqlListWindow() override;

    int Init() override;
    int TakeAccepted() override;

  protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    // Slots, ExtraButtons (ListWindowBase) and RightsSlot (ModuleWindow), and:
    std::vector<bruma::RelationManager*> OpenedTables;  // opened in set-up, closed in Kill
    struct PrintButton {
        std::string control;  // "?PRINT"
        std::string report;   // "2010015"
        PrintKind kind;
    };
    std::vector<PrintButton> Prints;

    // --- Overrides a member may add -----------------------------------------------------
    // BindLocals, BuildFilter and UseList (the bases), and:
    virtual void OwnSetup() {}  // after the window opened

    void Closing() override;
};

}  // namespace cb::templates
