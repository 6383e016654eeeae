// SelectListWindow: the window template of the module's pick lists, written once. A form, a
// list or a defaults window stores its field's value in the key field of the list's record
// buffer, sets GlobalRequest to 4 and calls the list; the list answers completed with the
// chosen row in the record buffers, or cancelled, and changes no data.
//
// A member is a subclass that fills the slot values in its constructor (tables, view, select
// and queue fields, filter, sort choices, focus, extra buttons) and overrides only what its
// own rules add (a filter built from the caller's buffers, an extra button's window). The
// list's set-up steps and its events are those of the SQL list window (ListWindowBase,
// SqlList::Setup), so both kinds of list are set up and behave alike. The filter is built once,
// while the window opens: a later change of a global or of the caller's buffers has no effect on an
// open list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/templates/list_window_base.h"
#include "common/templates/module_window.h"
#include "common/templates/sql_list.h"
#include "platform/bruma/expression.h"

namespace cb::templates {

class SelectListWindow : public ListWindowBase {
  public:
    // Full: sort drop list, sort button and search entry; search: the search entry alone;
    // plain: only the list and buttons.
    enum class Layout { Full, Plain, Search };

    // `procedure` names the window and the list ("SQL1" is added); `module` is its window
    // description.
    SelectListWindow(std::string procedure, std::string module, Layout layout = Layout::Full,
                     std::string label = "P1$BROWSEWINDOW");
    ~SelectListWindow() override;

    // The overrides, in slot order.
    int Init() override;
    int TakeAccepted() override;

    Layout layout() const { return layout_; }

  protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    // Slots (ListWindowBase): the view, the select and queue fields, the filter and the sort
    // choices. The update form and the update buttons stay empty: a select list binds no
    // Insert, Change, Delete. ExtraButtons (ListWindowBase): buttons that open another
    // window. A pick list sets no RightsSlot.
    // The member's own tables, opened before the window opens and closed last; the view's
    // joined tables (Slots.joins) are opened after it.
    std::vector<bruma::RelationManager*> OwnTables;
    // The fields the filter names ("CAC5:Blocked_"), bound by name while the list is open.
    std::vector<std::string> FilterFields;
    // The search entry takes the focus when the window opens to select (a layout with it).
    bool FocusOnLocator = false;
    // Set by a member: the next Reset leaves the list alone once (the member refilled it).
    bool SkipListResetOnce = false;

    // --- Overrides a member may add -----------------------------------------------------
    // BindLocals, BuildFilter and UseList (the bases), and:
    // A member's own accepted controls, after the template's; returns the framework's result
    // unless the member ends the event itself.
    virtual int MemberAccepted(int /*field*/, int framework_result) { return framework_result; }

    bool OffersSortChoices() const override { return layout_ == Layout::Full; }
    bool OffersSearch() const override { return layout_ != Layout::Plain; }
    bool ListResetWanted() override;
    void Closing() override;

  private:
    Layout layout_;
    std::vector<std::unique_ptr<bruma::BoundName>> bound_;  // FilterFields, while open
};

}  // namespace cb::templates
