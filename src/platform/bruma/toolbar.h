// The toolbar objects a window adds: the toolbar forwards toolbar commands to its targets (a
// list object, a form's updater). The windows of this program carry no toolbar of their own,
// so nothing issues a command yet; the objects keep who the targets are, which the list kit
// and the forms set up in their set-up.
#pragma once

#include <vector>

#include "platform/bruma/window_manager.h"

namespace cb::bruma {

class ToolbarTarget {
  public:
    virtual ~ToolbarTarget() = default;
    // A toolbar command (a control number of the toolbar); non-0 = handled.
    virtual int TakeToolbar(int /*command*/) { return 0; }
};

class ToolbarClass : public WindowComponent {
  public:
    void Init() {
        targets_.clear();
        current_ = nullptr;
    }
    void AddTarget(ToolbarTarget& target);
    void SetTarget(ToolbarTarget& target) { current_ = &target; }  // the one commands go to
    ToolbarTarget* target() const { return current_; }
    const std::vector<ToolbarTarget*>& targets() const { return targets_; }
    // Hands a command to the current target; 0 when none took it.
    int Command(int command);
    void Kill() override { Init(); }

  private:
    std::vector<ToolbarTarget*> targets_;
    ToolbarTarget* current_ = nullptr;
};

// The target of an update form: a form has no commands of its own beyond its buttons.
class ToolbarUpdateClass : public WindowComponent, public ToolbarTarget {};

}  // namespace cb::bruma
