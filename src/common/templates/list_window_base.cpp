// The steps the two list window templates share, and the forwarding of the window's events
// to the list object. The order in which a template runs the steps is the template's own.
#include "common/templates/list_window_base.h"

#include "platform/bruma/globals.h"
#include "platform/runtime/event.h"

namespace cb::templates {

using namespace cb::bruma;

ListWindowBase::ListWindowBase(std::string procedure, std::string module, std::string label)
    : ModuleWindow(std::move(procedure), std::move(module), std::move(label)) {}

ListWindowBase::~ListWindowBase() = default;

// Ties the screen's lists and fields to this object's members, which must outlive the open window.
// Locator text and sort captions are emptied first, so a reopened window does not show those of
// the last run. BindLocals comes last before opening, so a window's own bindings join the shared
// ones.
int ListWindowBase::OpenListWindow() {
    locator_.clear();
    sort_captions_.clear();
    cb::WindowBindings bindings;
    bindings.List(Slots.list, queue_);
    if (SecondSlots) bindings.List(SecondSlots->list, second_queue_);
    if (ThirdSlots) bindings.List(ThirdSlots->list, third_queue_);
    if (OffersSearch()) bindings.Bind("LOC:Locator", locator_, 200);
    if (OffersSortChoices()) {
        bindings.Bind("LOC:SortChoice", sort_choice_, 40);
        bindings.List("?SORTLIST", sort_captions_);
    }
    BindLocals(bindings);
    return OpenWindow(bindings);
}

// The entries point into this object and are built afresh on each call, second list before third.
// Callers use the list pointer unchecked, so a window that declares further slots must set the
// matching list object before SetUpList.
std::vector<ListWindowBase::MoreList> ListWindowBase::MoreLists() {
    std::vector<MoreList> more;
    if (SecondSlots) more.push_back({&*SecondSlots, second_list_, &second_queue_});
    if (ThirdSlots) more.push_back({&*ThirdSlots, third_list_, &third_queue_});
    return more;
}

// Must run before Open, which compares the window's height with this one.
void ListWindowBase::NoteHeight() {
    height_at_setup_ = window()->Height();
}

void ListWindowBase::SetUpList() {
    // 1.-2. The view's joined tables; the use of each table of the view. The tables come from
    //    the declarations the slots name (a name none has is reported by the list's set-up).
    Slots.Resolve();
    for (const MoreList& m : MoreLists()) m.slots->Resolve();
    for (const ListSlots::Join& j : Slots.joins) {
        if (j.table != nullptr) j.table->OpenTable();
    }
    for (const MoreList& m : MoreLists()) {
        for (const ListSlots::Join& j : m.slots->joins) {
            if (j.table != nullptr) j.table->OpenTable();
        }
    }
    // From here on CloseJoins has tables to close; a window that ends before this point closes
    // none.
    joins_opened_ = true;
    if (Slots.file != nullptr) Slots.file->DeclareUse(Request == SelectRecord ? 3 : 2);
    for (const ListSlots::Join& j : Slots.joins) {
        if (j.table != nullptr) j.table->file().DeclareUse(2);
    }
    // 3. The further lists first, so the first list's first row can already act on them;
    //    then the list, with the filter built now, once.
    for (const MoreList& m : MoreLists()) {
        if (m.slots->file != nullptr) m.slots->file->DeclareUse(2);
        for (const ListSlots::Join& j : m.slots->joins) {
            if (j.table != nullptr) j.table->file().DeclareUse(2);
        }
        m.list->Setup(*m.slots, *this, *m.queue);
    }
    BuildFilter(Slots);
    List().Setup(Slots, *this, queue_);
    // 4. The list takes the focus when it is shown.
    const int list = Control(Slots.list);
    // A list that is missing or hidden leaves FirstField as it was.
    if (list != 0 && window()->Visible(list)) FirstField = list;
}

// Undoes the OpenTable calls of SetUpList, one CloseTable for each. The flag is cleared first, so
// a second call does nothing and no table is closed twice.
void ListWindowBase::CloseJoins() {
    if (!joins_opened_) return;
    joins_opened_ = false;
    for (const ListSlots::Join& j : Slots.joins) {
        if (j.table != nullptr) j.table->CloseTable();
    }
    for (const MoreList& m : MoreLists()) {
        for (const ListSlots::Join& j : m.slots->joins) {
            if (j.table != nullptr) j.table->CloseTable();
        }
    }
}

// The text searched for is locator_, the same string OpenListWindow binds as LOC:Locator when the
// window offers a search.
void ListWindowBase::InitLocator() {
    List().InitLocator(locator_, "?LOCATOR", "?BUTTONLOCATORCLEAR", "?SEARCHPROMPT", 6, "@D10-", 0,
                       locator_manager_);
}

void ListWindowBase::Open() {
    WindowManager::Open();
    List().UpdateHeaders();
    for (const MoreList& m : MoreLists()) m.list->UpdateHeaders();
    // A height changed since set-up is announced as a sizing event: noted at 200 and now 260 posts
    // one, still 200 posts none.
    if (window() != nullptr && window()->Height() != height_at_setup_) Post(kEventSized);
}

void ListWindowBase::Reset(int force) {
    // When ListResetWanted says no, the lists keep their rows but the framework's reset below
    // still runs.
    if (!AcceptAll() && ListResetWanted()) {
        List().Reset(force);
        for (const MoreList& m : MoreLists()) m.list->Reset(force);
    }
    WindowManager::Reset(force);  // counts the force, and does nothing more in accept-all mode
}

void ListWindowBase::Update() {
    List().Update();
    for (const MoreList& m : MoreLists()) m.list->Update();
    WindowManager::Update();
}

// The framework handles the event first, and its result is returned whatever the lists do
// afterwards.
int ListWindowBase::TakeWindowEvent() {
    const int rv = ModuleWindow::TakeWindowEvent();
    switch (Event()) {
        case kEventListRefresh:
            // Calls the lists directly instead of this window's Reset, so neither accept-all mode
            // nor ListResetWanted can hold a requested refresh back.
            List().Reset(1);
            for (const MoreList& m : MoreLists()) m.list->Reset(1);
            break;
        case kEventOpenWindow:
            if (OffersSortChoices()) {
                // The caption queue was bound while empty, so the control is displayed again once
                // it is filled.
                List().FillSortCaptions(sort_captions_);
                if (Control("?SORTLIST") != 0) window()->Display("?SORTLIST");
            }
            break;
        case kEventCloseWindow:
            List().UpdateFormat();
            break;
        default:
            break;
    }
    return rv;
}

int ListWindowBase::TakeFieldEvent() {
    // The first list to return a nonzero result ends the handling; later lists and the framework
    // do not see the event.
    if (const int rv = List().TakeListFieldEvent(Field(), Event()); rv != 0) return rv;
    for (const MoreList& m : MoreLists()) {
        if (const int rv = m.list->TakeListFieldEvent(Field(), Event()); rv != 0) return rv;
    }
    return WindowManager::TakeFieldEvent();
}

int ListWindowBase::TakeListAccepted(int field) {
    // In accept-all mode no list is asked, and the caller gets the same result as when no list
    // takes the field.
    if (AcceptAll()) return kLevelBenign;
    if (const int rv = List().TakeAccepted(field, Event()); rv != 0) return rv;
    for (const MoreList& m : MoreLists()) {
        if (const int rv = m.list->TakeAccepted(field, Event()); rv != 0) return rv;
    }
    return kLevelBenign;
}

void ListWindowBase::TakeSortButton(int field) {
    // Control gives 0 for a control the window lacks, so without the test for field 0 an event
    // with no field would match a missing button.
    if (!OffersSortChoices() || field == 0 || field != Control("?SORTBUTTON")) return;
    Update();
    // The selected row of the caption list is turned into a sort field; an empty one leaves the
    // order alone, though the lists are still reset and the window redrawn.
    const std::string sort = List().SortField(window()->Selected("?SORTLIST"));
    if (!sort.empty()) List().ForceHeaderClick(sort);
    Update();
    Reset(1);
    window()->Display();
}

// The lists are updated before the opened procedure runs, and GlobalRequest is zeroed so that it
// does not inherit an earlier request. The unforced Reset follows its return. The loop does not
// stop at a match, so two entries for the same control both open, in declared order.
void ListWindowBase::TakeExtraButtons(int field) {
    for (const ExtraButton& e : ExtraButtons) {
        if (field != 0 && field == Control(e.control)) {
            Update();
            GlobalRequest = 0;
            e.open();
            Reset(0);
        }
    }
}

}  // namespace cb::templates
