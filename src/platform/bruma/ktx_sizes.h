// The bottom layer of the SQL list kit: which list control the list fills, its window, and
// the settings of its column layout (widths, swapping, saving). The module never saves a
// list's layout (SaveBrowseFormat 0), so the layout is the one the window description gives.
#pragma once

#include <string>
#include <string_view>

#include "platform/bruma/window_manager.h"
#include "platform/runtime/window.h"

namespace cb::bruma {

// A control of the list's window as the set-up names it: by use label ("?LIST") or number.
// A name is looked up once per window: the list asks its control's number several times for
// every event (a step past the page's edge asked it some thirty times, each comparing the name
// with every control's in turn), and a window's controls keep their numbers while it is open.
// The window is told apart by its id, which no later window takes again.
class KtxControl {
  public:
    KtxControl() = default;
    KtxControl(int number) : number_(number) {}           // NOLINT: a control number
    KtxControl(const char* name) : name_(name) {}         // NOLINT: a use label
    KtxControl(std::string_view name) : name_(name) {}    // NOLINT
    KtxControl(const std::string& name) : name_(name) {}  // NOLINT
    int Resolve(const Window* window) const {
        if (name_.empty()) return number_;
        if (window == nullptr) return 0;
        const int id = window->State().id;
        if (id != found_in_) {
            found_ = window->Number(name_);
            found_in_ = id;
        }
        return found_;
    }
    bool empty() const { return name_.empty() && number_ == 0; }

  private:
    int number_ = 0;
    std::string name_;
    mutable int found_in_ = 0;  // the id of the window found_ was looked up in (0: none yet)
    mutable int found_ = 0;
};

class KtxSizes {
  public:
    KtxSizes() = default;
    virtual ~KtxSizes() = default;
    KtxSizes(const KtxSizes&) = delete;
    KtxSizes& operator=(const KtxSizes&) = delete;

    // The window manager the list belongs to; its window is the list's window.
    WindowManager* Owner = nullptr;

    void SetList(KtxControl list) { list_ = std::move(list); }
    int ListControl() const { return list_.Resolve(ListWindow()); }
    // The window of the owner (nullptr before it opened).
    Window* ListWindow() const;

    // Layout settings, kept as given: the status-line text of a column (0 = none), whether
    // the user may drag columns into another order, and whether the layout is saved in the
    // settings file when the window closes.
    void SetColumnMessage(int on) { column_message_ = on; }
    void AllowSwapping(int on) { allow_swapping_ = on; }
    void SaveBrowseFormat(int on) { save_browse_format_ = on; }
    int column_message() const { return column_message_; }
    int allow_swapping() const { return allow_swapping_; }
    int save_browse_format() const { return save_browse_format_; }
    // Registered for the window's close: would save the layout; no list of the module saves it.
    void UpdateFormat() {}

    // Rows a page holds. SetRows asks that the next refill (ResetQueue) holds at least n rows,
    // so a refetch after a change shows every row that was shown before it.
    void SetRows(int rows) { pending_rows_ = rows; }
    int PageRows() const { return page_rows_; }
    void SetPageRows(int rows) { page_rows_ = rows > 0 ? rows : page_rows_; }

  protected:
    int TakePendingRows() {
        const int n = pending_rows_ > page_rows_ ? pending_rows_ : page_rows_;
        pending_rows_ = 0;
        return n;
    }

  private:
    KtxControl list_;
    int column_message_ = 0;
    int allow_swapping_ = 0;
    int save_browse_format_ = 0;
    int page_rows_ = 20;
    int pending_rows_ = 0;
};

}  // namespace cb::bruma
