// The window resizer. Windows here have no coordinates: the display lays controls out from
// their order and parents and follows the window's size itself, so the resizer only keeps
// the strategies a window's set-up gives it (they have no effect on any display we have).
#pragma once

#include <vector>

#include "platform/bruma/window_manager.h"

namespace cb::bruma {

class WindowResizeClass : public WindowComponent {
  public:
    struct Item {
        int control;
        int strategy;
    };
    void Init(int strategy = 0, bool set_min_size = false, bool set_max_size = false);
    void AddItem(int control, int strategy) { items_.push_back(Item{control, strategy}); }
    void SetParentDefaults() { parent_defaults_ = true; }
    int strategy() const { return strategy_; }
    const std::vector<Item>& items() const { return items_; }
    bool parent_defaults() const { return parent_defaults_; }

  private:
    int strategy_ = 0;
    bool min_size_ = false;
    bool max_size_ = false;
    bool parent_defaults_ = false;
    std::vector<Item> items_;
};

}  // namespace cb::bruma
