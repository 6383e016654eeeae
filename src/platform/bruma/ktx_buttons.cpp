// Binding the list's buttons and keys. The keys are alerted on the list control, so they
// reach the list as its field events whatever else the window alerts.
#include "platform/bruma/ktx_buttons.h"

#include "platform/runtime/keycodes.h"

namespace cb::bruma {

void KtxButtons::InitUpdate(KtxControl insert, int insert_key, KtxControl change, int change_key,
                            KtxControl del, int delete_key) {
    insert_ = std::move(insert);
    change_ = std::move(change);
    delete_ = std::move(del);
    insert_key_ = insert_key;
    change_key_ = change_key;
    delete_key_ = delete_key;
    update_bound_ = true;
    BindKeys();
}

void KtxButtons::InitSelect(KtxControl select, int select_key, int request, int completed,
                            int& global_request) {
    select_ = std::move(select);
    select_key_ = select_key;
    select_request_ = request;
    select_result_ = completed;
    global_request_ = &global_request;
    select_bound_ = true;
    BindKeys();
}

void KtxButtons::InitClose(KtxControl close, int close_key, int result, int& global_request) {
    close_ = std::move(close);
    close_key_ = close_key;
    close_result_ = result;
    global_request_ = &global_request;
    close_bound_ = true;
    BindKeys();
}

void KtxButtons::BindKeys() {
    Window* w = ListWindow();
    const int list = ListControl();
    if (w == nullptr || list == 0) return;
    // An alert is kept once, however often the bindings are made (Window::Alert adds a key
    // the control does not alert yet).
    auto alert = [&](int key) {
        if (key != 0) w->Alert(list, key);
    };
    for (int key : {kUpKey, kDownKey, kPgUpKey, kPgDnKey, kHomeKey, kEndKey}) alert(key);
    if (update_bound_) {
        alert(insert_key_);
        alert(change_key_);
        alert(delete_key_);
    }
    if (select_bound_) {
        alert(select_key_);
        if (const int select = SelectControl(); select != 0) {
            if (SelectMode()) {
                w->Unhide(select);
            } else {
                w->Hide(select);
            }
        }
    }
    if (close_bound_) alert(close_key_);
}

}  // namespace cb::bruma
