// SqlList: the list object of the module's SQL lists, and ListSlots, the slot values of one
// such list (view, fields, filter, sort choices, update form). The list windows and a record
// form's embedded lists all set their lists up through SqlList::Setup, so every list of the
// module is set up alike; a member with list slots derives its own list object from SqlList.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/window_manager.h"

namespace cb::templates {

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
    // The update form CallUpdate calls with GlobalRequest set. A list window without one binds
    // no Insert, Change or Delete; a record form's list without one gets the kit's handling.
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
    // A field event of the window: on the list's own control the kit's handling, and the sort
    // column coloured again; 0 (go on) for every other control.
    int TakeListFieldEvent(int field, int event);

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

}  // namespace cb::templates
