// The SQL list window template: set-up in its fixed order, the list set-up shared with the
// record form's embedded lists, CallUpdate with the repositioning after a completed change,
// and the window's events. Nothing a member states is decided here; nothing here is repeated
// in a member.
#include "common/templates/sql_list_window.h"

#include "frame/library.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/ini_class.h"
#include "platform/bruma/translator.h"
#include "platform/report/report_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"

namespace cb::templates {

using namespace cb::bruma;

ErrorClass& HandlerInForce() {
    ErrorClass* errors = frame::ErrorsInForce();
    return errors != nullptr ? *errors : LibraryErrors();
}

int TakeEventWithRights(WindowManager& window, WindowRights& rights) {
    if (window.window() == nullptr) return window.WindowManager::TakeEvent();
    if (rights.DropEvent(*window.window())) return kLevelNotify;
    const int rv = window.WindowManager::TakeEvent();
    rights.ApplyRights(*window.window());
    return rv;
}

namespace {

std::string PrefixOf(const std::string& field) {
    const std::size_t colon = field.find(':');
    return colon == std::string::npos ? std::string() : field.substr(0, colon);
}

}  // namespace

// --- The list object ----------------------------------------------------------------------

void SqlList::Setup(ListSlots& slots, WindowManager& owner, ListQueue& queue) {
    slots_ = &slots;
    // The name of the procedure as the error handler has it, and the window as owner.
    ProcedureName = (owner.Errors != nullptr ? *owner.Errors : HandlerInForce()).GetProcedureName();
    Owner = &owner;
    Init(owner.procedure(), slots.name);
    SetActiveInvisible(1);
    // 1. Queue, names, settings file and the kit's preset.
    InstanceName = owner.procedure();
    if (const IniClass* settings = frame::SettingsInForce()) SettingsFile = settings->FileName();
    Suffix = slots.name;
    Preset = 255;
    // 2. The view.
    SetView(slots.primary, slots.prefix);
    File = slots.file;
    // 3. Queue, control, alerts; the layout would be saved on close (UpdateFormat).
    SetQueue(queue);
    SetList(slots.list);
    SetAlert(1);
    ResetRows();
    SetFillForward();
    // 4. Fields and joins.
    int number = 0;
    for (const ListSlots::SelectField& f : slots.select_fields) {
        AddSelectField(++number, f.field, f.table, *f.manager, f.key, f.key_name, PrefixOf(f.field));
    }
    for (const ListSlots::QueueField& q : slots.queue_fields) AddQueueField(q.column, q.field, q.column == 0 ? 1 : 0);
    for (const ListSlots::Join& j : slots.joins) AddRelation(j.prefix, *j.key, j.linking);
    // 5. Filter and the kit's fixed values.
    const bool global = slots.global_filter.find_first_not_of(' ') != std::string::npos;
    SetFilterScope(global ? 2 : 1);
    if (global) SetGlobalFilter(slots.global_filter);
    SetColumnMessage(0);
    AllowSwapping(1);
    SaveBrowseFormat(0);
    SetJoinType(3);
    if (slots.where_clause.find_first_not_of(' ') != std::string::npos) SetWhereClause(slots.where_clause);
    SetOrder(7);
}

void SqlList::BindUpdateButtons(int request) {
    InitUpdate(slots_->insert, kInsertKey, slots_->change, request == SelectRecord ? kEnterKey : kMouseLeft2,
               slots_->del, kDeleteKey);
}

void SqlList::FillSortCaptions(ListQueue& captions) const {
    for (const ListSlots::SortChoice& s : slots_->sort_choices) {
        ListRow row;
        row.cells.push_back(ListCell{s.caption.substr(0, 40)});
        captions.push_back(std::move(row));
    }
}

std::string SqlList::SortField(int choice) const {
    if (choice < 1 || choice > static_cast<int>(slots_->sort_choices.size())) return {};
    return slots_->sort_choices[static_cast<std::size_t>(choice - 1)].field;
}

int SqlList::CallUpdate(int request) {
    if (slots_ == nullptr || !slots_->update_form) return KtxSql1::CallUpdate(request);
    // 1. The form, with the request.
    GlobalRequest = request;
    slots_->update_form();
    // 2. A completed change: the same rows again from the table, the same position selected.
    Window* w = ListWindow();
    if (request == ChangeRecord && GlobalResponse == RequestCompleted && w != nullptr) {
        const int position = w->Selected(ListControl());
        SetRows(w->RowCount(ListControl()));
        ResetQueue();
        w->SetSelected(ListControl(), position);
    }
    // 3. After insert and delete the kit refreshes itself.
    return GlobalResponse;
}

int SqlList::Refused() {
    GlobalResponse = RequestCancelled;
    return kLevelNotify;
}

int SqlList::Insert() { return InsertGuard() ? KtxSql1::Insert() : Refused(); }
int SqlList::Change() { return ChangeGuard() ? KtxSql1::Change() : Refused(); }
int SqlList::Delete() { return DeleteGuard() ? KtxSql1::Delete() : Refused(); }

void SqlList::UpdateQueue(ListRow& row) {
    RowFlags(row);
    KtxSql1::UpdateQueue(row);
}

int SqlList::FetchQueue(int row) {
    const int fetched = KtxSql1::FetchQueue(row);
    if (fetched != 0) RowFetched(row);
    return fetched;
}

void SqlList::BrowseRecordsFound() {
    KtxSql1::BrowseRecordsFound();
    RecordsFound(true);
}

void SqlList::BrowseNoRecordsFound() {
    KtxSql1::BrowseNoRecordsFound();
    RecordsFound(false);
}

// --- The window ---------------------------------------------------------------------------

SqlListWindow::SqlListWindow(std::string procedure, std::string module, std::string label)
    : WindowManager(std::move(procedure)), module_(std::move(module)), label_(std::move(label)) {}

SqlListWindow::~SqlListWindow() = default;

void SqlListWindow::Procedure() { GlobalResponse = Run(); }

int SqlListWindow::Control(const std::string& name) const {
    return window() != nullptr && !name.empty() ? window()->Number(name) : 0;
}

int SqlListWindow::Init() {
    // 1.-2. The name on the handler's stack, the request.
    HandlerInForce().SetProcedureName(procedure());
    Request = GlobalRequest;
    // 3. Without the Access right the window never opens.
    if (RightsSlot) {
        rights_.emplace(*RightsSlot);
        if (rights_->Admit(Request) == WindowRights::Admission::Refused) return kLevelCancel;
    }
    // 4. The framework's set-up.
    if (const int rv = WindowManager::Init(); rv != 0) return rv;
    // 5.
    FirstField = 1;
    VCRRequest = &::VCRRequest;
    Errors = &HandlerInForce();
    // 6. Toolbar; the request globals are cleared while the list is open; the translator.
    AddItem(toolbar_);
    GlobalRequest = 0;
    GlobalResponse = 0;
    if (TranslatorClass* translator = frame::Translator()) AddItem(*translator);
    // 7. Tables.
    for (RelationManager* table : OpenedTables) table->OpenTable();
    FilesOpened = true;
    // 8. The window, the member's own set-up, the height as opened.
    locator_.clear();
    sort_captions_.clear();
    WindowBindings bindings;
    bindings.Bind("LOC:Locator", locator_, 200).Bind("LOC:SortChoice", sort_choice_, 40);
    bindings.List(Slots.list, queue_).List("?SORTLIST", sort_captions_);
    BindLocals(bindings);
    if (const int rv = WindowManager::Open(module_, label_, bindings); rv != 0) return rv;
    OwnSetup();
    height_at_setup_ = window()->Height();
    // 9.
    if (rights_) rights_->ApplyRights(*window());
    // 10.-11. The view's joined tables; the use of each table.
    for (const ListSlots::Join& j : Slots.joins) j.table->OpenTable();
    if (Slots.file != nullptr) Slots.file->DeclareUse(Request == SelectRecord ? 3 : 2);
    for (const ListSlots::Join& j : Slots.joins) j.table->file().DeclareUse(2);
    // 12. The list.
    BuildFilter(Slots);
    List().Setup(Slots, *this, queue_);
    // 13.
    const int list = Control(Slots.list);
    if (list != 0 && window()->Visible(list)) FirstField = list;
    // 14.-15. Buttons and keys.
    if (Control(Slots.insert) != 0 || Control(Slots.change) != 0 || Control(Slots.del) != 0) {
        List().BindUpdateButtons(Request);
    }
    if (Control("?SELECT") != 0) List().InitSelect("?SELECT", kMouseLeft2, Request, RequestCompleted, GlobalRequest);
    List().InitClose("?EXIT", kEscKey, 0, GlobalRequest);
    // 16.-17.
    SetAlerts();
    List().AddToolbarTarget(toolbar_);
    // 18. The search entry.
    if (Control("?LOCATOR") != 0) {
        List().InitLocator(locator_, "?LOCATOR", "?BUTTONLOCATORCLEAR", "?SEARCHPROMPT", 6, "@D10-", 0,
                           locator_manager_);
    }
    // 19. The first sort choice, and the rows.
    List().ApplyOrder(1);
    List().SelectBrowse(1);
    return kLevelBenign;
}

int SqlListWindow::Kill() {
    const int rv = WindowManager::Kill();
    if (!Prints.empty()) report::CrystalReport().Reset();
    if (rv != 0) return rv;
    if (FilesOpened) {
        for (RelationManager* table : OpenedTables) table->CloseTable();
    }
    HandlerInForce().SetProcedureName();
    return kLevelBenign;
}

void SqlListWindow::Open() {
    WindowManager::Open();
    List().UpdateHeaders();
    if (window() != nullptr && window()->Height() != height_at_setup_) Post(kEventSized);
}

void SqlListWindow::Reset(int force) {
    if (!AcceptAll()) List().Reset(force);
    WindowManager::Reset(force);  // counts the force, and does nothing more in accept-all mode
}

void SqlListWindow::Update() {
    List().Update();
    WindowManager::Update();
}

void SqlListWindow::SetAlerts() {
    WindowManager::SetAlerts();
    if (rights_ && window() != nullptr) WindowRights::SetAlerts(*window());
}

int SqlListWindow::TakeEvent() {
    return rights_ ? TakeEventWithRights(*this, *rights_) : WindowManager::TakeEvent();
}

int SqlListWindow::TakeWindowEvent() {
    const int rv = WindowManager::TakeWindowEvent();
    switch (Event()) {
        case kEventListRefresh:
            List().Reset(1);
            break;
        case kEventGainFocus:
            if (rights_) rights_->TakeWindowEvent(*window());
            break;
        case kEventOpenWindow:
            List().FillSortCaptions(sort_captions_);
            if (Control("?SORTLIST") != 0) window()->Display("?SORTLIST");
            break;
        case kEventCloseWindow:
            List().UpdateFormat();
            break;
        default:
            break;
    }
    return rv;
}

int SqlListWindow::TakeFieldEvent() {
    if (Field() != 0 && Field() == Control(Slots.list)) {
        const int rv = List().TakeFieldEvent(Field(), Event());
        List().SetSortColor();
        if (rv != 0) return rv;
    }
    return WindowManager::TakeFieldEvent();
}

int SqlListWindow::TakeAccepted() {
    const int field = Field();
    // 1. The kit: Insert, Change, Delete, Select, Exit, the search entry, the list's keys.
    if (!AcceptAll()) {
        if (const int rv = List().TakeAccepted(field, Event()); rv != 0) return rv;
    }
    // 2. Print buttons.
    for (const PrintButton& p : Prints) {
        if (field == Control(p.control)) PrintReport(p.report, p.kind);
    }
    // 3.
    const int rv = WindowManager::TakeAccepted();
    // 4. The sort button: the chosen sort field as a header click (none chosen: no call),
    //    then the rows again.
    if (field != 0 && field == Control("?SORTBUTTON")) {
        Update();
        const std::string sort = List().SortField(window()->Selected("?SORTLIST"));
        if (!sort.empty()) List().ForceHeaderClick(sort);
        Update();
        Reset(1);
        window()->Display();
    }
    // 5. Buttons that open other windows.
    for (const ExtraButton& e : ExtraButtons) {
        if (field == Control(e.control)) {
            Update();
            e.open();
            Reset(0);
        }
    }
    // 6.
    return rv;
}

}  // namespace cb::templates
