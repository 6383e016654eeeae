// The select list template: set-up in its fixed order (tables, window, bound filter fields,
// joined tables, the list, select and close keys, search entry, first order), the sort button,
// and the forwarding of events to the list object. Nothing a member states is decided here;
// nothing here is repeated in a member.
#include "common/templates/select_list_window.h"

#include "frame/library.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/translator.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"

namespace cb::templates {

using namespace cb::bruma;

SelectListWindow::SelectListWindow(std::string procedure, std::string module, Layout layout,
                                   std::string label)
    : WindowManager(std::move(procedure)),
      module_(std::move(module)),
      label_(std::move(label)),
      layout_(layout) {}

SelectListWindow::~SelectListWindow() {
    // Bindings by name are a stack: the latest goes first.
    while (!bound_.empty()) bound_.pop_back();
}

void SelectListWindow::Procedure() {
    GlobalResponse = Run();
}

int SelectListWindow::Control(const std::string& name) const {
    return window() != nullptr && !name.empty() ? window()->Number(name) : 0;
}

int SelectListWindow::Init() {
    // 1.-2. The name on the handler's stack, the request.
    HandlerInForce().SetProcedureName(procedure());
    Request = GlobalRequest;
    // 3. The framework's set-up; a failure is returned unchanged and the window never opens.
    if (const int rv = WindowManager::Init(); rv != 0) return rv;
    // 4.
    FirstField = 1;
    VCRRequest = &::VCRRequest;
    Errors = &HandlerInForce();
    // 5. Toolbar; the request globals are 0 while the list is open; the translator.
    AddItem(toolbar_);
    GlobalRequest = 0;
    GlobalResponse = 0;
    if (TranslatorClass* translator = frame::Translator()) AddItem(*translator);
    // 6. The member's own tables.
    for (RelationManager* table : OwnTables) table->OpenTable();
    FilesOpened = true;
    // 7.-8. The window, and its height as opened. The sort captions and the search text start
    //      empty on every call.
    sort_captions_.clear();
    locator_.clear();
    WindowBindings bindings;
    bindings.List(Slots.list, queue_);
    if (layout_ == Layout::Full) {
        bindings.Bind("LOC:Locator", locator_, 200).Bind("LOC:SortChoice", sort_choice_, 40);
        bindings.List("?SORTLIST", sort_captions_);
    }
    BindLocals(bindings);
    if (const int rv = WindowManager::Open(module_, label_, bindings); rv != 0) return rv;
    height_at_init_ = window()->Height();
    // 9. The fields the filter names.
    for (const std::string& name : FilterFields) {
        if (cb::Variable* v = cb::ResolveVariable(name))
            bound_.push_back(std::make_unique<BoundName>(name, *v));
    }
    // 10.-11. The view's joined tables; the use of each table of the view.
    for (const ListSlots::Join& j : Slots.joins) j.table->OpenTable();
    if (Slots.file != nullptr) Slots.file->DeclareUse(Request == SelectRecord ? 3 : 2);
    for (const ListSlots::Join& j : Slots.joins) j.table->file().DeclareUse(2);
    // 12. The list, with the filter built now, once.
    BuildFilter(Slots);
    List().Setup(Slots, *this, queue_);
    // 13. The list takes the focus when it is shown; the focus slot may give it the search
    //     entry when the window opens to select.
    const int list = Control(Slots.list);
    if (list != 0 && window()->Visible(list)) FirstField = list;
    if (FocusOnLocator && layout_ == Layout::Full && Request == SelectRecord &&
        Control("?LOCATOR") != 0) {
        FirstField = Control("?LOCATOR");
    }
    // 14. Select by the button and a double-click; Exit and Esc close.
    List().InitSelect("?SELECT", kMouseLeft2, Request, RequestCompleted, GlobalRequest);
    List().InitClose("?EXIT", kEscKey, 0, GlobalRequest);
    // 15.
    SetAlerts();
    // 16. The search entry.
    if (layout_ == Layout::Full) {
        List().InitLocator(locator_, "?LOCATOR", "?BUTTONLOCATORCLEAR", "?SEARCHPROMPT", 6, "@D10-",
                           0, locator_manager_);
    }
    // 17. The first sort choice, and the rows (on the caller's row when the filter admits it).
    List().ApplyOrder(1);
    List().SelectBrowse(1);
    return kLevelBenign;
}

int SelectListWindow::Kill() {
    if (const int rv = WindowManager::Kill(); rv != 0) return rv;
    while (!bound_.empty()) bound_.pop_back();
    if (FilesOpened) {
        for (const ListSlots::Join& j : Slots.joins) j.table->CloseTable();
        for (RelationManager* table : OwnTables) table->CloseTable();
    }
    HandlerInForce().SetProcedureName();
    return kLevelBenign;
}

void SelectListWindow::Open() {
    WindowManager::Open();
    List().UpdateHeaders();
    if (window() != nullptr && window()->Height() != height_at_init_) Post(kEventSized);
}

void SelectListWindow::Reset(int force) {
    if (!AcceptAll()) {
        if (SkipListResetOnce) {
            SkipListResetOnce = false;
        } else {
            List().Reset(force);
        }
    }
    WindowManager::Reset(force);  // counts the force, and does nothing more in accept-all mode
}

void SelectListWindow::Update() {
    List().Update();
    WindowManager::Update();
}

int SelectListWindow::TakeWindowEvent() {
    const int rv = WindowManager::TakeWindowEvent();
    switch (Event()) {
        case kEventListRefresh:
            List().Reset(1);
            break;
        case kEventOpenWindow:
            if (layout_ == Layout::Full) {
                List().FillSortCaptions(sort_captions_);
                window()->Display("?SORTLIST");
            }
            break;
        case kEventCloseWindow:
            List().UpdateFormat();
            break;
        default:
            break;
    }
    return rv;
}

int SelectListWindow::TakeFieldEvent() {
    if (Field() != 0 && Field() == Control(Slots.list)) {
        const int rv = List().TakeFieldEvent(Field(), Event());
        List().SetSortColor();
        if (rv != 0) return rv;
    }
    return WindowManager::TakeFieldEvent();
}

int SelectListWindow::TakeAccepted() {
    const int field = Field();
    // 1. The kit: Select, Exit, the search entry and its clear button, the list's keys.
    if (!AcceptAll()) {
        if (const int rv = List().TakeAccepted(field, Event()); rv != 0) return rv;
    }
    // 2.
    const int rv = WindowManager::TakeAccepted();
    // 3. The sort button: the chosen sort field as a header click (none chosen: no call; a
    //    second press on the same choice reverses), then the rows again.
    if (layout_ == Layout::Full && field != 0 && field == Control("?SORTBUTTON")) {
        Update();
        const std::string sort = List().SortField(window()->Selected("?SORTLIST"));
        if (!sort.empty()) List().ForceHeaderClick(sort);
        Update();
        Reset(1);
        window()->Display();
    }
    // 4. The member's additions: buttons that open another window, from a cleared request.
    for (const ExtraButton& e : ExtraButtons) {
        if (field != 0 && field == Control(e.control)) {
            Update();
            GlobalRequest = 0;
            e.open();
            Reset(0);
        }
    }
    return MemberAccepted(field, rv);
}

}  // namespace cb::templates
