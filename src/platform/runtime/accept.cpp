// The accept loop: what comes next for a window. In order: events already queued (posted by
// code, or caused by what the user did), the next control of an accept-all pass, an action
// that waited for the focus, and only then the display's next user action. A user action
// becomes events here, after the control's variable has taken the new value, so a handler
// always reads what the user entered.
#include <algorithm>

#include "platform/runtime/display.h"
#include "platform/runtime/entry_check.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"

namespace cb {
namespace {

bool Editable(ControlKind kind) {
    return kind == ControlKind::Entry || kind == ControlKind::Spin || kind == ControlKind::Combo;
}

bool TakesPart(ControlKind kind) {
    return Editable(kind) || kind == ControlKind::Check || kind == ControlKind::Option ||
           kind == ControlKind::DropList;
}

bool Has(const std::vector<int>& keys, int key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

bool Window::Accept() {
    if (!open_) return false;
    if ((event_ == kEventCloseWindow || event_ == kEventCloseDown) && !cycled_) {
        Close();
        return false;
    }
    cycled_ = false;
    for (;;) {
        if (!open_) return false;
        if (!pending_.empty()) {
            const PendingEvent e = pending_.front();
            pending_.pop_front();
            ++events_taken_;
            event_ = e.event;
            field_ = e.control;
            key_ = e.key;
            return true;
        }
        if (state_.accept_all && NextFromAcceptAll()) continue;
        const auto display = CurrentDisplay();
        if (!display) {  // nobody to ask: the window cannot wait for anyone
            Close();
            return false;
        }
        if (deferred_) {
            const UserAction action = *deferred_;
            deferred_.reset();
            ApplyAction(action, *display);
            continue;
        }
        BeforeUserWait();
        ApplyAction(display->NextAction(state_), *display);
    }
}

bool Window::NextFromAcceptAll() {
    const int count = static_cast<int>(state_.controls.size());
    while (accept_all_next_ >= 1 && accept_all_next_ <= count) {
        ControlState& c = state_.controls[static_cast<std::size_t>(accept_all_next_ - 1)];
        ++accept_all_next_;
        if (!TakesPart(c.kind) || !state_.Visible(c.number) || !state_.Enabled(c.number)) continue;
        if (!UpdateOne(c) || !c.rejected.empty()) {
            Queue(kEventRejected, c.number);
            Select(c.number);
            return true;
        }
        if (c.required && IsEmpty(c)) {
            Select(c.number);
            Mark(c.number);
            return true;
        }
        Queue(kEventAccepted, c.number);
        return true;
    }
    // A refused text on a tab not chosen was passed over above; it stops the pass all the same.
    if (RefuseOk()) return true;
    EndAcceptAll();
    Queue(kEventCompleted, 0);
    return true;
}

// The button that takes the window's values: ?OK, or the default button Enter presses.
bool Window::IsOkButton(const ControlState& button) const {
    return button.kind == ControlKind::Button &&
           (button.default_button || EqualsIgnoreCase(button.name, "?OK"));
}

// OK while an entry holds text it refused: the entry gets the focus back (its tab chosen, as a
// user would) with its reason still shown, and OK does nothing else. Without this the old value
// the variable kept (often 0) would be saved as if the user had typed it.
bool Window::RefuseOk() {
    const int n = Refused();
    if (n == 0) return false;
    for (const ControlState* c = state_.Find(n); c; c = state_.Find(c->parent)) {
        if (c->kind != ControlKind::Tab) continue;
        ControlState* sheet = Mutable(c->parent);
        const int tab = state_.TabIndex(c->number);
        if (sheet && sheet->choice != tab) {
            sheet->choice = tab;
            Queue(kEventNewSelection, sheet->number);
        }
    }
    Queue(kEventRejected, n);
    Select(n);
    return true;
}

// Moves the focus to the action's control first, as a person clicking into it would; the
// action itself is carried out after the kSelected event. False when the focus is there.
bool Window::FocusFirst(const UserAction& action) {
    if (state_.focus == action.control) return false;
    state_.focus = action.control;
    Queue(kEventSelected, action.control);
    deferred_ = std::make_unique<UserAction>(action);
    Changed();
    return true;
}

// An alerted key raises kAlertKey for the control with the focus; Enter presses the focused
// or the default button; any other key has no meaning of its own here.
bool Window::PressKey(int control, int key) {
    const ControlState* c = state_.Find(control);
    if ((c && Has(c->alerts, key)) || Has(state_.alerts, key)) {
        Queue(kEventAlertKey, control, key);
        return true;
    }
    if (key != kEnterKey) return false;
    if (c && c->kind == ControlKind::Button) {
        if (IsOkButton(*c) && RefuseOk()) return true;
        Queue(kEventAccepted, control, key);
        return true;
    }
    for (const ControlState& b : state_.controls) {
        if (b.kind == ControlKind::Button && b.default_button && state_.Visible(b.number) &&
            state_.Enabled(b.number)) {
            if (RefuseOk()) return true;
            Queue(kEventAccepted, b.number, key);
            return true;
        }
    }
    return false;
}

namespace {
thread_local std::uint64_t user_actions = 0;
}  // namespace

std::uint64_t Window::UserActions() {
    return user_actions;
}

void Window::ApplyAction(const UserAction& a, cb::Display& display) {
    ++user_actions;
    UserActionTaken();
    using Kind = UserAction::Kind;
    auto refuse = [&](const std::string& why) { display.ActionRefused(state_, a, why); };
    if (a.kind == Kind::Close) {
        Queue(kEventCloseWindow, 0);
        return;
    }
    if (a.kind == Kind::Key && a.control == 0) {
        PressKey(state_.focus, a.key);
        return;
    }
    ControlState* c = Mutable(a.control);
    if (!c) return refuse("there is no control " + std::to_string(a.control));
    if (!state_.Visible(c->number)) return refuse("the control is not visible");
    if (!state_.Enabled(c->number)) return refuse("the control is disabled");
    const int n = c->number;
    // The user is at the control a refusal marked: the mark has been seen.
    if (c->marked && state_.focus == n && a.kind != Kind::HeaderClick) {
        c->marked = false;
        Changed();
    }
    switch (a.kind) {
        case Kind::SetField: {
            if (!Editable(c->kind) && c->kind != ControlKind::Check)
                return refuse("the control cannot be typed into");
            if (state_.ReadOnlyInEffect(n)) return refuse("the control is read-only");
            if (c->kind == ControlKind::Check && a.text != c->true_value &&
                a.text != c->false_value)
                return refuse("a check box takes \"" + c->true_value + "\" or \"" + c->false_value +
                              "\"");
            if (FocusFirst(a)) return;
            c->rejected.clear();  // new text: judged afresh
            // Text no entry takes never reaches the screen value, so no later Update can
            // take it either; the refusal alone keeps OK from taking the old value.
            if (const std::string why = TypedTextRefusal(a.text, c->multiline); !why.empty()) {
                c->rejected = why;
                c->rejected_over = ShownVariable(*c);
                Changed();
                Queue(kEventRejected, n);
                return;
            }
            if (c->password) {
                // Straight into the variable: the text never enters the window's state.
                Variable* v = variables_[static_cast<std::size_t>(n - 1)];
                const bool taken = v == nullptr || TakeText(*c, a.text, *v);
                c->filled = v != nullptr && !ToText(v->Get()).empty();
                Changed();
                Queue(taken ? kEventAccepted : kEventRejected, n);
                return;
            }
            c->value = a.text;
            Changed();
            Queue(UpdateOne(*c) ? kEventAccepted : kEventRejected, n);
            return;
        }
        case Kind::Press: {
            if (c->kind == ControlKind::Button) {
                if (IsOkButton(*c) && RefuseOk()) return;
                Queue(kEventAccepted, n, kMouseLeft);
            } else if (c->kind == ControlKind::Check) {
                if (state_.ReadOnlyInEffect(n)) return refuse("the control is read-only");
                c->value = c->value == c->true_value ? c->false_value : c->true_value;
                UpdateOne(*c);
                Changed();
                Queue(kEventAccepted, n, kMouseLeft);
            } else if (c->kind == ControlKind::Radio) {
                ControlState& option = state_.controls[static_cast<std::size_t>(c->parent - 1)];
                if (state_.ReadOnlyInEffect(option.number))
                    return refuse("the option box is read-only");
                option.value = RadioValue(*c);
                UpdateOne(option);
                Changed();
                Queue(kEventAccepted, option.number, kMouseLeft);
            } else {
                return refuse("the control cannot be pressed");
            }
            return;
        }
        case Kind::Key:
            if (FocusFirst(a)) return;
            PressKey(n, a.key);
            return;
        case Kind::ChooseRow:
        case Kind::DoubleClick: {
            const bool list = c->kind == ControlKind::List;
            const bool drop = c->kind == ControlKind::DropList || c->kind == ControlKind::Combo;
            if (!list && !(drop && a.kind == Kind::ChooseRow))
                return refuse(a.kind == Kind::ChooseRow ? "the control has no rows to choose"
                                                        : "only a list takes a double-click");
            if (a.row < 1 || a.row > static_cast<int>(c->rows.size()))
                return refuse("there is no row " + std::to_string(a.row) + " (the control shows " +
                              std::to_string(c->rows.size()) + ")");
            if (drop && state_.ReadOnlyInEffect(n)) return refuse("the control is read-only");
            if (FocusFirst(a)) return;
            const bool changed = c->selected != a.row;
            c->selected = a.row;
            Changed();
            if (drop) {
                c->value = Trim(c->rows[static_cast<std::size_t>(a.row - 1)].Value());
                UpdateOne(*c);
                Queue(kEventNewSelection, n, kMouseLeft);
                Queue(kEventAccepted, n, kMouseLeft);
                return;
            }
            if (changed) Queue(kEventNewSelection, n, kMouseLeft);
            if (a.kind == Kind::DoubleClick && !PressKey(n, kMouseLeft2))
                Queue(kEventAccepted, n, kMouseLeft2);
            return;
        }
        case Kind::ChooseTab: {
            if (c->kind != ControlKind::Sheet) return refuse("the control is not a sheet");
            const int tab = state_.TabNumber(n, a.row);
            if (tab == 0) return refuse("the sheet has no tab " + std::to_string(a.row));
            const ControlState& t = state_.controls[static_cast<std::size_t>(tab - 1)];
            if (t.hidden) return refuse("tab " + t.name + " is hidden");
            if (t.disabled) return refuse("tab " + t.name + " is disabled");
            if (c->choice != a.row) {
                c->choice = a.row;
                Changed();
                Queue(kEventNewSelection, n, kMouseLeft);
            }
            return;
        }
        case Kind::HeaderClick: {
            // The column is noted on the window before the event, so the handler (the list
            // kit's field event) reads which header it was, as it reads the selected row.
            if (c->kind != ControlKind::List) return refuse("only a list has column headers");
            const int columns = static_cast<int>(c->format.columns.size());
            if (a.row < 1 || a.row > columns)
                return refuse("there is no column " + std::to_string(a.row) + " (the list has " +
                              std::to_string(columns) + ")");
            if (FocusFirst(a)) return;
            state_.header_list = n;
            state_.header_column = a.row;
            Changed();
            Queue(kEventHeaderPressed, n, kMouseLeft);
            return;
        }
        case Kind::Close:
            return;
    }
}

}  // namespace cb
