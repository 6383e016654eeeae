// The SQL list kit's list object: one SQL list of a window. It runs its own SELECT over its
// view (the primary table and its joins, each table aliased by its record prefix) with the
// WHERE text and the global filter in force, in the current order, and shows one page of
// rows at a time, read by key, so a list over a million rows opens, pages and searches as
// fast as one over a hundred. The highlighted row's fields are always in the record
// buffers of their tables: that is how a choice, a form or a filter reads the row.
//
// A window procedure sets the list up in the order the templates use (Init, SetView,
// SetQueue, SetList, AddSelectField..., AddQueueField..., AddRelation..., the filter and the
// options, InitUpdate/InitSelect/InitClose, InitLocator, ApplyOrder, SelectBrowse) and hands
// it its window manager's events (TakeAccepted, TakeFieldEvent, Reset, Update). Members
// override CallUpdate (the update form) and the list slots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bruma/file_manager.h"
#include "platform/bruma/ktx_buttons.h"
#include "platform/bruma/ktx_loc_manager.h"
#include "platform/bruma/ktx_query.h"
#include "platform/bruma/table_decl.h"
#include "platform/runtime/control.h"
#include "platform/runtime/picture.h"

namespace cb::bruma {

class KtxSql1 : public KtxButtons {
  public:
    KtxSql1() = default;
    ~KtxSql1() override;

    // --- Set-up ------------------------------------------------------------------------
    // The list's name: the procedure and the list within it ("SQL1", "SQL10").
    int Init(std::string_view procedure, std::string_view list_name);
    std::string ProcedureName;    // the error handler's current name, taken by the procedure
    std::string InstanceName;     // the procedure name
    std::string SettingsFile;     // the settings object's file (the layout would be saved there)
    std::string Suffix;           // "SQL1"
    int Preset = 0;               // the kit preset the templates set to 255; kept
    FileManager* File = nullptr;  // the primary table's file manager (change, delete)

    void SetActiveInvisible(int on) { active_invisible_ = on; }
    // The primary table and its record prefix, the alias every filter uses.
    void SetView(const TableRef& file, std::string_view prefix);
    // The queue the list control shows: one row per row of the page (the kit keeps each
    // row's key and hidden fields itself).
    void SetQueue(ListQueue& queue) { queue_ = &queue; }
    void SetAlert(int on) { alert_ = on; }
    void ResetRows() { rows_.clear(); }
    void SetFillForward(int on = 1) { fill_forward_ = on; }

    // A field the SELECT reads, "CAB:BankID", with the key that orders by it (nullptr and
    // key name "" when the column cannot be ordered by). Number, file, manager and prefix
    // are kept as given; the field's prefix names its table.
    void AddSelectField(int number, std::string_view field, const TableRef& file,
                        FileManager& manager, const Key* key, std::string_view key_name,
                        std::string_view prefix);
    // A field of the queue: column 1.. of the list, or 0 (and hidden 1) for a field the row
    // keeps without showing it.
    void AddQueueField(int column, std::string_view field, int hidden = 0);
    // A joined table: the table of `key` under `prefix`, its key equal to the linking fields
    // ("CAC5:COAID"; several separated by commas for a key of several columns).
    void AddRelation(std::string_view prefix, const Key& key, std::string_view linking_fields);

    // Scope of the filters (1 none, 2 a global filter follows); the extra values are kept.
    void SetFilterScope(int scope, int second = 0, int third = 0);
    // SQL text over the tables' aliases in the original dialect; the global filter and the
    // WHERE text both hold. Set-up only: the next fill uses them.
    void SetGlobalFilter(std::string_view filter);
    const std::string& GetGlobalFilter() const { return global_filter_; }
    void SetWhereClause(std::string_view where);
    // Sets the global filter and fills the list again from its first row.
    void ForceGlobalFilter(std::string_view filter);

    // A value read with every row beside the fields: an SQL expression over the tables'
    // aliases in the original dialect (a correlated subquery on the row's key, say), so that
    // what a window needs to know of each new row comes with the page's own statement rather
    // than as a read of its own per row. Set-up only; gives the value's number (from 0).
    std::size_t AddRowValue(std::string_view sql);

    void SetFetchRecord(int on) {
        fetch_record_ = on;
        dirty_ = true;
    }  // 1: the whole primary row into its buffer
    void SetJoinType(int type) {
        join_type_ = type;
        dirty_ = true;
    }
    void SetOrder(int order) { order_option_ = order; }  // 7 or 8; kept
    // A move by the list's keys loads the new row into the record buffers and posts the new
    // selection, whose handling loads it again, as a click's must. A window whose own handling
    // between that move and the next event writes none of the list's buffers says so: a new
    // selection the window takes as its very next event after the move's then keeps the row
    // the move loaded (the row and its FetchQueue are not taken a second time).
    void SetMoveLoadsOnce(bool on) { move_loads_once_ = on; }
    // The list column (1..) the list is ordered by, ascending, whenever SelectBrowse fills it
    // (its first fill, a restart for another row); a column that cannot be ordered by leaves
    // the order ApplyOrder gave.
    void ResetSortColumn(int column) { reset_sort_column_ = column; }

