/*
 * Turns a window's declared rights into open-or-refuse decisions and control states. The
 * declaration's text is cut into numbered slots, and the access library returns a mask for the
 * window's name. Admit fetches that mask at set-up and decides whether the window goes on; a later
 * focus gain fetches it again. ApplyRights only takes controls away and ResetRights only gives
 * them back, so a new mask needs both, in that order.
 */
#include "common/rights.h"

#include <stdexcept>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/runtime/event.h"

namespace cb {

// "Access||Print" fills slot 1 with Access, leaves slot 2 empty and puts Print in slot 3. An empty
// text yields one empty slot and so fails the check on slot 1.
RightsList::RightsList(std::string_view text) {
    int slot = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        // Tested before storing, so 32 slots pass and a 33rd throws instead of writing past the
        // array.
        if (slot == kRightsSlots)
            throw std::invalid_argument("a rights list has 32 slots: " + std::string(text));
        slots_[static_cast<std::size_t>(slot++)] = std::string(text.substr(start, bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (slots_[0] != "Access")
        throw std::invalid_argument("slot 1 of a rights list is Access: " + std::string(text));
}

const std::string& RightsList::Name(int slot) const {
    static const std::string kNone;
    if (slot < 1 || slot > kRightsSlots) return kNone;
    return slots_[static_cast<std::size_t>(slot - 1)];
}

std::string RightsList::Text() const {
    std::string out = slots_[0];
    for (int i = 1; i < kRightsSlots; ++i) out += "|" + slots_[static_cast<std::size_t>(i)];
    return out;
}

RightsMask RightsList::Named() const {
    RightsMask bits = 0;
    // With only slots 1 and 3 named, the result is 1 + 4 = 5.
    for (int slot = 1; slot <= kRightsSlots; ++slot)
        if (!Name(slot).empty()) bits |= RightBit(slot);
    return bits;
}

bool SupervisorLevel() {
    return ds_CurrentLevel(AppNumQueue) == access::kSupervisorLevel;
}

// The list is built from decl_ because the parameter has already been moved from; decl_ must
// therefore stay declared before list_.
WindowRights::WindowRights(RightsDecl decl) : decl_(std::move(decl)), list_(decl_.list) {}

void WindowRights::RegisterRights(Window& w) {
    if (w.Event() != kEventAlertKey || w.KeyCode() != kRightsEditorKey) return;
    ds_SetAccess(AppNumQueue, decl_.name, list_.Text());
    w.SetKeyCode(0);
}

void WindowRights::FetchRights() {
    mask_ = ds_Allowed(AppNumQueue, decl_.name);
}

void WindowRights::ResetRights(Window& w) {
    for (const GovernedControl& g : decl_.governed) {
        switch (g.effect) {
            case RightEffect::Disable:
                if (w.Disabled(g.control)) w.Enable(g.control);
                break;
            case RightEffect::Hide:
                if (w.Hidden(g.control)) w.Unhide(g.control);
                break;
            case RightEffect::ReadOnly:
                if (w.ReadOnly(g.control)) w.SetReadOnly(g.control, false);
                break;
        }
    }
    if (reset_rule) reset_rule(w);
}

void WindowRights::ApplyRights(Window& w) {
    for (const GovernedControl& g : decl_.governed) {
        // Has needs every bit given: with mask 5, an entry for bits 6 counts as missing, since 5 &
        // 6 is 4.
        if (Has(g.bit)) continue;
        switch (g.effect) {
            case RightEffect::Disable:
                if (!w.Disabled(g.control)) w.Disable(g.control);
                break;
            case RightEffect::Hide:
                if (!w.Hidden(g.control)) w.Hide(g.control);
                break;
            case RightEffect::ReadOnly:
                if (!w.ReadOnly(g.control)) w.SetReadOnly(g.control, true);
                break;
        }
    }
    if (apply_rule) apply_rule(w);
}

WindowRights::Admission WindowRights::Admit(int request, bool insert_goes_on) {
    FetchRights();
    if (Has(kAccessRight)) return Admission::Open;
    // Tested before the message, so an unseen insert shows no box and leaves GlobalResponse alone.
    if (insert_goes_on && request == bruma::InsertRecord) return Admission::UnseenInsert;
    ds_SecwinMessage("AccessRestricted");
    GlobalResponse = bruma::RequestCancelled;
    return Admission::Refused;
}

void WindowRights::CloseUnseen(Window& w) {
    w.Post(kEventCloseWindow);
}

void WindowRights::SetAlerts(Window& w) {
    w.Alert(kRightsEditorKey);
}

bool WindowRights::DropEvent(Window& w) {
    RegisterRights(w);
    // A disabled control cannot be pressed, but its Accepted event can still arrive by a key
    // the list kit turns into a press, or by the toolbar: such an event does nothing.
    return w.Event() == kEventAccepted && w.Field() != 0 && !w.State().Enabled(w.Field());
}

void WindowRights::TakeWindowEvent(Window& w) {
    if (w.Event() != kEventGainFocus) return;
    FetchRights();
    ResetRights(w);
    ApplyRights(w);
}

}  // namespace cb
