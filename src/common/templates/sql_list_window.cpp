// The SQL list window template: set-up in its fixed order, the print and update buttons, and
// shut-down. The opening and the list's own steps are shared with the other templates
// (ModuleWindow, ListWindowBase). Nothing a member states is decided here; nothing here is
// repeated in a member.
#include "common/templates/sql_list_window.h"

#include "platform/bruma/globals.h"
#include "platform/report/report_object.h"
#include "platform/runtime/keycodes.h"

namespace cb::templates {

using namespace cb::bruma;

SqlListWindow::SqlListWindow(std::string procedure, std::string module, std::string label)
    : ListWindowBase(std::move(procedure), std::move(module), std::move(label)) {}

SqlListWindow::~SqlListWindow() = default;

int SqlListWindow::Init() {
    // 1.-6. The opening (ModuleWindow::Begin): the name on the handler's stack, the request,
    //       the Access right (without it the window never opens), the framework's set-up,
    //       the first field, the toolbar, the request globals cleared while the list is open,
    //       the translator.
    if (const int rv = Begin(1); rv != 0) return rv;
    // 7. Tables.
    OpenTables(OpenedTables);
    // 8. The window, the member's own set-up, the height as opened.
    if (const int rv = OpenListWindow(); rv != 0) return rv;
    OwnSetup();
    NoteHeight();
    // 9.
    ApplyRights();
    // 10.-13. The view's joined tables; the use of each table; the list; its focus.
    SetUpList();
    // 14.-15. Buttons and keys. Insert, Change and Delete belong to a list with an update
    //         form: a list without one (a pick list, a history) only selects and closes, so
    //         the hidden buttons of its description and their keys change nothing.
    if (Slots.update_form &&
        (Control(Slots.insert) != 0 || Control(Slots.change) != 0 || Control(Slots.del) != 0)) {
        List().BindUpdateButtons(Request);
    }
    // A second list with an update form has the window's update buttons (a window whose upper
    // list chooses what the lower one shows and changes).
    if (SecondSlots && SecondSlots->update_form) SecondList()->BindUpdateButtons(Request);
    if (Control("?SELECT") != 0)
        List().InitSelect("?SELECT", kMouseLeft2, Request, RequestCompleted, GlobalRequest);
    List().InitClose("?EXIT", kEscKey, 0, GlobalRequest);
    // 16.-17.
    SetAlerts();
    List().AddToolbarTarget(Toolbar());
    // 18. The search entry.
    if (Control("?LOCATOR") != 0) InitLocator();
    // 19. The first sort choice, and the rows.
    List().ApplyOrder(1);
    List().SelectBrowse(1);
    return kLevelBenign;
}

void SqlListWindow::Closing() {
    if (!Prints.empty()) report::CrystalReport().Reset();
    CloseJoins();
    CloseTables(OpenedTables);
}

int SqlListWindow::TakeAccepted() {
    const int field = Field();
    // 1. The kit: Insert, Change, Delete, Select, Exit, the search entry, the list's keys.
    if (const int rv = TakeListAccepted(field); rv != 0) return rv;
    // 2. Print buttons.
    for (const PrintButton& p : Prints) {
        if (field == Control(p.control)) PrintReport(p.report, p.kind);
    }
    // 3.
    const int rv = WindowManager::TakeAccepted();
    // 4. The sort button.
    TakeSortButton(field);
    // 5. Buttons that open other windows, from a cleared request.
    TakeExtraButtons(field);
    // 6.
    return rv;
}

}  // namespace cb::templates
