// SqlListWindow: the window template of the module's maintenance and viewing lists, written
// once. A member is a subclass that fills the slot values in its constructor (tables, view,
// columns, sort choices, update form, rights, print buttons, extra buttons) and overrides
// only what its own rules add; everything else (set-up order, events, select mode, the
// repositioning after a change) is here. SqlList is the list object of such a window, and
// also of a record form's embedded lists, so both set a list up the same way.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/print_report.h"
#include "common/rights.h"
#include "platform/bruma/ktx_loc_manager.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/toolbar.h"
#include "platform/bruma/window_manager.h"

namespace cb::templates {

// The error handler in force (the library's own until the host gives its own).
bruma::ErrorClass& HandlerInForce();
// One event of a protected template window: the rights editor key, an Accepted event of a
// disabled control dropped (5), else the framework's handling followed by ApplyRights.
int TakeEventWithRights(bruma::WindowManager& window, WindowRights& rights);

// The slot values of one SQL list: its view, fields, filter, sort choices and update form.
struct ListSlots {
    std::string name = "SQL1";  // the list within the procedure ("SQL1"; embedded "SQL10")
    // The view: the primary table, its record prefix (the alias filters use), its managers.
    bruma::TableRef primary{nullptr};
    std::string prefix;
    bruma::FileManager* file = nullptr;
    struct Join {
        std::string prefix;
        const bruma::Key* key;          // the joined table's key
        std::string linking;            // the primary's linking field(s), "CAC3:COAID"
        bruma::RelationManager* table;  // opened with the view
    };
    std::vector<Join> joins;
    // Select fields in order ("CAB:BankID"); `key` orders by the field (nullptr: none).
    struct SelectField {
        std::string field;
        bruma::TableRef table;
        bruma::FileManager* manager;
        const bruma::Key* key = nullptr;
        std::string key_name;  // "CAB:KEY1"
    };
    std::vector<SelectField> select_fields;
    // Queue fields: the visible columns (1..) in order, hidden fields with column 0.
    struct QueueField {
        int column;
        std::string field;
    };
    std::vector<QueueField> queue_fields;
    // The filter, SQL over the tables' aliases in the original dialect. A member that builds
    // it from globals or the caller's buffers does so in BuildFilter, once, at set-up.
    std::string where_clause;
    std::string global_filter;
    // Sort choices: the caption shown in ?SORTLIST and the field it orders by.
    struct SortChoice {
        std::string caption;
        std::string field;
    };
    std::vector<SortChoice> sort_choices;
    // The update form CallUpdate calls with GlobalRequest set; empty: the kit's own handling.
    std::function<void()> update_form;
    // The list's controls.
    std::string list = "?LIST";
    std::string insert = "?INSERT";
    std::string change = "?CHANGE";
    std::string del = "?DELETE";
};

// The list object of the templates: the kit's list with the template's CallUpdate and the
// list slots a member may override (a guard refuses with GlobalResponse 2 and 5, so no form
// opens; the kit's own work follows every other slot).
class SqlList : public bruma::KtxSql1 {
public:
    // The list set-up, in the templates' order: name and owner, view, queue, fields, joins,
    // filter and the kit's fixed values. `slots` must outlive the list.
    void Setup(ListSlots& slots, bruma::WindowManager& owner, ListQueue& queue);
    // Binds Insert, Change and Delete with their keys; Change by Enter when the window was
    // opened to select (a double-click selects there), else by a double-click.
    void BindUpdateButtons(int request);
    // The captions of the sort choices into the sort-caption queue, in choice order.
    void FillSortCaptions(ListQueue& captions) const;
    // The sort field of ?SORTLIST's chosen entry (1-based), "" when none is chosen.
    std::string SortField(int choice) const;
    ListSlots& slots() const { return *slots_; }

    // GlobalRequest := request; the update form; after a completed change the list fetches
    // its rows again and selects the same position, so the changed row stays highlighted.
    int CallUpdate(int request) override;
    int Insert() final;
    int Change() final;
    int Delete() final;
    void UpdateQueue(ListRow& row) final;
    int FetchQueue(int row) final;
    void BrowseRecordsFound() final;
    void BrowseNoRecordsFound() final;

protected:
    // The list slots. A guard returns false to refuse.
    virtual bool InsertGuard() { return true; }
    virtual bool ChangeGuard() { return true; }
    virtual bool DeleteGuard() { return true; }
    // A row entering the queue (its fields in the buffers): icons and colours from its flags.
    virtual void RowFlags(ListRow& /*row*/) {}
    // After the kit noted whether the list has rows.
    virtual void RecordsFound(bool /*any*/) {}
    // Row `row` of the page was fetched into the buffers (a dependent list's filter).
    virtual void RowFetched(int /*row*/) {}

private:
    int Refused();
    ListSlots* slots_ = nullptr;
};

class SqlListWindow : public bruma::WindowManager {
public:
    // `procedure` names the window and the list; `module` is its window description.
    SqlListWindow(std::string procedure, std::string module, std::string label = "P1$BROWSEWINDOW");
    ~SqlListWindow() override;

    // The procedure body's end: GlobalResponse := Run() (set-up, the loop, shut-down).
    void Procedure();

    int Init() override;
    int Kill() override;
    using bruma::WindowManager::Open;
    void Open() override;
    void Reset(int force = 0) override;
    void SetAlerts() override;
    int TakeAccepted() override;
    int TakeEvent() override;
    int TakeFieldEvent() override;
    int TakeWindowEvent() override;
    void Update() override;

    SqlList& List() { return *list_; }
    const std::optional<WindowRights>& Rights() const { return rights_; }

protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    ListSlots Slots;
    std::vector<bruma::RelationManager*> OpenedTables;  // opened in set-up, closed in Kill
    std::optional<RightsDecl> RightsSlot;
    struct PrintButton {
        std::string control;  // "?PRINT"
        std::string report;   // "2010015"
        PrintKind kind;
    };
    std::vector<PrintButton> Prints;
    struct ExtraButton {
        std::string control;
        std::function<void()> open;  // calls the other window with its argument
    };
    std::vector<ExtraButton> ExtraButtons;

    // --- Overrides a member may add -----------------------------------------------------
    virtual void BindLocals(cb::WindowBindings& /*bindings*/) {}
    virtual void BuildFilter(ListSlots& /*slots*/) {}  // the filter from globals and buffers
    virtual void OwnSetup() {}                         // after the window opened
    // A member with list slots hands its own list object (before Run).
    void UseList(SqlList& list) { list_ = &list; }

private:
    int Control(const std::string& name) const;

    std::string module_;
    std::string label_;
    SqlList own_list_;
    SqlList* list_ = &own_list_;
    bruma::ToolbarClass toolbar_;
    bruma::KtxLocManager locator_manager_;
    std::string locator_;       // the search entry's text, 200 characters
    std::string sort_choice_;   // ?SORTLIST's variable
    ListQueue queue_;           // the list's rows
    ListQueue sort_captions_;   // 40-character captions of the sort choices
    int height_at_setup_ = 0;
    std::optional<WindowRights> rights_;
};

}  // namespace cb::templates