    // The search entry: its text, entry, clear button and prompt, 6, the date picture, 0 and
    // the locator manager.
    void InitLocator(std::string& text, KtxControl entry, KtxControl clear, KtxControl prompt,
                     int kind, std::string_view date_picture, int flags, KtxLocManager& manager);
    // Orders by select field `choice` (1 = the first), ascending.
    void ApplyOrder(int choice);
    // Fills the list: positioned on the row whose primary key the caller put into the buffer
    // when the window was opened to select, else from the first row.
    void SelectBrowse(int first = 1, int second = 0);

    // --- Work ----------------------------------------------------------------------------
    // Accepted events of the window: the list's buttons, the search entry and its clear
    // button, a double-click on the list. Non-0 = handled (the template returns it).
    int TakeAccepted(int field, int event);
    // Field events of the list control: its keys, a new selection and a click on a column
    // header (ForceHeaderClick of that column). Non-0 = handled.
    int TakeFieldEvent(int field, int event);
    // Reads the page again (from its first row, keeping the highlighted row) when forced or
    // when the filter or the order changed; otherwise shows the queue as it is.
    void Reset(int force = 0);
    // The highlighted row as the list control shows it, into the record buffers.
    void Update();
    void UpdateHeaders();
    void SetSortColor(int on = 1) { sort_color_ = on; }
    // Orders by the select field (or the list column) as a click on its header does: a new
    // field ascending, the same field again reverses the order. Fills from the first row.
    // A column whose select field has no key is no sort column: its click changes nothing.
    void ForceHeaderClick(std::string_view field);
    void ForceHeaderClick(int column);
    // Refills the page from its first row (at least SetRows rows).
    void ResetQueue();
    // The field's SQL name as a filter writes it: CAC5."ListID".
    std::string GetFieldSqlName(std::string_view field);
    // Reads the highlighted row again from the tables and shows it.
    void RefreshRowFromTable();
    // Positions on the search entry's text in the current order: the first row at or after
    // it; past the last row, the last; an empty text, the first.
    void Locate();
    // Moves as the list's keys do (Up, Down, PgUp, PgDn, Home, End), reading the rows that
    // come into view by key; false for any other key.
    bool Navigate(int key);

    // --- Overridable ---------------------------------------------------------------------
    // The update form for request 1 insert, 2 change, 3 delete, with the row in the buffers;
    // returns the form's RequestResult. The kit's own opens no form: it carries out a delete
    // itself once the user confirmed it, and answers cancelled to insert and change.
    virtual int CallUpdate(int request);
    // The kit's Insert, Change and Delete (buttons and keys). A member's guard runs first and
    // refuses with GlobalResponse 2 and 5.
    virtual int Insert();
    virtual int Change();
    virtual int Delete();
    // A row entering the queue, its fields in the record buffers: a member sets the row's
    // icons or styles, then calls the kit's, which fills the cells' texts.
    virtual void UpdateQueue(ListRow& row);
    // The kit fetched queue row `row` (1-based) into the record buffers; 1 = fetched.
    virtual int FetchQueue(int row);
    // The text of one cell: the column's field in the column's picture.
    virtual void FillQueueField(ListRow& row, int column);
    virtual void BrowseRecordsFound() {}
    virtual void BrowseNoRecordsFound() {}

    // --- State, for the window and for tests -----------------------------------------------
    int SelectedRow() const;  // 1-based row of the page, 0 = none
    // Row value `n` (AddRowValue) of the highlighted row as its statement read it; nullptr
    // when no row is highlighted.
    const db::SqlValue* SelectedRowValue(std::size_t n) const;
    // Whether the highlighted row was read from the database during the user action the
    // display counts now (cb::Window::UserActions): then it is the row as stored at this
    // moment; a row kept on the page since an earlier action may be older than that.
    bool SelectedRowReadThisAction() const;
    // The user action (cb::Window::UserActions) during which the highlighted row was read from
    // the database; none when no row is highlighted.
    std::optional<std::uint64_t> SelectedRowReadAt() const;
    std::size_t RowCount() const { return rows_.size(); }
    int SortField() const { return sort_field_; }  // select field number, 0 = none yet
    bool Descending() const { return descending_; }
    const KtxQuery& Query() {
        Prepare();
        return query_;
    }
    int filter_scope() const { return filter_scope_; }
    int order_option() const { return order_option_; }
    int join_type() const { return join_type_; }
    int fetch_record() const { return fetch_record_; }
    const std::string& where_clause() const { return where_clause_; }

  private:
    // The row the list's last move by its keys loaded and the window's EventsTaken then.
    struct Moved {
        int row = 0;
        std::uint64_t events = 0;
    };
    bool move_loads_once_ = false;
    std::optional<Moved> moved_;

