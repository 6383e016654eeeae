// The select list template: set-up in its fixed order (tables, window, bound filter fields,
// joined tables, the list, select and close keys, search entry, first order), its accepted
// events and shut-down. The opening and the list's own steps are shared with the other
// templates (ModuleWindow, ListWindowBase). Nothing a member states is decided here; nothing
// here is repeated in a member.
#include "common/templates/select_list_window.h"

#include "platform/bruma/globals.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/keycodes.h"

namespace cb::templates {

using namespace cb::bruma;

SelectListWindow::SelectListWindow(std::string procedure, std::string module, Layout layout,
                                   std::string label)
    : ListWindowBase(std::move(procedure), std::move(module), std::move(label)), layout_(layout) {}

SelectListWindow::~SelectListWindow() {
    // Bindings by name are a stack: the latest goes first.
    while (!bound_.empty()) bound_.pop_back();
}

int SelectListWindow::Init() {
    // 1.-5. The opening (ModuleWindow::Begin, with no rights slot): the name on the handler's
    //       stack, the request, the framework's set-up (a failure is returned unchanged and
    //       the window never opens), the first field, the toolbar, the request globals 0
    //       while the list is open, the translator.
    if (const int rv = Begin(1); rv != 0) return rv;
    // 6. The member's own tables.
    OpenTables(OwnTables);
    // 7.-8. The window, and its height as opened. The sort captions and the search text start
    //      empty on every call.
    if (const int rv = OpenListWindow(); rv != 0) return rv;
    NoteHeight();
    // 9. The fields the filter names.
    for (const std::string& name : FilterFields) {
        if (cb::Variable* v = cb::ResolveVariable(name))
            bound_.push_back(std::make_unique<BoundName>(name, *v));
    }
    // 10.-13. The view's joined tables; the use of each table of the view; the list, with the
    //         filter built now, once; the list takes the focus when it is shown, and the
    //         focus slot may give it the search entry when the window opens to select.
    SetUpList();
    if (FocusOnLocator && OffersSearch() && Request == SelectRecord && Control("?LOCATOR") != 0) {
        FirstField = Control("?LOCATOR");
    }
    // 14. Select by the button and a double-click; Exit and Esc close.
    List().InitSelect("?SELECT", kMouseLeft2, Request, RequestCompleted, GlobalRequest);
    List().InitClose("?EXIT", kEscKey, 0, GlobalRequest);
    // 15.
    SetAlerts();
    // 16. The search entry.
    if (OffersSearch()) InitLocator();
    // 17. The first sort choice, and the rows (on the caller's row when the filter admits it).
    List().ApplyOrder(1);
    List().SelectBrowse(1);
    return kLevelBenign;
}

void SelectListWindow::Closing() {
    while (!bound_.empty()) bound_.pop_back();
    CloseJoins();
    CloseTables(OwnTables);
}

bool SelectListWindow::ListResetWanted() {
    if (!SkipListResetOnce) return true;
    SkipListResetOnce = false;
    return false;
}

int SelectListWindow::TakeAccepted() {
    const int field = Field();
    // 1. The kit: Select, Exit, the search entry and its clear button, the list's keys.
    if (const int rv = TakeListAccepted(field); rv != 0) return rv;
    // 2.
    const int rv = WindowManager::TakeAccepted();
    // 3. The sort button (full layout).
    TakeSortButton(field);
    // 4. The member's additions: buttons that open another window, from a cleared request.
    TakeExtraButtons(field);
    return MemberAccepted(field, rv);
}

}  // namespace cb::templates
