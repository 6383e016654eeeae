// Opening and closing windows, the thread's window stack, and the properties window code sets
// and reads. Every change to the state goes through here and moves its revision (and the
// changed control's), so what a display shows is never older than what the code has set; a
// setter that leaves the state as it was moves neither, so a display has nothing to make anew.
#include "platform/runtime/window.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/display.h"
#include "platform/runtime/entry_check.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/runtime/thread.h"

namespace cb {
namespace {

thread_local std::vector<Window*> window_stack;
std::atomic<int> next_window_id{1};

// What a variable shows under a picture, without the padding the picture adds: the display
// aligns, and tests compare the text a person would read.
std::string Shown(const Value& v, const std::string& picture) {
    return std::string(Trim(picture.empty() ? ToText(v) : FormatPicture(v, picture)));
}

// The queue's rows into the control. A list shows its queue at every Display of it (some
// sixteen times an opening, and at each step through the list), so a row the control shows
// already, by its filling's mark, is left as it is, and a page moved by one row (a step past
// its edge) moves the control's rows with it: only the rows that came in are copied. Rows
// without a mark are compared and copied when they differ. True when the control shows
// anything else than before.
bool ShowRows(const ListQueue& rows, std::vector<ListRow>& shown) {
    const std::size_t n = rows.size();
    auto same = [&](std::size_t r, std::size_t s) {
        return rows[r].filling != 0 && rows[r].filling == shown[s].filling;
    };
    bool changed = shown.size() != n;
    if (n > 1 && !shown.empty() && !same(0, 0)) {
        if (shown.size() > 1 && same(0, 1)) {
            std::rotate(shown.begin(), shown.begin() + 1, shown.end());
            changed = true;
        } else if (same(1, 0)) {
            if (shown.size() < n)
                shown.insert(shown.begin(), ListRow());
            else
                std::rotate(shown.rbegin(), shown.rbegin() + 1, shown.rend());
            changed = true;
        }
    }
    shown.resize(n);
    for (std::size_t r = 0; r < n; ++r) {
        if (same(r, r)) continue;
        if (shown[r].Shows(rows[r])) {
            shown[r].filling = rows[r].filling;  // the same row of another filling
        } else {
            shown[r] = rows[r];
            changed = true;
        }
    }
    return changed;
}

// Sets `field` to `to`; true when that changed it.
template <class T>
bool Assign(T& field, T to) {
    if (field == to) return false;
    field = std::move(to);
    return true;
}

bool IsNumeric(const Variable* v) {
    return v && v->Type() != ValueType::Text;
}

}  // namespace

Window* TopWindow() {
    return window_stack.empty() ? nullptr : window_stack.back();
}
int WindowCount() {
    return static_cast<int>(window_stack.size());
}

std::unique_ptr<Window> Window::TryOpen(std::string_view module, std::string_view label,
                                        std::string_view procedure, const WindowBindings& bindings,
                                        std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::string load_error;
    auto description = LoadWindowModule(module, &load_error);
    if (!description) return fail(load_error);
    const WindowDescription* d = description->Find(label);
    if (!d)
        return fail("window module " + std::string(module) + " has no window " +
                    (label.empty() ? std::string("at all") : std::string(label)));

    std::unique_ptr<Window> w(new Window());
    WindowState& s = w->state_;
    s.id = next_window_id++;
    s.thread = ThreadNumber();
    s.procedure = std::string(procedure);
    s.module = d->module;
    s.label = d->label;
    s.title = d->title;
    s.icon = d->icon;
    s.font = d->font;
    s.width = s.described_width = d->width;
    s.height = s.described_height = d->height;
    s.controls = d->controls;
    s.names = d->names;
    w->module_ = description;
    w->description_ = d;
    w->variables_.assign(s.controls.size(), nullptr);
    w->queues_.assign(s.controls.size(), nullptr);
    for (ControlState& c : s.controls) {
        const std::size_t i = static_cast<std::size_t>(c.number - 1);
        const bool is_list = c.kind == ControlKind::List || c.kind == ControlKind::DropList ||
                             c.kind == ControlKind::Combo;
        if (is_list && !c.name.empty()) w->queues_[i] = bindings.FindList(c.name);
        if (c.use.empty()) continue;
        if (auto local = bindings.FindShared(c.use)) {
            w->owned_.push_back(local);
            w->variables_[i] = local.get();
        } else if (Variable* v = ResolveVariable(c.use)) {
            w->variables_[i] = v;
        } else if (!(is_list && w->queues_[i])) {
            return fail("window " + s.label + " of " + s.module + ": control " +
                        std::to_string(c.number) + " " + c.name + " uses " + c.use +
                        ", which is not bound");
        }
    }
    w->open_ = true;
    window_stack.push_back(w.get());
    s.depth = static_cast<int>(window_stack.size());
    w->Display();
    w->Queue(kEventOpenWindow, 0);
    if (auto display = CurrentDisplay()) display->WindowOpened(s);
    return w;
}

std::unique_ptr<Window> Window::Open(std::string_view module, std::string_view label,
                                     std::string_view procedure, const WindowBindings& bindings) {
    std::string error;
    auto w = TryOpen(module, label, procedure, bindings, &error);
    if (!w) throw WindowError(error);
    return w;
}

Window::~Window() {
    Close();
}

void Window::Close() {
    if (!open_) return;
    open_ = false;
    pending_.clear();
    state_.accept_all = false;
    const bool was_top = !window_stack.empty() && window_stack.back() == this;
    window_stack.erase(std::remove(window_stack.begin(), window_stack.end(), this),
                       window_stack.end());
    if (auto display = CurrentDisplay()) display->WindowClosed(state_);
    if (was_top && !window_stack.empty()) window_stack.back()->Queue(kEventGainFocus, 0);
}

void Window::Queue(int event, int control, int key) {
    pending_.push_back(PendingEvent{event, control, key});
}

void Window::Post(int event, ControlId control) {
    if (!open_) return;
    Queue(event, control.Resolve(state_));
}

ControlState* Window::Mutable(ControlId control) {
    const int n = control.Resolve(state_);
    if (n < 1 || n > static_cast<int>(state_.controls.size())) return nullptr;
    return &state_.controls[static_cast<std::size_t>(n - 1)];
}

const ControlState* Window::Control(ControlId control) const {
    return state_.Find(control.Resolve(state_));
}

Variable* Window::UseVariable(ControlId control) const {
    const ControlState* c = Control(control);
    return c ? variables_[static_cast<std::size_t>(c->number - 1)] : nullptr;
}

// --- Display and Update --------------------------------------------------------------------

std::string Window::RadioValue(const ControlState& radio) const {
    if (!radio.radio_value.empty()) return radio.radio_value;
    const Variable* option = variables_[static_cast<std::size_t>(radio.parent - 1)];
    if (IsNumeric(option)) {  // radios of a numeric option number themselves 1, 2, ...
        int index = 0;
        for (const ControlState& c : state_.controls) {
            if (c.kind == ControlKind::Radio && c.parent == radio.parent) ++index;
            if (c.number == radio.number) break;
        }
        return std::to_string(index);
    }
    std::string text = radio.text;
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// Typed text into the entry's variable, through the entry checks and the picture; false
// (with the reason in the control) when it is refused and the variable is left alone.
bool Window::TakeText(ControlState& c, std::string_view text, Variable& v) const {
    const EntryRules rules{c.picture, v.Type() == ValueType::Text ? v.Size() : 0, c.multiline};
    c.rejected = EntryRefusal(text, rules);
    c.rejected_over = c.rejected.empty() ? std::string() : ShownVariable(c);
    if (!c.rejected.empty()) return false;
    if (c.picture.empty()) {
        v.Set(Value(std::string(text)));
        return true;
    }
    const auto read = ReadPicture(text, c.picture);
    if (!read) {
        c.rejected = PictureRefusal(text, c.picture);
        c.rejected_over = ShownVariable(c);
        return false;
    }
    v.Set(*read);
    return true;
}

bool Window::DisplayOne(ControlState& c) {
    const std::size_t i = static_cast<std::size_t>(c.number - 1);
    bool changed = false;
    if (ListQueue* rows = queues_[i]) changed = ShowRows(*rows, c.rows);
    if (c.selected > static_cast<int>(c.rows.size())) {
        c.selected = static_cast<int>(c.rows.size());
        changed = true;
    }
    const Variable* v = variables_[i];
    if (!v) {
        if (c.kind == ControlKind::String) changed = Assign(c.value, c.text) || changed;
        return changed;
    }
    const Value value = v->Get();
    if (!c.rejected.empty() && !c.password &&
        (c.kind == ControlKind::Entry || c.kind == ControlKind::Spin ||
         c.kind == ControlKind::Combo)) {
        // A refused text stays on screen, marked, until the user mends it: showing the old
        // value instead would let OK take a value the user never meant. A value window code
        // gives the variable ends the refusal.
        if (Shown(value, c.picture) == c.rejected_over) return changed;
        c.rejected.clear();
        c.rejected_over.clear();
        changed = true;
    }
    switch (c.kind) {
        case ControlKind::Check: {
            const bool on = IsNumeric(v) ? ToInt(value) == ToInt(Value(c.true_value))
                                         : Trim(ToText(value)) == Trim(c.true_value);
            changed = Assign(c.value, on ? c.true_value : c.false_value) || changed;
            break;
        }
        case ControlKind::Option:
            changed = Assign(c.value, std::string(Trim(ToText(value)))) || changed;
            break;
        case ControlKind::DropList:
        case ControlKind::Combo: {
            changed = Assign(c.value, Shown(value, c.picture)) || changed;
            int selected = 0;
            for (std::size_t r = 0; r < c.rows.size(); ++r) {
                if (Trim(c.rows[r].Value()) == c.value) {
                    selected = static_cast<int>(r) + 1;
                    break;
                }
            }
            changed = Assign(c.selected, selected) || changed;
            break;
        }
        case ControlKind::List:
            break;  // a list shows its rows; its variable is not shown
        default:
            if (c.password) {
                // Never the text: only whether there is any.
                changed = Assign(c.value, std::string()) || changed;
                changed = Assign(c.filled, !ToText(value).empty()) || changed;
                break;
            }
            changed = Assign(c.value, Shown(value, c.picture)) || changed;
    }
    return changed;
}

void Window::Display(ControlId control) {
    const int n = control.Resolve(state_);
    if (n == 0) {
        for (ControlState& c : state_.controls)
            if (DisplayOne(c)) Changed(c);
    } else if (ControlState* c = Mutable(n)) {
        if (DisplayOne(*c)) Changed(*c);
    }
}

bool Window::UpdateOne(ControlState& c) {
    Variable* v = variables_[static_cast<std::size_t>(c.number - 1)];
    if (!v) return true;
    switch (c.kind) {
        case ControlKind::Check:
        case ControlKind::Option:
            v->Set(Value(c.value));
            return true;
        case ControlKind::DropList:
            if (c.selected > 0)
                v->Set(Value(c.rows[static_cast<std::size_t>(c.selected - 1)].Value()));
            return true;
        case ControlKind::Entry:
        case ControlKind::Spin:
        case ControlKind::Combo:
            // A password entry's variable took its text when it was typed; its screen value
            // holds none to read back.
            if (c.password) return true;
            // Text that shows the variable as it is leaves it alone: reading it back could
            // only lose what the picture hides (the third and fourth decimals of an amount
            // shown with two).
            if (c.value == Shown(v->Get(), c.picture)) return true;
            return TakeText(c, c.value, *v);
        default:
            return true;  // display-only controls never write their variable
    }
}

bool Window::Update(ControlId control) {
    const int n = control.Resolve(state_);
    bool all = true;
    if (n == 0) {
        for (ControlState& c : state_.controls) all = UpdateOne(c) && all;
    } else if (ControlState* c = Mutable(n)) {
        all = UpdateOne(*c);
    }
    return all;
}

void Window::Change(ControlId control, const Value& value) {
    ControlState* c = Mutable(control);
    if (!c) return;
    bool changed = false;
    if (Variable* v = variables_[static_cast<std::size_t>(c->number - 1)]) {
        v->Set(value);
        // Window code chose the value: nothing typed is pending.
        changed = !c->rejected.empty();
        c->rejected.clear();
        changed = DisplayOne(*c) || changed;
    } else if (!c->password) {
        changed = Assign(c->value, ToText(value));
    }
    if (changed) Changed(*c);
}

void Window::Select(ControlId control) {
    const int n = control.Resolve(state_);
    if (!state_.Find(n)) return;
    EndAcceptAll();
    state_.focus = n;
    ++state_.selections;  // each one counts: a display gives the focus back at each
    Queue(kEventSelected, n);
    OwnChanged();
}

void Window::Mark(ControlId control) {
    ControlState* c = Mutable(control);
    if (c == nullptr || c->marked) return;
    c->marked = true;
    Changed(*c);
}

// --- Accept-all ----------------------------------------------------------------------------

bool Window::IsEmpty(const ControlState& c) const {
    const Variable* v = variables_[static_cast<std::size_t>(c.number - 1)];
    if (c.password) return !c.filled;
    if (c.kind == ControlKind::Check) return c.value != c.true_value;
    if (IsNumeric(v)) return ToReal(v->Get()) == 0.0 && ToAmount(v->Get()).IsZero();
    return Trim(c.value).empty();
}

void Window::BeginAcceptAll() {
    accept_all_next_ = 1;
    if (Assign(state_.accept_all, true)) OwnChanged();
}

void Window::EndAcceptAll() {
    if (!state_.accept_all) return;
    state_.accept_all = false;
    accept_all_next_ = 0;
    OwnChanged();
}

std::string Window::ShownVariable(const ControlState& c) const {
    if (c.password) return "";  // a password's text is never kept in the window's state
    const Variable* v = variables_[static_cast<std::size_t>(c.number - 1)];
    return v ? Shown(v->Get(), c.picture) : c.value;
}

int Window::Refused() const {
    for (const ControlState& c : state_.controls) {
        if (c.rejected.empty() || !state_.Enabled(c.number) || state_.ReadOnlyInEffect(c.number))
            continue;
        bool hidden = false;
        for (const ControlState* p = &c; p && !hidden; p = state_.Find(p->parent))
            hidden = p->hidden;
        if (!hidden) return c.number;
    }
    return 0;
}

int Window::Incomplete() const {
    for (const ControlState& c : state_.controls)
        if (c.required && state_.Visible(c.number) && state_.Enabled(c.number) && IsEmpty(c))
            return c.number;
    return 0;
}

// --- Properties ----------------------------------------------------------------------------

void Window::SetTitle(std::string title) {
    if (Assign(state_.title, std::move(title))) OwnChanged();
}
void Window::SetHeight(int height) {
    if (Assign(state_.height, height)) OwnChanged();
}
void Window::SetWidth(int width) {
    if (Assign(state_.width, width)) OwnChanged();
}
// The alerted keys are part of what a display is sent (it passes them on to the window).
void Window::Alert(int key) {
    if (std::find(state_.alerts.begin(), state_.alerts.end(), key) != state_.alerts.end()) return;
    state_.alerts.push_back(key);
    OwnChanged();
}
void Window::Unalert(int key) {
    const auto end = std::remove(state_.alerts.begin(), state_.alerts.end(), key);
    if (end == state_.alerts.end()) return;
    state_.alerts.erase(end, state_.alerts.end());
    OwnChanged();
}
void Window::Alert(ControlId control, int key) {
    ControlState* c = Mutable(control);
    if (!c || std::find(c->alerts.begin(), c->alerts.end(), key) != c->alerts.end()) return;
    c->alerts.push_back(key);
    Changed(*c);
}
void Window::Unalert(ControlId control, int key) {
    ControlState* c = Mutable(control);
    if (!c) return;
    const auto end = std::remove(c->alerts.begin(), c->alerts.end(), key);
    if (end == c->alerts.end()) return;
    c->alerts.erase(end, c->alerts.end());
    Changed(*c);
}

std::string Window::Text(ControlId control) const {
    const ControlState* c = Control(control);
    return c ? c->text : std::string();
}
void Window::SetText(ControlId control, std::string text) {
    if (ControlState* c = Mutable(control)) {
        bool changed = Assign(c->text, std::move(text));
        if (c->kind == ControlKind::String && !variables_[static_cast<std::size_t>(c->number - 1)])
            changed = Assign(c->value, c->text) || changed;
        if (changed) Changed(*c);
    }
}
std::string Window::ScreenValue(ControlId control) const {
    const ControlState* c = Control(control);
    return c ? c->value : std::string();
}

#define CB_FLAG_PROPERTY(Getter, field)            \
    bool Window::Getter(ControlId control) const { \
        const ControlState* c = Control(control);  \
        return c && c->field;                      \
    }
CB_FLAG_PROPERTY(Hidden, hidden)
CB_FLAG_PROPERTY(Disabled, disabled)
CB_FLAG_PROPERTY(ReadOnly, read_only)
CB_FLAG_PROPERTY(Required, required)
CB_FLAG_PROPERTY(Skip, skip)
#undef CB_FLAG_PROPERTY

void Window::Hide(ControlId control) {
    if (ControlState* c = Mutable(control); c && Assign(c->hidden, true)) Changed(*c);
}
void Window::Unhide(ControlId control) {
    if (ControlState* c = Mutable(control); c && Assign(c->hidden, false)) Changed(*c);
}
bool Window::Visible(ControlId control) const {
    return state_.Visible(control.Resolve(state_));
}
void Window::Disable(ControlId control) {
    if (ControlState* c = Mutable(control); c && Assign(c->disabled, true)) Changed(*c);
}
void Window::Enable(ControlId control) {
    if (ControlState* c = Mutable(control); c && Assign(c->disabled, false)) Changed(*c);
}
void Window::SetReadOnly(ControlId control, bool on) {
    if (ControlState* c = Mutable(control); c && Assign(c->read_only, on)) Changed(*c);
}
void Window::SetRequired(ControlId control, bool on) {
    if (ControlState* c = Mutable(control); c && Assign(c->required, on)) Changed(*c);
}
void Window::SetSkip(ControlId control, bool on) {
    if (ControlState* c = Mutable(control); c && Assign(c->skip, on)) Changed(*c);
}
std::string Window::Picture(ControlId control) const {
    const ControlState* c = Control(control);
    return c ? c->picture : std::string();
}
void Window::SetPicture(ControlId control, std::string picture) {
    if (ControlState* c = Mutable(control)) {
        const bool changed = Assign(c->picture, std::move(picture));
        if (DisplayOne(*c) || changed) Changed(*c);
    }
}
std::string Window::Tip(ControlId control) const {
    const ControlState* c = Control(control);
    return c ? c->tip : std::string();
}
void Window::SetTip(ControlId control, std::string tip) {
    if (ControlState* c = Mutable(control); c && Assign(c->tip, std::move(tip))) Changed(*c);
}
std::string Window::MessageText(ControlId control) const {
    const ControlState* c = Control(control);
    return c ? c->message : std::string();
}
void Window::SetMessageText(ControlId control, std::string message) {
    if (ControlState* c = Mutable(control); c && Assign(c->message, std::move(message)))
        Changed(*c);
}
// Marked changed even when the name is the same: the file behind it may have been written
// anew (a report's PDF), and a display's address of it moves with the control's revision.
void Window::SetImage(ControlId control, std::string image) {
    if (ControlState* c = Mutable(control)) {
        c->image = std::move(image);
        Changed(*c);
    }
}
void Window::SetPosition(ControlId control, int x, int y, int width, int height) {
    if (ControlState* c = Mutable(control)) {
        bool changed = Assign(c->x, x);
        changed = Assign(c->y, y) || changed;
        changed = Assign(c->width, width) || changed;
        changed = Assign(c->height, height) || changed;
        if (changed) Changed(*c);
    }
}

int Window::Selected(ControlId list) const {
    const ControlState* c = Control(list);
    return c ? c->selected : 0;
}
void Window::SetSelected(ControlId list, int row) {
    if (ControlState* c = Mutable(list);
        c && Assign(c->selected, std::clamp(row, 0, static_cast<int>(c->rows.size()))))
        Changed(*c);
}
int Window::RowCount(ControlId list) const {
    const ControlState* c = Control(list);
    return c ? static_cast<int>(c->rows.size()) : 0;
}

namespace {
ListColumn* Column(ControlState* c, int column) {
    if (!c || column < 1 || column > static_cast<int>(c->format.columns.size())) return nullptr;
    return &c->format.columns[static_cast<std::size_t>(column - 1)];
}
const ListColumn* Column(const ControlState* c, int column) {
    return Column(const_cast<ControlState*>(c), column);
}
}  // namespace

std::string Window::ColumnHeader(ControlId list, int column) const {
    const ListColumn* col = Column(Control(list), column);
    return col ? col->header : std::string();
}
void Window::SetColumnHeader(ControlId list, int column, std::string header) {
    ControlState* c = Mutable(list);
    if (ListColumn* col = Column(c, column); col && Assign(col->header, std::move(header)))
        Changed(*c);
}
int Window::ColumnWidth(ControlId list, int column) const {
    const ListColumn* col = Column(Control(list), column);
    return col ? col->width : 0;
}
void Window::SetColumnWidth(ControlId list, int column, int width) {
    ControlState* c = Mutable(list);
    if (ListColumn* col = Column(c, column); col && Assign(col->width, width)) Changed(*c);
}
std::string Window::IconListEntry(ControlId list, int index) const {
    const ControlState* c = Control(list);
    if (c == nullptr || index < 1 || index > static_cast<int>(c->icons.size())) return {};
    return c->icons[static_cast<std::size_t>(index - 1)];
}
void Window::SetIconList(ControlId list, int index, std::string icon) {
    ControlState* c = Mutable(list);
    if (c == nullptr || index < 1 || index > 255) return;
    bool changed = false;
    if (static_cast<int>(c->icons.size()) < index) {
        c->icons.resize(static_cast<std::size_t>(index));
        changed = true;
    }
    changed = Assign(c->icons[static_cast<std::size_t>(index - 1)], std::move(icon)) || changed;
    if (changed) Changed(*c);
}
std::string Window::ColumnPicture(ControlId list, int column) const {
    const ListColumn* col = Column(Control(list), column);
    return col ? col->picture : std::string();
}
void Window::SetColumnPicture(ControlId list, int column, std::string picture) {
    ControlState* c = Mutable(list);
    if (ListColumn* col = Column(c, column); col && Assign(col->picture, std::move(picture)))
        Changed(*c);
}
void Window::SetRows(ControlId control, ListQueue* rows) {
    if (ControlState* c = Mutable(control)) {
        queues_[static_cast<std::size_t>(c->number - 1)] = rows;
        const bool cleared = !rows && !c->rows.empty();
        if (!rows) c->rows.clear();
        if (DisplayOne(*c) || cleared) Changed(*c);
    }
}
int Window::Choice(ControlId sheet) const {
    const ControlState* c = Control(sheet);
    return c ? c->choice : 0;
}
void Window::SetChoice(ControlId sheet, int tab) {
    if (ControlState* c = Mutable(sheet)) {
        if (c->kind == ControlKind::Sheet && state_.TabNumber(c->number, tab) == 0) return;
        if (Assign(c->choice, tab)) Changed(*c);
    }
}

}  // namespace cb
