// The process window template: set-up in its fixed order (the opening every module window
// makes, then tables, window, carrier, the member's set-up, rights, drop lists, alerts),
// shut-down, the counter events, the frame of TakeAccepted and the fixed shapes of lookups.
// Nothing a member states is decided here.
#include "common/templates/process_window.h"

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"

namespace cb::templates {

using namespace cb::bruma;

ProcessWindow::ProcessWindow(std::string procedure, std::string module, std::string label)
    : ModuleWindow(std::move(procedure), std::move(module), std::move(label)) {}

ProcessWindow::~ProcessWindow() {
    // Bindings by name are a stack: the latest goes first.
    while (!bound_.empty()) bound_.pop_back();
}

void ProcessWindow::Count(int opening) const {
    if (CounterSlot == Counter::Window) SetCountWindow(opening);
    if (CounterSlot == Counter::Window2) SetCountWindow2(opening);
}

int ProcessWindow::Init() {
    // 1.-6. The opening (ModuleWindow::Begin): the name on the handler's stack, the request,
    //       the Access right (without it the box is shown, the answer is cancelled and the
    //       window never opens), the framework's set-up, VCRRequest and Errors (the first
    //       field is set once the window is open), the toolbar, the request globals cleared
    //       while the window is open, the translator.
    if (const int rv = Begin(std::nullopt); rv != 0) return rv;
    // 7. Tables.
    OpenTables(Tables);
    // 8. The window. Control numbers come from the description, so the response buttons are
    //    added as soon as it is open.
    WindowBindings bindings;
    for (const DropList& d : DropLists) bindings.List(d.control, drop_queues_.emplace_back());
    BindLocals(bindings);
    if (const int rv = OpenWindow(bindings); rv != 0) return rv;
    FirstField = FirstControl;
    for (const ResponseButton& b : ResponseButtons) {
        const int response =
            b.ok_like && Request != SelectRecord ? RequestCompleted : RequestCancelled;
        AddItem(Control(b.control), response);
    }
    // 9. The carrier.
    if (Carrier) {
        if (Relate::DUMMYTOTALS.OpenTable() == 0) {
            carrier_opened_ = true;
        } else {
            cb::StopBox(Access::DUMMYTOTALS.FileError());
        }
    }
    // 10. The member's own set-up.
    SetUp();
    // 11.
    ApplyRights();
    // 12. Drop lists, each on its own queue.
    std::size_t n = 0;
    for (const DropList& d : DropLists) {
        FileDropClass& drop = drops_.emplace_back();
        drop.Init(d.control, nullptr, *d.table, drop_queues_[n++], *this);
        if (d.key != nullptr) drop.AddSortOrder(*d.key);
        if (!d.filter.empty()) {
            for (const std::string& name : d.filter_names) {
                if (cb::Variable* v = cb::ResolveVariable(name))
                    bound_.push_back(std::make_unique<BoundName>(name, *v));
            }
            drop.SetFilter(d.filter);
        }
        for (const std::string& field : d.fields) drop.AddField(field);
        for (const auto& [source, target] : d.updates) drop.AddUpdateField(source, target);
        AddItem(drop);
    }
    // 13.
    SetAlerts();
    return kLevelBenign;
}

void ProcessWindow::Closing() {
    Shutdown();
    while (!bound_.empty()) bound_.pop_back();
    CloseTables(Tables);
    // Only what set-up opened is closed: a set-up that ended before the carrier leaves the
    // caller's carrier alone.
    if (carrier_opened_) Relate::DUMMYTOTALS.CloseTable();
    carrier_opened_ = false;
}

int ProcessWindow::Run(int number, int request) {
    WindowManager::Run(number, request);
    const Lookup* lookup = FindLookup(number);
    if (lookup == nullptr) return RequestCancelled;
    return CallLookup(request, lookup->pick);
}

const ProcessWindow::Lookup* ProcessWindow::FindLookup(int number) const {
    for (const Lookup& l : Lookups) {
        if (l.number == number) return &l;
    }
    return nullptr;
}

int ProcessWindow::TakeWindowEvent() {
    const int rv = ModuleWindow::TakeWindowEvent();
    switch (Event()) {
        case kEventOpenWindow:
            if (CountOpening) Count(1);
            break;
        case kEventCloseWindow:
            Count(0);
            break;
        default:
            break;
    }
    return rv;
}

int ProcessWindow::TakeAccepted() {
    const int field = Field();
    // 1. Handlers that must run before the framework sees the event.
    if (const std::optional<int> rv = Before(field)) return *rv;
    // 2.-3. The framework's, then the handlers after it.
    return After(field, WindowManager::TakeAccepted());
}

int ProcessWindow::LookupField(cb::ControlId field, int number, bool required) {
    const Lookup* lookup = FindLookup(number);
    cb::Variable* value = window()->UseVariable(field);
    if (lookup == nullptr || value == nullptr) return kLevelBenign;
    // 1. An empty field that need not be filled is left alone.
    const std::string text = ToText(value->Get());
    if (text.find_first_not_of(' ') == std::string::npos && !required) return kLevelBenign;
    // 2. The value into the pick list's key field, and the row looked up.
    SetField(lookup->key_field, value->Get());
    if (lookup->file->ProbeByKey(*lookup->key) != 0) {
        // 3. No such row: the pick list decides, or the field keeps the focus.
        if (Run(number, SelectRecord) != RequestCompleted) return Refuse(field);
        Value chosen;
        GetField(lookup->key_field, chosen);
        value->Set(chosen);
    }
    // 4.
    Reset(0);
    return kLevelBenign;
}

bool ProcessWindow::LookupButton(cb::ControlId field, int number) {
    const Lookup* lookup = FindLookup(number);
    cb::Variable* value = window()->UseVariable(field);
    if (lookup == nullptr || value == nullptr) return false;
    Update();
    SetField(lookup->key_field, value->Get());
    const bool completed = Run(number, SelectRecord) == RequestCompleted;
    if (completed) {
        Value chosen;
        GetField(lookup->key_field, chosen);
        value->Set(chosen);
    }
    Reset(1);
    return completed;
}

int ProcessWindow::Refuse(cb::ControlId control) {
    window()->Select(control);
    return kLevelNotify;
}

int ProcessWindow::EndNow() {
    Count(0);
    return kLevelFatal;
}

void ProcessWindow::PostAccepted(cb::ControlId field) {
    if (!AcceptAll()) Post(cb::kEventAccepted, field);
}

}  // namespace cb::templates
