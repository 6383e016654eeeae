// SqlList: the list object of the module's SQL lists, and ListSlots, the slot values of one
// such list (view, fields, filter, sort choices, update form). The list windows and a record
// form's embedded lists all set their lists up through SqlList::Setup, so every list of the
// module is set up alike; a member with list slots derives its own list object from SqlList.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/window_manager.h"

namespace cb::templates {

// The slot values of one SQL list: its view, fields, filter, sort choices and update form.
// A member names tables, fields and keys only by their names ("CAB", "CAB:BankID",
// "CAB:KEY1", case-insensitive); the tables, keys and managers are the declarations' with
// those record prefixes, found once by Resolve when the list is set up.
struct ListSlots {
    std::string name = "SQL1";  // the list within the procedure ("SQL1"; embedded "SQL10")
    // The view: the record prefix of its primary table, the alias its filters use. The table
    // and its file manager (`primary`, `file`) are found from the prefix.
    std::string prefix;
    bruma::TableRef primary{nullptr};
    bruma::FileManager* file = nullptr;
    // A joined table, named by the key it is joined by and the primary's linking field(s):
    // {"GLC7:KEY1", "CAC5:COAID"}. Its prefix, key and relation manager (opened with the
    // view) are found from the key's name.
    struct Join {
        Join(std::string join_key_name, std::string linking_fields)
            : linking(std::move(linking_fields)), key_name(std::move(join_key_name)) {}
        // Named in full: what a member names stays.
        Join(std::string join_prefix, const bruma::Key* join_key, std::string linking_fields,
             bruma::RelationManager* relation)
            : prefix(std::move(join_prefix)),
              key(join_key),
              linking(std::move(linking_fields)),
              table(relation) {}
        std::string prefix;
        const bruma::Key* key = nullptr;
        std::string linking;  // "CAC3:COAID"
        bruma::RelationManager* table = nullptr;
        std::string key_name;  // "GLC7:KEY1"
    };
    std::vector<Join> joins;
    // Select fields in order, each with the key that orders by it (none: no key):
    // {"CAB:BankID", "CAB:KEY1"}, {"CAB:Description"}. The field's table, its manager and
    // the key are found from the names.
    struct SelectField {
        SelectField(std::string field_name, std::string key = {})
            : field(std::move(field_name)), key_name(std::move(key)) {}
        // Named in full: what a member names stays.
        SelectField(std::string field_name, bruma::TableRef field_table,
                    bruma::FileManager* field_manager, const bruma::Key* field_key, std::string key)
            : field(std::move(field_name)),
              key_name(std::move(key)),
              table(field_table),
              manager(field_manager),
              key(field_key) {}
        std::string field;
        std::string key_name;  // "CAB:KEY1"; a name without prefix is the field's table's
        bruma::TableRef table{nullptr};
        bruma::FileManager* manager = nullptr;
        const bruma::Key* key = nullptr;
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
    // Values read with every row beside the fields (KtxSql1::AddRowValue): SQL over the
    // tables' aliases in the original dialect, set before the list is set up.
    std::vector<std::string> row_values;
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

    // Fills in what the member left to the declarations: the view's table and file manager,
    // each join's prefix, key and relation manager, each select field's table, manager and
    // key. What a member named itself stays. Gives the names no declaration has, "" when
    // every name was found. Runs on the procedure's thread (the managers are that thread's).
    std::string Resolve();
};

// The select fields `fields` in order, each with the key `keys` gives it ({field, key}); a
// field `keys` leaves out orders by nothing. The lists over one view state the keys of its
// fields once, and each list names only its fields.
std::vector<ListSlots::SelectField> KeyedFields(std::initializer_list<std::string_view> fields,
                                                const std::vector<ListSlots::SelectField>& keys);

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
    // The column (1..) of the queue that the list is ordered by now (a header click, the
    // sort button or the first order): the visible queue field of the sort field; 0 when the
    // list is ordered by no shown column.
    int SortColumn() const;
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
