// ProcessWindow: the window template of the module's dialogs without a list of records (a
// few fields, drop lists and lookups, and a button that runs a piece of work), written once.
// A member is a subclass that fills the slot values in its constructor (tables, first field,
// rights, open-window counter, response buttons, drop lists, lookups) and overrides its
// set-up and its handlers; the set-up order, the rights, the counter, the lookups and the
// three ways a handler ends are here.
//
// A handler ends in one of three ways: it returns the framework's result (the event is done);
// it refuses by selecting the control to mend and returning 5 (Refuse); or it ends the window,
// by posting the close event or by returning 3 (EndNow, which tells the counter 0 itself,
// since no close event follows). Controls bound to process-wide globals change them as soon
// as the field is accepted: Cancel undoes nothing.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/templates/module_window.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/file_drop.h"
#include "platform/bruma/window_manager.h"

namespace cb::templates {

class ProcessWindow : public ModuleWindow {
  public:
    // `procedure` names the window; `module` is its window description.
    ProcessWindow(std::string procedure, std::string module, std::string label = "P1$WINDOW");
    ~ProcessWindow() override;

    // The overrides, in slot order.
    int Init() override;
    int Run() override { return WindowManager::Run(); }
    // Lookup `number` with `request`: cancelled without opening anything when the window was
    // opened to view; otherwise the pick list runs with the request and its answer is given.
    int Run(int number, int request) override;
    int TakeAccepted() override;
    int TakeWindowEvent() override;

    // A numbered pick list of Run(number, request), with the key field of its record buffer
    // ("CAB:BankID") and the file and key a lookup field probes.
    struct Lookup {
        int number;
        std::function<void()> pick;
        std::string key_field;
        bruma::FileManager* file;
        const bruma::Key* key;
    };

  protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    // Tables opened in set-up, in order, and closed in Kill in the same order.
    std::vector<bruma::RelationManager*> Tables;
    // The control focused when the window opens (its number in the description).
    int FirstControl = 1;
    // RightsSlot (ModuleWindow).
    // The open-window counter: none, SetCountWindow or SetCountWindow2; CountOpening false
    // reports only the 0 at the end.
    enum class Counter { None, Window, Window2 };
    Counter CounterSlot = Counter::None;
    bool CountOpening = true;
    // The carrier table is opened in set-up; a failure stops the program with its message.
    bool Carrier = false;
    // Buttons that end the window with a response once their Accepted event went through:
    // an OK-like button answers completed (cancelled when the window was opened to select),
    // a Cancel-like one cancelled.
    struct ResponseButton {
        std::string control;
        bool ok_like;
    };
    std::vector<ResponseButton> ResponseButtons;
    // Drop lists filled from a table: rows in `key` order through `filter` (an expression
    // over the names in `filter_names`, bound while the window is open), `fields` shown,
    // each (source, target) copied on a choice.
    struct DropList {
        std::string control;
        bruma::RelationManager* table;
        const bruma::Key* key;
        std::string filter;
        std::vector<std::string> filter_names;
        std::vector<std::string> fields;
        std::vector<std::pair<std::string, std::string>> updates;
    };
    std::vector<DropList> DropLists;
    // The numbered pick lists Run(number, request) opens (Lookup above).
    std::vector<Lookup> Lookups;

    // --- Overrides a member adds ---------------------------------------------------------
    // BindLocals (ModuleWindow), and:
    // The Set-up slot: after the window opened, before the rights are applied.
    virtual void SetUp() {}
    // Handlers before the framework sees the Accepted event; a value ends the event with it.
    virtual std::optional<int> Before(int /*field*/) { return std::nullopt; }
    // Handlers after the framework's TakeAccepted; `result` is the framework's.
    virtual int After(int /*field*/, int result) { return result; }
    // Kill's own part (a member that prints resets its report here).
    virtual void Shutdown() {}

    // --- The fixed shapes ----------------------------------------------------------------
    // A lookup field: unless empty and not required, the value goes into the pick list's key
    // field and is probed; a missing row opens pick list `number` (completed: its key back
    // into the field; otherwise the field is selected and 5 returned); then Reset(0).
    int LookupField(cb::ControlId field, int number, bool required = false);
    // A lookup button for `field`: Update, the field's value into the key field, pick list
    // `number`, on completed the key back into the field, Reset(1). True when completed.
    bool LookupButton(cb::ControlId field, int number);
    // Refuses the event: `control` gets the focus, and 5 keeps the window open.
    int Refuse(cb::ControlId control);
    // Ends the window at once: the counter hears 0 first, since no close event follows.
    int EndNow();
    // Posts Accepted to `field` unless the accept-all pass runs; it runs after this handler.
    void PostAccepted(cb::ControlId field);

    void Closing() override;

  private:
    const Lookup* FindLookup(int number) const;
    void Count(int opening) const;

    std::deque<cb::ListQueue> drop_queues_;
    std::deque<bruma::FileDropClass> drops_;
    std::vector<std::unique_ptr<bruma::BoundName>> bound_;  // the drop filters' names
    bool carrier_opened_ = false;  // set-up reached the carrier: Kill closes it
};

}  // namespace cb::templates
