// Toolbar targets: the first target added is the current one until another is set.
#include "platform/bruma/toolbar.h"

#include <algorithm>

namespace cb::bruma {

void ToolbarClass::AddTarget(ToolbarTarget& target) {
    if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end())
        targets_.push_back(&target);
    if (current_ == nullptr) current_ = &target;
}

int ToolbarClass::Command(int command) {
    return current_ != nullptr ? current_->TakeToolbar(command) : 0;
}

}  // namespace cb::bruma