    struct SelectField {
        int number;
        std::string field;
        const TableDecl* table;
        FileManager* manager;
        const Key* key;
        std::string key_name;
        std::string prefix;
    };
    struct QueueField {
        int column;
        std::string field;
        bool hidden;
        const TableDecl* table = nullptr;  // resolved by Prepare
        const FieldDecl* decl = nullptr;
        void* buffer = nullptr;  // the table's record buffer, while a page is formatted
    };
    struct Relation {
        std::string prefix;
        const Key* key;
        std::string linking;
    };
    // What a prepared query was built from, and what Prepare made of it: kept by a closed
    // list for the next list of the same set-up (a window opened again), which then needs
    // neither the query built nor its statements looked up.
    struct Setup;
    struct BuiltQuery;
    Setup TakeSetup();
    bool SameSetup(const Setup& s) const;
    bool TakeBuiltQuery();
    static std::vector<std::unique_ptr<BuiltQuery>>&
    ClosedListQueries();  // this thread's, newest last

    bool Prepare();
    void PrepareOrder();
    bool ReportStatus(const db::Status& status);
    void Fill(std::vector<KtxRow> rows, int selected);
    // A step past the page's edge: the page moves by one row, the row that came into view
    // (the first of `entering`) is the only one formatted.
    void Shift(bool down, std::vector<KtxRow>& entering);
    void TakePictures();
    void FormatRow(const KtxRow& r, ListRow& row, std::size_t cells);
    bool FetchPage(const std::optional<KtxRow>& from, bool inclusive, int selected);
    bool FillFromTop();
    bool FillFromBottom();
    void LoadRow(const KtxRow& row) const;
    void LoadRowIntoBuffers(const KtxRow& row) const;  // LoadRow over buffers_, while formatting
    struct Formatting;
    void ShowQueue();
    // `loaded`: the row is in the record buffers already (a step past the edge formatted it).
    void SelectRowAt(int row, bool notify, bool loaded = false);
    bool PositionOnPrimaryKey(const KtxRow& key, int rows);
    KtxRow PrimaryKeyOf(const KtxRow& row) const;
    std::optional<KtxRow> PrimaryKeyInBuffer() const;
    bool ApplySort(int select_index, bool descending);
    // The select field (1-based) a click on list column `column` orders by; 0 when the column
    // shows no select field or its field has no key.
    int SortFieldOfColumn(int column) const;
    int RunUpdate(int request);
    bool Closing(int response);

    // Set-up as given.
    int active_invisible_ = 0;
    const TableDecl* primary_ = nullptr;
    TableRef primary_ref_{nullptr};
    std::string primary_prefix_;
    ListQueue* queue_ = nullptr;
    int alert_ = 0;
    int fill_forward_ = 0;
    std::vector<SelectField> select_fields_;
    std::vector<QueueField> queue_fields_;
    std::vector<Relation> relations_;
    int filter_scope_ = 0;
    int filter_scope_second_ = 0;
    int filter_scope_third_ = 0;
    std::string global_filter_;
    std::string where_clause_;
    int fetch_record_ = 0;
    int join_type_ = 3;
    int order_option_ = 0;
    int reset_sort_column_ = 0;
    int sort_color_ = 0;
    KtxLocManager* locator_ = nullptr;

    // The query and the page.
    KtxQuery query_;
    bool dirty_ = true;         // set-up changed since the query was built
    bool order_dirty_ = false;  // only the order changed since
    bool prepared_ok_ = false;
    std::vector<int> select_columns_;  // per select field: its column in the query
    std::vector<int> column_fields_;   // per list column: the queue field shown there, -1 none
    std::vector<void*> buffers_;  // per query column: its table's record buffer, while formatting
    bool formatting_ = false;     // a page's rows are being formatted (buffers_ hold)
    int sort_field_ = 0;          // 1-based select field
    bool descending_ = false;
    std::vector<KtxRow> rows_;  // the page, one per queue row
    int selected_ = 0;          // highlighted row of the page, 1-based, 0 = none
    bool filled_ = false;
    bool fresh_ = false;        // filled since the last event the window handed the list
    bool queue_reset_ = false;  // ResetQueue ran (a CallUpdate that refetched itself)
    std::vector<std::string> headers_;
    std::vector<std::string> pictures_;     // per list column, taken at each fill
    std::vector<ParsedPicture> parsed_;     // pictures_ parsed, again only when one changed
    std::size_t cells_ = 0;                 // cells of a queue row
    Value cell_value_;                      // the field a cell shows, reused from cell to cell
    std::vector<KtxRow> spare_;             // the page before, whose storage the next read reuses
    std::vector<KtxRow> TakeSpare();        // spare_, or at a first read a page a closed list left
    std::vector<KtxRow> edge_;              // the row read by a step past the page's edge
    std::vector<std::string> row_values_;   // AddRowValue's texts, as given
    std::vector<int> row_value_columns_;    // per row value: its column in the query
    std::vector<std::uint64_t> row_turns_;  // per page row: the user action it was read in
};

}  // namespace cb::bruma
