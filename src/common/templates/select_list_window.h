// SelectListWindow: the window template of the module's pick lists, written once. A form, a
// list or a defaults window stores its field's value in the key field of the list's record
// buffer, sets GlobalRequest to 4 and calls the list; the list answers completed with the
// chosen row in the record buffers, or cancelled, and changes no data.
//
// A member is a subclass that fills the slot values in its constructor (tables, view, select
// and queue fields, filter, sort choices, focus, extra buttons) and overrides only what its
// own rules add (a filter built from the caller's buffers, an extra button's window). The
// list set-up itself is the one of the SQL list window (SqlList::Setup), so both kinds of
// list are set up alike. The filter is built once, while the window opens: a later change of
// a global or of the caller's buffers has no effect on an open list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/templates/sql_list_window.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/ktx_loc_manager.h"
#include "platform/bruma/toolbar.h"
#include "platform/bruma/window_manager.h"

namespace cb::templates {

class SelectListWindow : public bruma::WindowManager {
  public:
    // Full: sort drop list, sort button and search entry; plain: only the list and buttons.
    enum class Layout { Full, Plain };

    // `procedure` names the window and the list ("SQL1" is added); `module` is its window
    // description.
    SelectListWindow(std::string procedure, std::string module, Layout layout = Layout::Full,
                     std::string label = "P1$BROWSEWINDOW");
    ~SelectListWindow() override;

    // The procedure body's end: GlobalResponse := Run() (set-up, the loop, shut-down).
    void Procedure();

    // The overrides, in slot order.
    int Init() override;
    int Kill() override;
    using bruma::WindowManager::Open;
    void Open() override;
    void Reset(int force = 0) override;
    int TakeAccepted() override;
    int TakeFieldEvent() override;
    int TakeWindowEvent() override;
    void Update() override;

    SqlList& List() { return *list_; }
    Layout layout() const { return layout_; }

  protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    // The view, the select and queue fields, the filter and the sort choices. The update
    // form and the update buttons stay empty: a select list binds no Insert, Change, Delete.
    ListSlots Slots;
    // The member's own tables, opened before the window opens and closed last; the view's
    // joined tables (Slots.joins) are opened after it.
    std::vector<bruma::RelationManager*> OwnTables;
    // The fields the filter names ("CAC5:Blocked_"), bound by name while the list is open.
    std::vector<std::string> FilterFields;
    // The search entry takes the focus when the window opens to select (full layout).
    bool FocusOnLocator = false;
    // Buttons that open another window; it starts from a cleared request.
    struct ExtraButton {
        std::string control;
        std::function<void()> open;
    };
    std::vector<ExtraButton> ExtraButtons;
    // Set by a member: the next Reset leaves the list alone once (the member refilled it).
    bool SkipListResetOnce = false;

    // --- Overrides a member may add -----------------------------------------------------
    virtual void BindLocals(cb::WindowBindings& /*bindings*/) {}
    // The filter from parameters, globals and the caller's buffers, into Slots; runs once,
    // in the list set-up, before the list takes the filter.
    virtual void BuildFilter(ListSlots& /*slots*/) {}
    // A member's own accepted controls, after the template's; returns the framework's result
    // unless the member ends the event itself.
    virtual int MemberAccepted(int /*field*/, int framework_result) { return framework_result; }
    // A member with its own list object (an overridden list operation) hands it in its
    // constructor.
    void UseList(SqlList& list) { list_ = &list; }

    int Control(const std::string& name) const;

  private:
    std::string module_;
    std::string label_;
    Layout layout_;
    SqlList own_list_;
    SqlList* list_ = &own_list_;
    bruma::ToolbarClass toolbar_;
    bruma::KtxLocManager locator_manager_;  // the search entry's manager (full layout)
    std::string locator_;                   // the search entry's text, 200 characters
    std::string sort_choice_;               // ?SORTLIST's variable
    ListQueue queue_;                       // the list's rows
    ListQueue sort_captions_;               // 40-character captions of the sort choices
    int height_at_init_ = 0;
    std::vector<std::unique_ptr<bruma::BoundName>> bound_;  // FilterFields, while open
};

}  // namespace cb::templates
