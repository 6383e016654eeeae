// The middle layer of the SQL list kit: the buttons and keys bound to the list. Insert,
// Change and Delete (InitUpdate), Select (InitSelect: shown only when the window was opened
// to select) and the close button (InitClose), each with the key that does the same on the
// list. What each does is the list's (KtxSql1); this layer keeps the bindings.
#pragma once

#include "platform/bruma/ktx_sizes.h"

namespace cb::bruma {

class KtxButtons : public KtxSizes {
  public:
    // The update buttons and their keys (Insert 45; Enter 13 in a list opened to select, else
    // a double-click 5; Delete 46).
    void InitUpdate(KtxControl insert, int insert_key, KtxControl change, int change_key,
                    KtxControl del, int delete_key);
    // The Select button and its key (a double-click, 5); `request` is the window's request:
    // only a list opened to select (4) offers Select. `completed` is the result a choice gives
    // (1); `global_request` is the thread's GlobalRequest, kept for the update forms.
    void InitSelect(KtxControl select, int select_key, int request, int completed,
                    int& global_request);
    // The close button and its key (Esc, 27); `result` is the response a close leaves (0: the
    // window manager's own, cancelled).
    void InitClose(KtxControl close, int close_key, int result, int& global_request);
    // The toolbar whose navigation buttons act on this list. Kept; the toolbar forwards
    // nothing of its own yet.
    void AddToolbarTarget(WindowComponent& toolbar) { toolbar_ = &toolbar; }

    int InsertControl() const { return insert_.Resolve(ListWindow()); }
    int ChangeControl() const { return change_.Resolve(ListWindow()); }
    int DeleteControl() const { return delete_.Resolve(ListWindow()); }
    int SelectControl() const { return select_.Resolve(ListWindow()); }
    int CloseControl() const { return close_.Resolve(ListWindow()); }
    bool SelectMode() const { return select_request_ == 4; }

  protected:
    // Alerts the bound keys on the list control and shows or hides Select; called once the
    // list's window is known.
    void BindKeys();

    KtxControl insert_, change_, delete_, select_, close_;
    int insert_key_ = 0, change_key_ = 0, delete_key_ = 0, select_key_ = 0, close_key_ = 0;
    bool update_bound_ = false;
    bool select_bound_ = false;
    bool close_bound_ = false;
    int select_request_ = 0;
    int select_result_ = 1;
    int close_result_ = 0;
    int* global_request_ = nullptr;
    WindowComponent* toolbar_ = nullptr;
};

}  // namespace cb::bruma
