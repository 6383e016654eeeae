// Window access rights, written once for every protected window: a window declares only its
// rights name, its rights list and its governed controls (RightsDecl), and the window
// templates call the steps of WindowRights at set-up, after opening, in SetAlerts, on every
// event and on gaining the focus. The mask comes from the access-control library; the
// governed controls' states are always a function of the last fetched mask and the window's
// own rules, since ResetRights followed by ApplyRights recomputes them from scratch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/keycodes.h"
#include "platform/runtime/window.h"

namespace cb {

// The user's rights under a rights name: right k (slot k of the list) is bit k-1.
using RightsMask = std::uint32_t;
inline constexpr int kRightsSlots = 32;
constexpr RightsMask RightBit(int slot) {
    return RightsMask{1} << (slot - 1);
}
inline constexpr RightsMask kAccessRight = RightBit(1);
static_assert(RightBit(2) == 2 && RightBit(5) == 16 && RightBit(14) == 8192 &&
              RightBit(32) == 0x80000000u);

// RightsEditorKey: opens the rights editor for the window's rights name.
inline constexpr int kRightsEditorKey = kCtrlF8;

// A window's RightsList: 32 slots separated by "|", slot 1 "Access", empty slots unused.
class RightsList {
  public:
    // A text with fewer slots leaves the rest empty; more than 32 slots, or a first slot
    // other than "Access", is a defect of the window's declaration (std::invalid_argument).
    explicit RightsList(std::string_view text);
    const std::string& Name(int slot) const;  // "" for an empty slot or one out of 1..32
    std::string Text() const;                 // always 32 slots: 31 bars
    // The bits of the slots that name a right.
    RightsMask Named() const;

  private:
    std::array<std::string, kRightsSlots> slots_;
};

enum class RightEffect {
    Disable,   // as a rule the Insert, Change and Delete buttons of a list
    Hide,      // other buttons, groups and prompts
    ReadOnly,  // date fields and their groups
};

// One governed control: when `bit` is missing from the mask, `effect` applies to `control`.
struct GovernedControl {
    RightsMask bit;
    std::string control;  // "?INSERT"
    RightEffect effect;
};

// What a protected window declares.
struct RightsDecl {
    std::string name;  // RightsName, e.g. "TCABanks"
    std::string list;  // RightsList text
    std::vector<GovernedControl> governed;
};

// SupervisorLevel: the current user's level is 3. Asked of the library on every call, which
// answers from the database as it is (the row kept only while nothing can have changed), so
// a level changed meanwhile counts at once.
bool SupervisorLevel();

class WindowRights {
  public:
    explicit WindowRights(RightsDecl decl);

    // The window's own rules that combine rights with other conditions (its Part tells them):
    // `reset_rule` runs at the end of ResetRights, `apply_rule` at the end of ApplyRights.
    std::function<void(Window&)> reset_rule;
    std::function<void(Window&)> apply_rule;

    const std::string& RightsName() const { return decl_.name; }
    const RightsList& List() const { return list_; }
    RightsMask Mask() const { return mask_; }
    bool Has(RightsMask bits) const { return (mask_ & bits) == bits; }

    // The four routines.
    // On the alert-key event with the RightsEditorKey: the rights editor for this window's
    // name and list, then the key code set to 0 so that nothing else acts on the key.
    void RegisterRights(Window& w);
    void FetchRights();  // RightsMask := ds_Allowed(AppNumQueue, RightsName)
    void ResetRights(Window& w);
    void ApplyRights(Window& w);

    // The templates' steps.
    enum class Admission {
        Open,          // the user has Access: set-up goes on
        Refused,       // the "AccessRestricted" box was shown, GLOBALRESPONSE is cancelled:
                       // set-up ends with 4 and the window never opens
        UnseenInsert,  // a voucher header or line form opened to insert without Access:
                       // set-up goes on, and ends with CloseUnseen
    };
    // Set-up, right after the request is taken from GLOBALREQUEST: FetchRights and the
    // Access check. `insert_goes_on`: the window is a voucher header or line form.
    Admission Admit(int request, bool insert_goes_on = false);
    // End of set-up of an UnseenInsert: the window closes at once, before the user acts. The
    // caller switches its cancel action off first, so the closing asks nothing.
    static void CloseUnseen(Window& w);
    // After the framework's SetAlerts: the RightsEditorKey raises an alert on the window.
    static void SetAlerts(Window& w);
    // Before the framework sees an event: RegisterRights, then true when the event is an
    // Accepted event of a disabled control, which is dropped (the handler's result 5). After
    // the framework has handled an event that was not dropped, the template calls ApplyRights.
    bool DropEvent(Window& w);
    // After the framework's window event: on gaining the focus FetchRights, ResetRights and
    // ApplyRights, so rights changed in the editor count from the next focus gain on.
    void TakeWindowEvent(Window& w);

  private:
    RightsDecl decl_;
    RightsList list_;
    RightsMask mask_ = 0;
};

}  // namespace cb
