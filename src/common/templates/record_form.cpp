// The record form template: set-up in its fixed order, the caption by request, redisplay
// with the related rows, lookups through Run with a number, accepted events in their order
// (embedded lists, own checks, the framework, lookups and reactions, OK), completion and the
// work after it, and shut-down. The framework does the writing; this file only orders it.
#include "common/templates/record_form.h"

#include "platform/bruma/globals.h"
#include "platform/report/report_object.h"
#include "platform/runtime/event.h"

namespace cb::templates {

using namespace cb::bruma;

namespace {

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

RecordForm::RecordForm(std::string procedure, std::string module, std::string label)
    : ModuleWindow(std::move(procedure), std::move(module), std::move(label)) {}

RecordForm::~RecordForm() = default;

int RecordForm::Init() {
    // 1.-7. The opening (ModuleWindow::Begin): the name on the handler's stack, the request,
    //       the Access right (without it the window never opens), the framework's set-up,
    //       the first field, the toolbar, the request globals cleared, the translator.
    if (const int rv = Begin(FirstFieldSlot); rv != 0) return rv;
    // 8.
    EarlySetup();
    // 9.-10. The history copy and the update file. (The history fields and the Cancel
    // button are added once the window is open, when their control numbers are known.)
    HistoryKey = History.key;
    if (History.decl != nullptr) AddHistoryFile(*History.decl, History.primary, History.copy);
    if (PrimaryFile != nullptr) AddUpdateFile(*PrimaryFile);
    PrimeKey = PrimeKeySlot;
    for (const PrimedChildSlot& child : PrimedChildren) AddPrimedChild(*child.file, *child.key);
    // 12.-13. Tables.
    OpenTables(OpenedTables);
    Primary = PrimaryTable;
    // 14.-15. View: every action off and no OK control; otherwise the row is primed.
    const bool view = ViewMode();
    if (view) {
        InsertAction = kInsertNone;
        DeleteAction = kDeleteNone;
        ChangeAction = kChangeNone;
        CancelAction = kCancelCancel;
    } else {
        ChangeAction = kChangeCaller;
        if (CancelActionSlot) CancelAction = *CancelActionSlot;
        if (PrimeUpdate() != 0) return kLevelNotify;
    }
    // 16. The window, with the queues of the drop lists and embedded lists.
    WindowBindings bindings;
    for (const DropListSlot& d : DropLists) bindings.List(d.control, drop_queues_.emplace_back());
    for (EmbeddedListSlot& e : EmbeddedLists) {
        ListState& state = lists_.emplace_back();
        state.list = e.list != nullptr ? e.list : &state.own;
        bindings.List(e.slots.list, state.queue);
    }
    BindLocals(bindings);
    if (const int rv = OpenWindow(bindings); rv != 0) return rv;
    OKControl = view ? 0 : Control(OkButton);
    if (Control(CancelButton) != 0) AddItem(Control(CancelButton), RequestCancelled);
    for (const auto& [control, column] : History.fields) AddHistoryField(Control(control), column);
    // 17.
    OwnSetup();
    // 18.
    if (ResizerSlot) {
        resizer_.Init(ResizerSlot->first, ResizerSlot->second != 0);
        if (ResizerParentDefaults) resizer_.SetParentDefaults();
        AddItem(resizer_);
    }
    // 19.
    ApplyRights();
    // 20. Embedded lists.
    for (std::size_t i = 0; i < EmbeddedLists.size(); ++i) {
        ListSlots& slots = EmbeddedLists[i].slots;
        SqlList& list = *lists_[i].list;
        slots.Resolve();
        if (slots.file != nullptr) slots.file->DeclareUse(Request == SelectRecord ? 3 : 2);
        list.Setup(slots, *this, lists_[i].queue);
        list.BindUpdateButtons(Request);
    }
    if (!EmbeddedLists.empty()) AddItem(toolbar_updater_);
    // 21. Drop lists.
    for (std::size_t i = 0; i < DropLists.size(); ++i) {
        const DropListSlot& d = DropLists[i];
        FileDropClass& drop = drops_.emplace_back();
        drop.Init(d.control, nullptr, *d.table, drop_queues_[i], *this);
        if (d.sort_key != nullptr) drop.AddSortOrder(*d.sort_key);
        if (!d.append_order.empty()) drop.AppendOrder(d.append_order);
        for (const DropListSlot::Join& j : d.joins) drop.AddRelation(*j.file, *j.key, j.linking);
        for (const auto& [field, limit] : d.ranges) drop.AddRange(field, limit);
        if (!d.filter.empty()) drop.SetFilter(d.filter);
        for (const std::string& f : d.fields) drop.AddField(f);
        for (const auto& [source, target] : d.updates) drop.AddUpdateField(source, target);
        AddItem(drop);
    }
    // 22.
    SetAlerts();
    // 23. The embedded lists ordered and started.
    for (ListState& state : lists_) {
        state.list->ApplyOrder(1);
        state.list->SelectBrowse(1);
    }
    return kLevelBenign;
}

int RecordForm::Ask() {
    // The caption by request; a delete request sets none, so its title stays empty.
    if (window() != nullptr) {
        std::string caption;
        switch (Request) {
            case ViewRecord:
                caption = Translate(Caption.view);
                break;
            case InsertRecord:
                caption = Translate(Caption.insert);
                break;
            case ChangeRecord:
                caption = Translate(Caption.change);
                break;
            default:
                break;
        }
        using Suffix = CaptionSlot::KeySuffix;
        if (Caption.suffix != Suffix::None) {
            const std::string key = Caption.key ? Caption.key() : std::string();
            if (Request == InsertRecord) {
                caption += "  (New)";
            } else if (Request == ChangeRecord ||
                       (Request == DeleteRecord && Caption.suffix == Suffix::OnChangeAndDelete)) {
                caption += "  (" + key + ")";
            }
        }
        if (!Caption.keep_designed_title) window()->SetTitle(caption);
    }
    return WindowManager::Ask();
}

int RecordForm::Run() {
    return WindowManager::Run();
}

int RecordForm::Run(int number, int request) {
    WindowManager::Run(number, request);
    for (const LookupSlot& l : Lookups) {
        if (l.number == number && l.pick) return CallLookup(request, l.pick);
    }
    return RequestCancelled;
}

void RecordForm::Open() {
    WindowManager::Open();
    for (ListState& state : lists_) state.list->UpdateHeaders();
}

void RecordForm::Reset(int force) {
    if (!AcceptAll()) {
        RelatedRows();
        for (ListState& state : lists_) state.list->Reset(force);
    }
    WindowManager::Reset(force);  // counts the force, and does nothing more in accept-all mode
}

void RecordForm::Update() {
    for (ListState& state : lists_) state.list->Update();
    WindowManager::Update();
}

int RecordForm::TakeWindowEvent() {
    const int rv = ModuleWindow::TakeWindowEvent();
    if (Event() == kEventListRefresh) {
        for (ListState& state : lists_) state.list->Reset(1);
    }
    return rv;
}

int RecordForm::TakeFieldEvent() {
    for (ListState& state : lists_) {
        if (const int rv = state.list->TakeListFieldEvent(Field(), Event()); rv != 0) return rv;
    }
    return WindowManager::TakeFieldEvent();
}

int RecordForm::FieldLookup(const LookupSlot& l, int control) {
    Variable* field = window()->UseVariable(control);
    if (l.pick && field != nullptr && l.pick_file != nullptr && l.pick_key != nullptr) {
        const bool wanted = l.look_up_empty || !Blank(window()->ScreenValue(control)) ||
                            window()->Required(control);
        if (wanted) {
            SetField(l.key_column, field->Get());
            if (l.pick_file->ProbeByKey(*l.pick_key) != 0) {
                if (Run(l.number, SelectRecord) != RequestCompleted) {
                    window()->Select(control);  // the pass stops here, the value stays
                    return kLevelNotify;
                }
                Value chosen;
                if (GetField(l.key_column, chosen)) field->Set(chosen);
            }
            Reset();
        }
    }
    if (l.check_column != 0 && PrimaryFile != nullptr &&
        PrimaryFile->CheckField(l.check_column) != 0) {
        window()->Select(control);
        window()->EndAcceptAll();
        return kLevelNotify;
    }
    return kLevelBenign;
}

void RecordForm::LookupButton(const LookupSlot& l) {
    const int control = Control(l.control);
    Variable* field = control != 0 ? window()->UseVariable(control) : nullptr;
    if (field == nullptr) return;
    Update();
    SetField(l.key_column, field->Get());
    if (Run(l.number, SelectRecord) == RequestCompleted) {
        Value chosen;
        if (GetField(l.key_column, chosen)) field->Set(chosen);
    }
    Reset(1);
    if (l.button_posts_accepted && !AcceptAll()) Post(kEventAccepted, control);
}

int RecordForm::TakeAccepted() {
    const int field = Field();
    // 1. The embedded lists' buttons and keys.
    if (!AcceptAll()) {
        for (ListState& state : lists_) {
            if (const int rv = state.list->TakeAccepted(field, Event()); rv != 0) return rv;
        }
    }
    // 2. The member's checks before the framework; a refusal keeps the event from it.
    if (std::optional<int> refused = CheckBefore(field)) return *refused;
    // 3.
    const int rv = WindowManager::TakeAccepted();
    // 4. Lookups and field checks, the member's reactions, OK.
    for (const LookupSlot& l : Lookups) {
        if (field != 0 && field == Control(l.control)) {
            if (const int refused = FieldLookup(l, field); refused != 0) return refused;
        } else if (field != 0 && field == Control(l.button)) {
            LookupButton(l);
        }
    }
    if (const int own = React(field); own != 0) return own;
    if (field != 0 && field == Control(OkButton)) {
        Update();
        if (ViewMode()) Post(kEventCloseWindow);  // a viewed row closes on OK, unwritten
    }
    // 5.
    return rv;
}

int RecordForm::TakeCompleted() {
    const int rv = WindowManager::TakeCompleted();
    AfterCompletion(rv == kLevelBenign && Response == RequestCompleted);
    return rv;
}

void RecordForm::RestartEmbeddedList(std::size_t index, std::string where_clause) {
    if (index >= lists_.size()) return;
    EmbeddedLists[index].slots.where_clause = std::move(where_clause);
    SqlList& list = *lists_[index].list;
    list.SetWhereClause(EmbeddedLists[index].slots.where_clause);
    list.ResetRows();
    list.ResetQueue();
}

void RecordForm::Closing() {
    CloseTables(OpenedTables);
    if (Prints) report::CrystalReport().Reset();
}

}  // namespace cb::templates
