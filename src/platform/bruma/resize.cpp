// The resizer's set-up values.
#include "platform/bruma/resize.h"

namespace cb::bruma {

void WindowResizeClass::Init(int strategy, bool set_min_size, bool set_max_size) {
    strategy_ = strategy;
    min_size_ = set_min_size;
    max_size_ = set_max_size;
    parent_defaults_ = false;
    items_.clear();
}

}  // namespace cb::bruma
