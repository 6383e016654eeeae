// What an open window is, as plain data: its description's texts and every control's current
// properties, list rows and the message box shown over it. cb::Window keeps it true; a display
// back end renders it (the browser display sends it as JSON) and tests read it. Nothing in it
// points back into window code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/control.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window_description.h"

namespace cb {

struct WindowState {
    int id = 0;             // unique in the process while the program runs
    int thread = 0;         // thread number (cb::ThreadNumber) the window runs on
    int depth = 0;          // position in its thread's window stack, first window 1
    std::string procedure;  // the procedure that opened it ("MM_Bank")
    std::string module;     // its description ("telbu$telbu025")
    std::string label;      // "P1$BROWSEWINDOW"
    std::string title;
    std::string icon;
    FontSpec font;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units; 0 = from the layout
    // The size hint of the window's description, as opened; code changes width and height.
    int described_width = 0, described_height = 0;
    int focus = 0;  // control with the focus, 0 = none
    // Times window code gave a control the focus (Window::Select). The focus also moves to the
    // control a user action names before the action is carried out; a display follows only
    // these, so a late state never pulls the focus back from where the user has gone since.
    std::uint64_t selections = 0;
    bool accept_all = false;                // the accept-all pass runs
    std::vector<ControlState> controls;     // controls[n - 1] is control n
    std::vector<int> alerts;                // keys alerted on the window
    std::optional<MessageRequest> message;  // the box shown over the window now
    // The column header the user clicked last (kEventHeaderPressed): the list and its column,
    // 1-based. It stays until the next header click, as the list property a handler reads.
    int header_list = 0;
    int header_column = 0;
    // Grows with every change, so a display can skip resending; a setter that leaves the
    // state as it was moves nothing.
    std::uint64_t revision = 0;
    // The revision of the last change that did not name its control: every control counts as
    // changed then (see ControlRevision).
    std::uint64_t controls_revision = 0;
    // The control numbers of the names, from the window's description (ControlNames).
    std::shared_ptr<const ControlNames> names;

    const ControlState* Find(int number) const {
        return number >= 1 && number <= static_cast<int>(controls.size()) ? &controls[number - 1]
                                                                          : nullptr;
    }
    // Control number of a name ("?CAB:BankID", "?" optional, any case); 0 when none.
    int Number(std::string_view name) const {
        // The description's index while the controls are the ones it was made of (a state
        // put together by hand has none; a control's name never changes once read).
        if (names && names->ControlCount() == controls.size()) return names->Find(name);
        for (const ControlState& c : controls)
            if (!c.name.empty() && SameControlName(c.name, name)) return c.number;
        return 0;
    }
    const ControlState* Find(std::string_view name) const { return Find(Number(name)); }

    // The revision when what a display shows of control `number` last changed: the
    // control's own, a parent's (a read-only group makes its controls read-only, an option
    // box's value checks its radios) or a change that named no control. A display that keeps
    // a control's text while this holds shows every change.
    std::uint64_t ControlRevision(int number) const {
        std::uint64_t r = controls_revision;
        for (const ControlState* c = Find(number); c; c = Find(c->parent))
            r = std::max(r, c->revision);
        return r;
    }

    // The column of `list` whose header was clicked last; 0 when none of its headers was.
    int HeaderColumn(int list) const {
        return list != 0 && list == header_list ? header_column : 0;
    }

    // Shown on screen: not hidden, no hidden parent, and on the chosen tab of each sheet.
    bool Visible(int number) const {
        for (const ControlState* c = Find(number); c; c = Find(c->parent)) {
            if (c->hidden) return false;
            if (c->kind == ControlKind::Tab) {
                const ControlState* sheet = Find(c->parent);
                if (sheet && TabIndex(c->number) != sheet->choice) return false;
            }
        }
        return Find(number) != nullptr;
    }
    // Usable: neither it nor a parent is disabled.
    bool Enabled(int number) const {
        for (const ControlState* c = Find(number); c; c = Find(c->parent))
            if (c->disabled) return false;
        return Find(number) != nullptr;
    }
    // Not to be changed by the user: the control or a parent (a group, an option box, a panel
    // made read-only as a whole, as the rights do to a group) is read-only.
    bool ReadOnlyInEffect(int number) const {
        for (const ControlState* c = Find(number); c; c = Find(c->parent))
            if (c->read_only) return true;
        return false;
    }
    // A tab's 1-based position among its sheet's tabs; 0 when the control is not a tab.
    int TabIndex(int tab) const {
        const ControlState* t = Find(tab);
        if (!t || t->kind != ControlKind::Tab) return 0;
        int index = 0;
        for (const ControlState& c : controls) {
            if (c.kind == ControlKind::Tab && c.parent == t->parent) ++index;
            if (c.number == tab) return index;
        }
        return 0;
    }
    // The control number of a sheet's n-th tab; 0 when there is none.
    int TabNumber(int sheet, int n) const {
        int index = 0;
        for (const ControlState& c : controls)
            if (c.kind == ControlKind::Tab && c.parent == sheet && ++index == n) return c.number;
        return 0;
    }
};

}  // namespace cb
