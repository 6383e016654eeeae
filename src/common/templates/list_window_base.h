// ListWindowBase: what the two list window templates (SqlListWindow, SelectListWindow) share
// beside the opening every module window makes: the list object and its queue, the search
// entry and the sort choices, the list's set-up steps, the sort button, the extra buttons and
// the forwarding of the window's events to the list. Each list template orders these steps in
// its own Init and TakeAccepted and adds only what is its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/templates/module_window.h"
#include "common/templates/sql_list.h"
#include "platform/bruma/ktx_loc_manager.h"
#include "platform/runtime/window_bindings.h"

namespace cb::templates {

class ListWindowBase : public ModuleWindow {
  public:
    ListWindowBase(std::string procedure, std::string module, std::string label);
    ~ListWindowBase() override;

    // The opening work: the list's column headers, and a sized event when the window was
    // opened at another height than it had at set-up.
    using bruma::WindowManager::Open;
    void Open() override;
    // The list's rows again (outside the accept-all pass), then the framework's.
    void Reset(int force = 0) override;
    // The list's own events (its keys, a header click, a new row), then the framework's.
    int TakeFieldEvent() override;
    // A list refresh reads the rows again; opening fills the sort captions; closing notes the
    // list's layout.
    int TakeWindowEvent() override;
    // The highlighted row into the buffers, then the framework's.
    void Update() override;

    SqlList& List() { return *list_; }
    // The second list of a two-pane window (nullptr for a window with one list).
    SqlList* SecondList() { return SecondSlots ? second_list_ : nullptr; }
    // The third list of a three-pane window (nullptr without ThirdSlots).
    SqlList* ThirdList() { return ThirdSlots ? third_list_ : nullptr; }

  protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    ListSlots Slots;
    // Buttons that open another window; it starts from a cleared request.
    struct ExtraButton {
        std::string control;
        std::function<void()> open;  // calls the other window with its argument
    };
    std::vector<ExtraButton> ExtraButtons;
    // A second list of the window, on its own control (a two-pane pick list whose lower list
    // follows the upper one's row). Every step that acts on the window's list acts on it too:
    // set-up (before the first list), headers, reset, update, the list refresh and its field
    // and accepted events (after the first list's). It is never filled at set-up: the member
    // fills it, as a rule from the first list's RowFetched.
    std::optional<ListSlots> SecondSlots;
    // A third list, on its own control, handled as the second one at every step (after it):
    // a window whose lower lists both follow the upper list's row (the pending approval
    // window's lines and approval rows).
    std::optional<ListSlots> ThirdSlots;

    // --- Overrides a member may add -----------------------------------------------------
    // The filter from parameters, globals and the caller's buffers, into Slots; runs once,
    // in the list set-up, before the list takes the filter.
    virtual void BuildFilter(ListSlots& /*slots*/) {}
    // A member with its own list object (an overridden list slot) hands it in its
    // constructor, before Run.
    void UseList(SqlList& list) { list_ = &list; }
    // The same for the second list.
    void UseSecondList(SqlList& list) { second_list_ = &list; }
    // The same for the third list.
    void UseThirdList(SqlList& list) { third_list_ = &list; }

    // The search entry's text as typed (the lists' shared locator).
    const std::string& LocatorText() const { return locator_; }

    // --- What the template decides --------------------------------------------------------
    // The window has the sort choices (?SORTLIST, ?SORTBUTTON) and the search entry.
    virtual bool OffersSortChoices() const { return true; }
    // The window has the search entry (with its prompt and clear button).
    virtual bool OffersSearch() const { return OffersSortChoices(); }
    // Whether this Reset reads the list again (asked only outside the accept-all pass).
    virtual bool ListResetWanted() { return true; }

    // --- The shared steps, called by the list templates at their step numbers --------------
    // The window opened with the list's bindings (its queue; with sort choices the search
    // text, the sort choice and the sort captions, which start empty on every call) and the
    // member's own (BindLocals).
    int OpenListWindow();
    // The window's height as opened (Open compares it).
    void NoteHeight();
    // The view's joined tables opened, the use of each table of the view declared, the
    // filter built (BuildFilter) and the list set up; the list takes the focus when shown.
    void SetUpList();
    // The joined tables SetUpList opened, closed again (none when set-up ended before).
    void CloseJoins();
    // The search entry on ?LOCATOR, with its clear button and prompt.
    void InitLocator();
    // The kit's handling of an Accepted event (outside the accept-all pass); non-0 ends it.
    int TakeListAccepted(int field);
    // With sort choices, the sort button: the chosen sort field as a header click (none
    // chosen: no call; a second press on the same choice reverses), then the rows again.
    void TakeSortButton(int field);
    // The extra button of `field`: the window's changes into the buffers, the other window
    // from a cleared request, then the row shown again.
    void TakeExtraButtons(int field);

  private:
    SqlList own_list_;
    SqlList* list_ = &own_list_;
    SqlList own_second_list_;
    SqlList* second_list_ = &own_second_list_;
    ListQueue second_queue_;  // the second list's rows
    SqlList own_third_list_;
    SqlList* third_list_ = &own_third_list_;
    ListQueue third_queue_;  // the third list's rows
    // The lists beside the first one that the window has, in order.
    struct MoreList {
        ListSlots* slots;
        SqlList* list;
        ListQueue* queue;
    };
    std::vector<MoreList> MoreLists();
    bruma::KtxLocManager locator_manager_;  // the search entry's manager
    std::string locator_;                   // the search entry's text, 200 characters
    std::string sort_choice_;               // ?SORTLIST's variable
    ListQueue queue_;                       // the list's rows
    ListQueue sort_captions_;               // 40-character captions of the sort choices
    int height_at_setup_ = 0;
    bool joins_opened_ = false;
};

}  // namespace cb::templates
