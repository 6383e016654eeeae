// The list object's work: building its query from the set-up, filling the page, moving
// through the rows by key, searching, ordering, and the update and select buttons. Every
// page is read by key from a row already shown, never by counting rows from the start.
#include "platform/bruma/ktx_sql1.h"

#include <algorithm>
#include <atomic>

#include "platform/db/dialect.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"

namespace cb::bruma {
namespace {

// The page storage of lists closed on this thread, taken by the next list's first read: a
// window opened again reads its rows into room already made. A few pages are kept.
constexpr std::size_t kKeptPages = 8;
std::vector<std::vector<KtxRow>>& ClosedListPages() {
    thread_local std::vector<std::vector<KtxRow>> pages;
    return pages;
}

// The mark of a queue row's filling (ListRow::filling): every row a list formats takes a
// number no other row of any list of the process took, so the window copies into its
// control only the rows it does not show already.
std::uint64_t NewFilling() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The columns' pictures of lists closed on this thread, each as parsed: a window opened again
// shows its columns in the same pictures, parsed already. A few sets are kept.
struct KeptPictures {
    std::vector<std::string> pictures;
    std::vector<ParsedPicture> parsed;
};
constexpr std::size_t kKeptPictureSets = 8;
std::vector<KeptPictures>& ClosedListPictures() {
    thread_local std::vector<KeptPictures> sets;
    return sets;
}

// Room for a list's fields made once: a list has a dozen or so, added one by one.
constexpr std::size_t kFieldsReserved = 16;

// Field names as the templates write them, blanks around them not counting.
bool SameName(std::string_view a, std::string_view b) {
    return cb::NameEquals(cb::Trim(a), cb::Trim(b));
}

// Greater than every text that begins with the search text: reading downwards, the rows
// that begin with it come first.
constexpr const char* kAfterEveryText = "\xF4\x8F\xBF\xBF";

// The words and title of the framework's own delete confirmation, so both read the same.
constexpr const char* kConfirmDelete = "Are you sure you want to delete this record?";

}  // namespace

// --- Set-up ------------------------------------------------------------------------------

int KtxSql1::Init(std::string_view procedure, std::string_view list_name) {
    InstanceName = std::string(procedure);
    Suffix = std::string(list_name);
    if (ProcedureName.empty()) ProcedureName = InstanceName;
    return 0;
}

void KtxSql1::SetView(const TableRef& file, std::string_view prefix) {
    primary_ref_ = file;
    primary_ = &file.decl();
    primary_prefix_ = std::string(prefix);
    dirty_ = true;
}

void KtxSql1::AddSelectField(int number, std::string_view field, const TableRef& file,
                             FileManager& manager, const Key* key, std::string_view key_name,
                             std::string_view prefix) {
    if (select_fields_.capacity() == 0) select_fields_.reserve(kFieldsReserved);
    select_fields_.push_back(SelectField{number, std::string(field), &file.decl(), &manager, key,
                                         std::string(key_name), std::string(prefix)});
    dirty_ = true;
}

void KtxSql1::AddQueueField(int column, std::string_view field, int hidden) {
    if (queue_fields_.capacity() == 0) queue_fields_.reserve(kFieldsReserved);
    queue_fields_.push_back(QueueField{column, std::string(field), hidden != 0 || column <= 0});
    dirty_ = true;
}

std::size_t KtxSql1::AddRowValue(std::string_view sql) {
    row_values_.emplace_back(sql);
    dirty_ = true;
    return row_values_.size() - 1;
}

void KtxSql1::AddRelation(std::string_view prefix, const Key& key,
                          std::string_view linking_fields) {
    relations_.push_back(Relation{std::string(prefix), &key, std::string(linking_fields)});
    dirty_ = true;
}

void KtxSql1::SetFilterScope(int scope, int second, int third) {
    filter_scope_ = scope;
    filter_scope_second_ = second;
    filter_scope_third_ = third;
}

void KtxSql1::SetGlobalFilter(std::string_view filter) {
    global_filter_ = std::string(filter);
    dirty_ = true;
}

void KtxSql1::SetWhereClause(std::string_view where) {
    where_clause_ = std::string(where);
    dirty_ = true;
}

void KtxSql1::ForceGlobalFilter(std::string_view filter) {
    SetGlobalFilter(filter);
    FillFromTop();
}

void KtxSql1::InitLocator(std::string& text, KtxControl entry, KtxControl clear, KtxControl prompt,
                          int kind, std::string_view date_picture, int flags,
                          KtxLocManager& manager) {
    manager.Init(text, std::move(entry), std::move(clear), std::move(prompt), kind, date_picture,
                 flags);
    locator_ = &manager;
}

void KtxSql1::ApplyOrder(int choice) {
    if (choice < 1 || choice > static_cast<int>(select_fields_.size())) return;
    sort_field_ = choice;
    descending_ = false;
    dirty_ = true;
}

void KtxSql1::SelectBrowse(int first, int second) {
    if (Window* w = ListWindow(); w != nullptr && queue_ != nullptr && ListControl() != 0) {
        w->SetRows(ListControl(), queue_);
    }
    BindKeys();
    // ResetSortColumn: the list starts again ordered by that column, when it can be.
    if (const int index = SortFieldOfColumn(reset_sort_column_); index != 0) {
        sort_field_ = index;
        descending_ = false;
        dirty_ = true;
    }
    // A list opened to select shows the caller's row first, when the filter admits it.
    if (SelectMode()) {
        if (auto key = PrimaryKeyInBuffer();
            key && Prepare() && PositionOnPrimaryKey(*key, PageRows()))
            return;
    }
    FillFromTop();
}

// --- The query ---------------------------------------------------------------------------

bool KtxSql1::ReportStatus(const db::Status& status) {
    if (status.ok()) return true;
    ErrorClass& errors =
        Owner != nullptr && Owner->Errors != nullptr ? *Owner->Errors : LibraryErrors();
    errors.ThrowFile(kMsgReadFailed, primary_ != nullptr ? primary_->name : Suffix, status.message);
    return false;
}

bool KtxSql1::Prepare() {
    if (!dirty_) {
        // A new order keeps the query; its statements of that order may be prepared already.
        if (order_dirty_ && prepared_ok_) PrepareOrder();
        order_dirty_ = false;
        return prepared_ok_;
    }
    dirty_ = false;
    order_dirty_ = false;
    prepared_ok_ = false;
    select_columns_.clear();
    if (primary_ == nullptr)
        return ReportStatus(db::Status::Error("the list " + Suffix + " has no view"));
    if (TakeBuiltQuery()) {
        PrepareOrder();
        prepared_ok_ = true;
        return true;
    }
    query_.SetPrimary(*primary_, primary_prefix_);
    query_.SetJoinType(join_type_);
    std::string error;
    for (const Relation& r : relations_) {
        if (!query_.AddJoin(r.key->table(), r.prefix, r.key->decl(), r.linking, &error)) {
            return ReportStatus(db::Status::Error(error));
        }
    }
    for (const SelectField& f : select_fields_) {
        const int column = query_.AddField(f.field);
        if (column < 0)
            return ReportStatus(db::Status::Error("the list cannot read the field " + f.field));
        select_columns_.push_back(column);
    }
    column_fields_.clear();
    for (QueueField& q : queue_fields_) {
        const int column = query_.AddField(q.field);
        if (column < 0)
            return ReportStatus(db::Status::Error("the list cannot read the field " + q.field));
        q.table = query_.columns()[static_cast<std::size_t>(column)].table;
        const std::size_t colon = q.field.find(':');
        q.decl = q.table->FindField(std::string_view(q.field).substr(colon + 1));
        if (q.decl == nullptr) {
            // A Timestamp column named without _DATE shows its date.
            q.decl = q.table->FindField(std::string_view(q.field).substr(colon + 1).data() +
                                        std::string("_DATE"));
        }
        if (!q.hidden && q.decl != nullptr) {
            const std::size_t c = static_cast<std::size_t>(q.column - 1);
            if (column_fields_.size() <= c) column_fields_.resize(c + 1, -1);
            if (column_fields_[c] < 0)
                column_fields_[c] = static_cast<int>(&q - queue_fields_.data());
        }
    }
    if (fetch_record_ != 0) {
        for (const ColumnDecl& c : primary_->columns)
            query_.AddColumn(*primary_, primary_prefix_, c);
    }

    // Both filters and the row values hold; each is translated once, here, from the original
    // dialect.
    const db::Engine engine = db::CurrentDatabaseConfig().engine;
    row_value_columns_.clear();
    for (const std::string& value : row_values_) {
        std::string translated;
        if (db::Status s = db::TranslateOriginalFragment(value, engine, translated); !s.ok()) {
            return ReportStatus(s);
        }
        row_value_columns_.push_back(query_.AddExpression("(" + translated + ")"));
    }
    std::string where;
    for (const std::string* piece : {&global_filter_, &where_clause_}) {
        if (piece->find_first_not_of(' ') == std::string::npos) continue;
        std::string translated;
        if (db::Status s = db::TranslateOriginalFragment(*piece, engine, translated); !s.ok()) {
            return ReportStatus(s);
        }
        where += (where.empty() ? "(" : " AND (") + translated + ")";
    }
    query_.SetFilter(where);
    PrepareOrder();
    prepared_ok_ = true;
    return true;
}

void KtxSql1::PrepareOrder() {
    // The order: the sort field, then the other columns of its key (one index), then the
    // tables' keys, added by the query so no two rows compare equal.
    std::vector<int> sort;
    int bound = 1;
    if (sort_field_ >= 1 && sort_field_ <= static_cast<int>(select_fields_.size())) {
        const SelectField& f = select_fields_[static_cast<std::size_t>(sort_field_ - 1)];
        const int column = select_columns_[static_cast<std::size_t>(sort_field_ - 1)];
        // A copy: adding the key's other columns below may move the query's column list.
        const KtxQuery::Column c = query_.columns()[static_cast<std::size_t>(column)];
        sort.push_back(column);
        if (f.key != nullptr && &f.key->table() == c.table) {
            const std::vector<int>& key_columns = f.key->decl().columns;
            const bool leads = !key_columns.empty() && key_columns.front() == c.decl->number;
            for (int n : key_columns) {
                if (n == c.decl->number) continue;
                sort.push_back(query_.AddColumn(*c.table, c.alias, c.table->column(n)));
            }
            if (leads) bound = static_cast<int>(key_columns.size());
        }
    }
    query_.SetOrder(sort, bound, descending_);
}

std::string KtxSql1::GetFieldSqlName(std::string_view field) {
    Prepare();
    std::string name = query_.SqlName(field);
    if (!name.empty()) return name;
    // A field of no table of the list: its prefix and column as written.
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) return std::string(field);
    return std::string(field.substr(0, colon)) + ".\"" + std::string(field.substr(colon + 1)) +
           "\"";
}

// --- The page ----------------------------------------------------------------------------

void KtxSql1::LoadRow(const KtxRow& row) const {
    const auto& columns = query_.columns();
    for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) {
        if (columns[i].decl != nullptr)
            columns[i].decl->from_sql(columns[i].table->buffer(), row[i]);
    }
}

void KtxSql1::LoadRowIntoBuffers(const KtxRow& row) const {
    const auto& columns = query_.columns();
    const std::size_t n = std::min({columns.size(), row.size(), buffers_.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (columns[i].decl != nullptr) columns[i].decl->from_sql(buffers_[i], row[i]);
    }
}

KtxRow KtxSql1::PrimaryKeyOf(const KtxRow& row) const {
    KtxRow key;
    for (int c : query_.primary_key_columns()) key.push_back(row.at(static_cast<std::size_t>(c)));
    return key;
}

std::optional<KtxRow> KtxSql1::PrimaryKeyInBuffer() const {
    if (primary_ == nullptr) return std::nullopt;
    const KeyDecl* pk = primary_->PrimaryKey();
    if (pk == nullptr) return std::nullopt;
    KtxRow key;
    for (int n : pk->columns) key.push_back(primary_->column(n).to_sql(primary_->buffer()));
    return key;
}

void KtxSql1::FillQueueField(ListRow& row, int column) {
    if (column < 1 || column > static_cast<int>(row.cells.size())) return;
    const std::size_t c = static_cast<std::size_t>(column - 1);
    if (c >= column_fields_.size() || column_fields_[c] < 0) return;
    const QueueField& q = queue_fields_[static_cast<std::size_t>(column_fields_[c])];
    // The cell's text is written over the room it had: no text is built per cell, and the
    // field is read where it is stored, as what it is.
    static const ParsedPicture kPlain;
    const ParsedPicture& picture = c < parsed_.size() ? parsed_[c] : kPlain;
    std::string& text = row.cells[c].text;
    const void* buffer = formatting_ ? q.buffer : q.table->buffer();
    if (q.decl->format != nullptr) {
        q.decl->format(buffer, picture, text);
        if (q.decl->type == ValueType::Text) text.resize(Clip(text).size());  // keeps its room
        return;
    }
    cell_value_ = q.decl->get(buffer);
    picture.Format(cell_value_, text);
    if (std::holds_alternative<std::string>(cell_value_)) text.resize(Clip(text).size());
}

void KtxSql1::UpdateQueue(ListRow& row) {
    for (std::size_t c = 1; c <= row.cells.size(); ++c) FillQueueField(row, static_cast<int>(c));
}

int KtxSql1::FetchQueue(int row) {
    return row >= 1 && row <= static_cast<int>(rows_.size()) ? 1 : 0;
}

// The columns' pictures, once a fill: each cell is shown in its column's picture, parsed
// again only when the window changed one.
void KtxSql1::TakePictures() {
    const ControlState* control = nullptr;
    if (const Window* w = ListWindow()) control = w->Control(ListControl());
    const std::size_t n = control != nullptr ? control->format.columns.size() : 0;
    bool same = n == pictures_.size();
    for (std::size_t i = 0; same && i < n; ++i)
        same = control->format.columns[i].picture == pictures_[i];
    if (!same) {
        // A closed list's set of the same pictures, else each parsed here.
        std::vector<KeptPictures>& kept = ClosedListPictures();
        const auto match = std::find_if(kept.begin(), kept.end(), [&](const KeptPictures& k) {
            if (k.pictures.size() != n) return false;
            for (std::size_t i = 0; i < n; ++i)
                if (control->format.columns[i].picture != k.pictures[i]) return false;
            return true;
        });
        if (match != kept.end()) {
            pictures_ = std::move(match->pictures);
            parsed_ = std::move(match->parsed);
            kept.erase(match);
        } else {
            pictures_.clear();
            parsed_.clear();
            for (std::size_t i = 0; i < n; ++i) {
                pictures_.push_back(control->format.columns[i].picture);
                parsed_.emplace_back(pictures_.back());
            }
        }
    }
    cells_ = pictures_.size();
    for (const QueueField& q : queue_fields_)
        if (!q.hidden) cells_ = std::max(cells_, static_cast<std::size_t>(q.column));
}

// While a page's rows are formatted, the record buffers of the calling thread are taken once
// for the page rather than per value.
struct KtxSql1::Formatting {
    KtxSql1& list;
    explicit Formatting(KtxSql1& l) : list(l) {
        const auto& columns = list.query_.columns();
        list.buffers_.resize(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i)
            list.buffers_[i] = columns[i].table != nullptr ? columns[i].table->buffer() : nullptr;
        for (QueueField& q : list.queue_fields_)
            q.buffer = q.table != nullptr ? q.table->buffer() : nullptr;
        list.formatting_ = true;
    }
    ~Formatting() { list.formatting_ = false; }
    Formatting(const Formatting&) = delete;
    Formatting& operator=(const Formatting&) = delete;
};

// A queue row as a new one would be, over the storage of one shown before.
void KtxSql1::FormatRow(const KtxRow& r, ListRow& row, std::size_t cells) {
    LoadRowIntoBuffers(r);
    row.value.clear();
    row.cells.resize(cells);
    for (ListCell& cell : row.cells) {
        cell.text.clear();
        cell.icon = 0;
        cell.style = 0;
    }
    UpdateQueue(row);
    row.filling = NewFilling();
}

void KtxSql1::Fill(std::vector<KtxRow> rows, int selected) {
    // The page shown before keeps its storage for the next read.
    rows_.swap(rows);
    spare_ = std::move(rows);
    row_turns_.assign(rows_.size(), Window::UserActions());
    filled_ = true;
    fresh_ = true;
    TakePictures();
    if (queue_ != nullptr) {
        queue_->resize(rows_.size());
        const Formatting formatting(*this);
        for (std::size_t i = 0; i < rows_.size(); ++i) FormatRow(rows_[i], (*queue_)[i], cells_);
    }
    if (rows_.empty()) {
        BrowseNoRecordsFound();
    } else {
        BrowseRecordsFound();
    }
    ShowQueue();
    SelectRowAt(rows_.empty() ? 0 : std::clamp(selected, 1, static_cast<int>(rows_.size())), false);
}

void KtxSql1::Shift(bool down, std::vector<KtxRow>& entering) {
    const std::size_t page = static_cast<std::size_t>(PageRows());
    filled_ = true;
    fresh_ = true;
    TakePictures();
    const bool full = rows_.size() >= page;
    // 1. The rows: the one leaving gives its storage to the next step's read.
    row_turns_.resize(rows_.size());
    if (!full) {
        rows_.insert(down ? rows_.end() : rows_.begin(), KtxRow());
        row_turns_.insert(down ? row_turns_.end() : row_turns_.begin(), 0);
        if (queue_ != nullptr) queue_->insert(down ? queue_->end() : queue_->begin(), ListRow());
    } else if (down) {
        std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
        std::rotate(row_turns_.begin(), row_turns_.begin() + 1, row_turns_.end());
        if (queue_ != nullptr && !queue_->empty())
            std::rotate(queue_->begin(), queue_->begin() + 1, queue_->end());
    } else {
        std::rotate(rows_.rbegin(), rows_.rbegin() + 1, rows_.rend());
        std::rotate(row_turns_.rbegin(), row_turns_.rbegin() + 1, row_turns_.rend());
        if (queue_ != nullptr && !queue_->empty())
            std::rotate(queue_->rbegin(), queue_->rbegin() + 1, queue_->rend());
    }
    const std::size_t at = down ? rows_.size() - 1 : 0;
    rows_[at].swap(entering.front());
    row_turns_[at] = Window::UserActions();  // only the entering row is new
    // 2. Only the entering row is formatted.
    if (queue_ != nullptr) {
        const Formatting formatting(*this);
        if (queue_->size() != rows_.size()) {
            queue_->resize(rows_.size());
            for (std::size_t i = 0; i < rows_.size(); ++i)
                FormatRow(rows_[i], (*queue_)[i], cells_);
        } else {
            FormatRow(rows_[at], (*queue_)[at], cells_);
        }
    }
    BrowseRecordsFound();
    ShowQueue();
}

void KtxSql1::ShowQueue() {
    Window* w = ListWindow();
    const int list = ListControl();
    if (w != nullptr && list != 0) w->Display(list);
}

void KtxSql1::SelectRowAt(int row, bool notify, bool loaded) {
    selected_ = row;
    Window* w = ListWindow();
    const int list = ListControl();
    if (w != nullptr && list != 0) w->SetSelected(list, row);
    if (row >= 1 && row <= static_cast<int>(rows_.size())) {
        if (!loaded) LoadRow(rows_[static_cast<std::size_t>(row - 1)]);
        FetchQueue(row);
    }
    // A move made by the list's own keys tells the window, as a click on the row would.
    moved_.reset();
    if (notify && w != nullptr && list != 0) {
        w->Post(kEventNewSelection, list);
        if (row >= 1 && row <= static_cast<int>(rows_.size()))
            moved_ = Moved{row, w->EventsTaken()};
    }
}

int KtxSql1::SelectedRow() const {
    if (const Window* w = ListWindow(); w != nullptr && ListControl() != 0) {
        return std::min(w->Selected(ListControl()), static_cast<int>(rows_.size()));
    }
    return selected_;
}

const db::SqlValue* KtxSql1::SelectedRowValue(std::size_t n) const {
    const int sel = SelectedRow();
    if (sel < 1 || sel > static_cast<int>(rows_.size()) || n >= row_value_columns_.size())
        return nullptr;
    const KtxRow& row = rows_[static_cast<std::size_t>(sel - 1)];
    const auto column = static_cast<std::size_t>(row_value_columns_[n]);
    return column < row.size() ? &row[column] : nullptr;
}

bool KtxSql1::SelectedRowReadThisAction() const {
    const std::optional<std::uint64_t> read = SelectedRowReadAt();
    return read && *read == Window::UserActions();
}

std::optional<std::uint64_t> KtxSql1::SelectedRowReadAt() const {
    const int sel = SelectedRow();
    if (sel < 1 || sel > static_cast<int>(row_turns_.size()) || row_turns_.size() != rows_.size())
        return std::nullopt;
    return row_turns_[static_cast<std::size_t>(sel - 1)];
}

struct KtxSql1::Setup {
    const TableDecl* primary = nullptr;
    std::string prefix;
    int join_type = 0;
    int fetch_record = 0;
    std::string global_filter;
    std::string where_clause;
    db::Engine engine = db::Engine::Sqlite;
    std::vector<SelectField> select_fields;
    std::vector<QueueField> queue_fields;  // with the fields Prepare resolved
    std::vector<Relation> relations;
    std::vector<std::string> row_values;
};

struct KtxSql1::BuiltQuery {
    Setup setup;
    KtxQuery query;
    std::vector<int> select_columns;
    std::vector<int> column_fields;
    std::vector<int> row_value_columns;
};

namespace {

constexpr std::size_t kKeptQueries = 16;

}  // namespace

std::vector<std::unique_ptr<KtxSql1::BuiltQuery>>& KtxSql1::ClosedListQueries() {
    thread_local std::vector<std::unique_ptr<KtxSql1::BuiltQuery>> queries;
    return queries;
}

KtxSql1::Setup KtxSql1::TakeSetup() {
    return Setup{primary_,
                 std::move(primary_prefix_),
                 join_type_,
                 fetch_record_,
                 std::move(global_filter_),
                 std::move(where_clause_),
                 db::CurrentDatabaseConfig().engine,
                 std::move(select_fields_),
                 std::move(queue_fields_),
                 std::move(relations_),
                 std::move(row_values_)};
}

bool KtxSql1::SameSetup(const Setup& s) const {
    if (s.primary != primary_ || s.join_type != join_type_ || s.fetch_record != fetch_record_ ||
        s.engine != db::CurrentDatabaseConfig().engine || s.prefix != primary_prefix_ ||
        s.global_filter != global_filter_ || s.where_clause != where_clause_ ||
        s.select_fields.size() != select_fields_.size() ||
        s.queue_fields.size() != queue_fields_.size() || s.relations.size() != relations_.size() ||
        s.row_values != row_values_) {
        return false;
    }
    for (std::size_t i = 0; i < select_fields_.size(); ++i) {
        const SelectField& a = s.select_fields[i];
        const SelectField& b = select_fields_[i];
        if (a.number != b.number || a.table != b.table || a.manager != b.manager ||
            a.key != b.key || a.field != b.field || a.key_name != b.key_name ||
            a.prefix != b.prefix) {
            return false;
        }
    }
    for (std::size_t i = 0; i < queue_fields_.size(); ++i) {
        const QueueField& a = s.queue_fields[i];
        const QueueField& b = queue_fields_[i];
        if (a.column != b.column || a.hidden != b.hidden || a.field != b.field) return false;
    }
    for (std::size_t i = 0; i < relations_.size(); ++i) {
        const Relation& a = s.relations[i];
        const Relation& b = relations_[i];
        if (a.key != b.key || a.prefix != b.prefix || a.linking != b.linking) return false;
    }
    return true;
}

// The query a closed list of the same set-up built, with its statements; false when none is kept.
bool KtxSql1::TakeBuiltQuery() {
    auto& kept = ClosedListQueries();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        BuiltQuery& b = **it;
        if (!SameSetup(b.setup)) continue;
        query_ = std::move(b.query);
        select_columns_ = std::move(b.select_columns);
        column_fields_ = std::move(b.column_fields);
        row_value_columns_ = std::move(b.row_value_columns);
        for (std::size_t i = 0; i < queue_fields_.size(); ++i) {
            queue_fields_[i].table = b.setup.queue_fields[i].table;
            queue_fields_[i].decl = b.setup.queue_fields[i].decl;
        }
        kept.erase(std::next(it).base());
        return true;
    }
    return false;
}

KtxSql1::~KtxSql1() {
    std::vector<std::vector<KtxRow>>& pages = ClosedListPages();
    for (std::vector<KtxRow>* page : {&rows_, &spare_}) {
        if (!page->empty() && pages.size() < kKeptPages) pages.push_back(std::move(*page));
    }
    if (!pictures_.empty() && pictures_.size() == parsed_.size()) {
        try {
            std::vector<KeptPictures>& sets = ClosedListPictures();
            if (sets.size() >= kKeptPictureSets) sets.erase(sets.begin());
            sets.push_back(KeptPictures{std::move(pictures_), std::move(parsed_)});
        } catch (const std::exception&) {
            // Nothing is kept: the next list parses its pictures itself.
        }
    }
    if (prepared_ok_ && !dirty_) {
        try {
            auto& kept = ClosedListQueries();
            if (kept.size() >= kKeptQueries) kept.erase(kept.begin());
            kept.push_back(std::make_unique<BuiltQuery>(
                BuiltQuery{TakeSetup(), std::move(query_), std::move(select_columns_),
                           std::move(column_fields_), std::move(row_value_columns_)}));
        } catch (const std::exception&) {
            // Nothing is kept: the next list builds its query itself.
        }
    }
}

std::vector<KtxRow> KtxSql1::TakeSpare() {
    std::vector<KtxRow> rows;
    rows.swap(spare_);
    std::vector<std::vector<KtxRow>>& pages = ClosedListPages();
    if (rows.empty() && !pages.empty()) {
        rows.swap(pages.back());
        pages.pop_back();
    }
    return rows;
}

bool KtxSql1::FillFromTop() {
    if (!Prepare()) {
        Fill({}, 0);
        return false;
    }
    std::vector<KtxRow> rows = TakeSpare();
    if (!ReportStatus(
            query_.Fetch(std::nullopt, false, false, static_cast<std::size_t>(PageRows()), rows))) {
        Fill({}, 0);  // a list whose query fails shows nothing rather than stale rows
        return false;
    }
    Fill(std::move(rows), 1);
    return true;
}

bool KtxSql1::FillFromBottom() {
    if (!Prepare()) return false;
    std::vector<KtxRow> rows = TakeSpare();
    if (!ReportStatus(
            query_.Fetch(std::nullopt, false, true, static_cast<std::size_t>(PageRows()), rows))) {
        return false;
    }
    std::reverse(rows.begin(), rows.end());
    const int last = static_cast<int>(rows.size());
    Fill(std::move(rows), last);
    return true;
}

// A page from `from` on; when it comes up short, rows before it fill it up, so the page
// is full whenever the list has enough rows. `selected` is a row of the page as read.
bool KtxSql1::FetchPage(const std::optional<KtxRow>& from, bool inclusive, int selected) {
    if (!Prepare()) return false;
    const std::size_t n = static_cast<std::size_t>(TakePendingRows());
    std::vector<KtxRow> rows = TakeSpare();
    if (!ReportStatus(query_.Fetch(from, inclusive, false, n, rows))) return false;
    if (rows.empty()) return FillFromBottom();
    if (rows.size() < n) {
        // On the server the rows before are read by the page's statement (Page Up's) and the
        // nearest kept: a statement of its own for each count of missing rows would be prepared
        // and planned with its values (some 2 ms for a list's joins) at each of its first runs,
        // where the page's is long settled on its plan. On SQLite, whose plan is made once at
        // preparing, the count's own statement reads fewer rows and was found faster.
        const std::size_t missing = n - rows.size();
        const bool server = db::CurrentDatabaseConfig().engine == db::Engine::Postgres;
        std::vector<KtxRow> before;
        // On SQLite as many as are missing, 1 to a page less one: one statement for any count.
        if (!ReportStatus(query_.Fetch(query_.OrderKey(rows.front()), false, true,
                                       server ? n : missing, before, !server))) {
            return false;
        }
        if (before.size() > missing) before.resize(missing);
        selected += static_cast<int>(before.size());
        std::reverse(before.begin(), before.end());
        before.insert(before.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
        rows = std::move(before);
    }
    Fill(std::move(rows), selected);
    return true;
}

bool KtxSql1::PositionOnPrimaryKey(const KtxRow& key, int rows) {
    std::optional<KtxRow> row;
    if (!Prepare() || !ReportStatus(query_.FindByPrimaryKey(key, row)) || !row) return false;
    SetRows(rows);
    if (!FetchPage(query_.OrderKey(*row), true, 1)) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (PrimaryKeyOf(rows_[i]) == key) {
            SelectRowAt(static_cast<int>(i + 1), false);
            return true;
        }
    }
    return true;
}

void KtxSql1::Reset(int force) {
    if (!filled_ || dirty_ || order_dirty_) {
        FillFromTop();
        return;
    }
    // The page was read during this very event (set-up, a sort, a form's refetch): the
    // window's forced reset that follows shows it rather than reading it twice.
    if (force == 0 || fresh_) {
        ShowQueue();
        SelectRowAt(selected_, false);
        return;
    }
    ResetQueue();
}

void KtxSql1::ResetQueue() {
    queue_reset_ = true;
    if (rows_.empty() || !Prepare()) {
        FillFromTop();
        return;
    }
    // From the page's first row again; the highlighted row stays highlighted, by its key,
    // also when a change moved it elsewhere in the order (off this page: the page is read
    // around it). Only a row the list no longer holds leaves its position to another.
    const int sel = std::max(1, SelectedRow());
    const KtxRow keep = PrimaryKeyOf(
        rows_[static_cast<std::size_t>(std::min<int>(sel, static_cast<int>(rows_.size())) - 1)]);
    const KtxRow start = query_.OrderKey(rows_.front());
    const int rows = std::max<int>(static_cast<int>(rows_.size()), PageRows());
    SetRows(rows);
    if (!FetchPage(start, true, sel)) return;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (PrimaryKeyOf(rows_[i]) == keep) {
            SelectRowAt(static_cast<int>(i + 1), false);
            return;
        }
    }
    if (!keep.empty()) PositionOnPrimaryKey(keep, rows);
}

void KtxSql1::Update() {
    const int sel = SelectedRow();
    if (sel >= 1 && sel <= static_cast<int>(rows_.size())) {
        selected_ = sel;
        LoadRow(rows_[static_cast<std::size_t>(sel - 1)]);
        FetchQueue(sel);
    }
}

void KtxSql1::UpdateHeaders() {
    headers_.clear();
    if (const Window* w = ListWindow()) {
        if (const ControlState* c = w->Control(ListControl())) {
            for (const ListColumn& col : c->format.columns) headers_.push_back(col.header);
        }
    }
}

void KtxSql1::RefreshRowFromTable() {
    const int sel = SelectedRow();
    if (sel < 1 || sel > static_cast<int>(rows_.size()) || !Prepare()) return;
    std::optional<KtxRow> row;
    if (!ReportStatus(
            query_.FindByPrimaryKey(PrimaryKeyOf(rows_[static_cast<std::size_t>(sel - 1)]), row)))
        return;
    if (!row) {
        ResetQueue();  // gone, or no longer admitted by the filter
        return;
    }
    std::vector<KtxRow> rows = rows_;
    rows[static_cast<std::size_t>(sel - 1)] = std::move(*row);
    std::vector<std::uint64_t> turns = row_turns_;
    Fill(std::move(rows), sel);
    // Only the row read again is new; the others are as old as they were.
    if (turns.size() == row_turns_.size()) {
        turns[static_cast<std::size_t>(sel - 1)] = Window::UserActions();
        row_turns_ = std::move(turns);
    }
}

// --- Moving, searching, ordering ----------------------------------------------------------

bool KtxSql1::Navigate(int key) {
    if (!Prepare()) return true;
    const int count = static_cast<int>(rows_.size());
    const int sel = std::max(1, SelectedRow());
    const std::size_t n = static_cast<std::size_t>(PageRows());
    std::vector<KtxRow> more;
    // A step past the page's edge formats the row that came in from the record buffers, and
    // (the page's queue as long as its rows) that row is the last the buffers took. A window
    // whose handling writes none of the list's buffers (SetMoveLoadsOnce: its row hooks are
    // part of it) has the row selected as the buffers hold it, without loading it again.
    const bool entering_loaded =
        move_loads_once_ && queue_ != nullptr && queue_->size() == rows_.size();
    switch (key) {
        case kDownKey:
            if (count == 0) return true;
            if (sel < count) {
                SelectRowAt(sel + 1, true);
                return true;
            }
            if (!ReportStatus(
                    query_.Fetch(query_.OrderKey(rows_.back()), false, false, 1, edge_)) ||
                edge_.empty())
                return true;
            Shift(true, edge_);
            SelectRowAt(static_cast<int>(rows_.size()), true, entering_loaded);
            return true;
        case kUpKey:
            if (count == 0) return true;
            if (sel > 1) {
                SelectRowAt(sel - 1, true);
                return true;
            }
            if (!ReportStatus(
                    query_.Fetch(query_.OrderKey(rows_.front()), false, true, 1, edge_)) ||
                edge_.empty())
                return true;
            Shift(false, edge_);
            SelectRowAt(1, true, entering_loaded);
            return true;
        case kPgDnKey:
            if (count == 0) return true;
            more.swap(spare_);
            if (!ReportStatus(query_.Fetch(query_.OrderKey(rows_.back()), false, false, n, more)))
                return true;
            if (more.size() < n) {
                // The end is near, or the page is the last already: the last full page read
                // again, highlighting the last row. That row then comes from this action's
                // read, so the window's buttons need no read of their own for it.
                spare_ = std::move(more);
                FillFromBottom();
                SelectRowAt(static_cast<int>(rows_.size()), true);
                return true;
            }
            Fill(std::move(more), sel);
            SelectRowAt(sel, true);
            return true;
        case kPgUpKey:
            if (count == 0) return true;
            more.swap(spare_);
            if (!ReportStatus(query_.Fetch(query_.OrderKey(rows_.front()), false, true, n, more)))
                return true;
            if (more.size() < n) {
                FillFromTop();
                SelectRowAt(more.empty() ? 1 : std::min<int>(sel, static_cast<int>(rows_.size())),
                            true);
                return true;
            }
            std::reverse(more.begin(), more.end());
            Fill(std::move(more), sel);
            SelectRowAt(sel, true);
            return true;
        case kHomeKey:
            FillFromTop();
            SelectRowAt(rows_.empty() ? 0 : 1, true);
            return true;
        case kEndKey:
            FillFromBottom();
            SelectRowAt(static_cast<int>(rows_.size()), true);
            return true;
        default:
            return false;
    }
}

void KtxSql1::Locate() {
    if (locator_ == nullptr || sort_field_ == 0 || !Prepare()) return;
    const KtxQuery::Column& c = query_.columns()[static_cast<std::size_t>(
        select_columns_[static_cast<std::size_t>(sort_field_ - 1)])];
    std::optional<db::SqlValue> value = locator_->SearchValue(*c.decl);
    if (!value) {
        if (locator_->Text().empty()) FillFromTop();
        return;
    }
    // Reversed, the rows beginning with a text come first: the bound lies after every text
    // that begins so. Only a text column's: a day or a time is no text on the server, and its
    // own value is the bound there.
    const bool text = c.decl->type == ColumnType::Text || c.decl->type == ColumnType::CString;
    if (descending_ && text && std::holds_alternative<std::string>(*value)) {
        std::get<std::string>(*value) += kAfterEveryText;
    }
    // The first row at or after the value in the current order; past the last row, the last.
    SetRows(PageRows());
    FetchPage(KtxRow{*value}, true, 1);
}

bool KtxSql1::ApplySort(int select_index, bool descending) {
    if (select_index < 1 || select_index > static_cast<int>(select_fields_.size())) return false;
    sort_field_ = select_index;
    descending_ = descending;
    order_dirty_ = true;
    return FillFromTop();
}

void KtxSql1::ForceHeaderClick(std::string_view field) {
    for (std::size_t i = 0; i < select_fields_.size(); ++i) {
        if (!SameName(select_fields_[i].field, field)) continue;
        const int index = static_cast<int>(i + 1);
        ApplySort(index, index == sort_field_ ? !descending_ : false);
        return;
    }
}

int KtxSql1::SortFieldOfColumn(int column) const {
    for (const QueueField& q : queue_fields_) {
        if (q.hidden || q.column != column) continue;
        for (std::size_t i = 0; i < select_fields_.size(); ++i) {
            if (!SameName(select_fields_[i].field, q.field)) continue;
            return select_fields_[i].key != nullptr ? static_cast<int>(i + 1) : 0;
        }
        return 0;
    }
    return 0;
}

void KtxSql1::ForceHeaderClick(int column) {
    // A column whose field was given no key cannot be ordered by: its header does nothing.
    const int index = SortFieldOfColumn(column);
    if (index == 0) return;
    ApplySort(index, index == sort_field_ ? !descending_ : false);
}

// --- Buttons ------------------------------------------------------------------------------

int KtxSql1::CallUpdate(int request) {
    if (request != DeleteRecord || File == nullptr) return RequestCancelled;
    if (Message(kConfirmDelete, "Confirm Delete", Icon::Question, kButtonYes | kButtonNo,
                kButtonNo) != kButtonYes) {
        return RequestCancelled;
    }
    return File->RemoveRow() == 0 ? RequestCompleted : RequestCancelled;
}

int KtxSql1::Insert() {
    return RunUpdate(InsertRecord);
}
int KtxSql1::Change() {
    return RunUpdate(ChangeRecord);
}
int KtxSql1::Delete() {
    return RunUpdate(DeleteRecord);
}

int KtxSql1::RunUpdate(int request) {
    // 1. A change or delete works on the highlighted row, read again whole from its table
    //    (a row someone removed meanwhile is not offered to the form: the list refreshes).
    if (request != InsertRecord) {
        const int sel = SelectedRow();
        if (sel < 1 || sel > static_cast<int>(rows_.size())) return 0;
        LoadRow(rows_[static_cast<std::size_t>(sel - 1)]);
        FetchQueue(sel);
        if (File != nullptr && primary_ != nullptr) {
            const KeyDecl* pk = primary_->PrimaryKey();
            if (pk != nullptr) {
                const Key key{primary_ref_.decl_fn, static_cast<int>(pk - primary_->keys.data())};
                if (File->GetByKey(key) != 0) {
                    ResetQueue();
                    return 0;
                }
            }
        }
    }
    // 2. The form.
    queue_reset_ = false;
    const int response = CallUpdate(request);
    // 3. The list again: a new row is highlighted, a changed one stays highlighted, a
    //    deleted one leaves its place to the next. A form that refetched the list itself
    //    (SetRows and ResetQueue) has placed the highlight already.
    if (response != RequestCompleted) {
        Update();
        return 0;
    }
    if (queue_reset_ && request == ChangeRecord) {
        Update();
        return 0;
    }
    const std::optional<KtxRow> key = PrimaryKeyInBuffer();
    if (request == DeleteRecord) {
        ResetQueue();
        return 0;
    }
    const int sel = SelectedRow();
    ResetQueue();
    if (key) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (PrimaryKeyOf(rows_[i]) == *key) {
                SelectRowAt(static_cast<int>(i + 1), false);
                return 0;
            }
        }
        if (PositionOnPrimaryKey(*key, PageRows())) return 0;
    }
    SelectRowAt(std::min(std::max(sel, 1), static_cast<int>(rows_.size())), false);
    return 0;
}

bool KtxSql1::Closing(int response) {
    if (Owner == nullptr) return false;
    Owner->SetResponse(response != 0 ? response : RequestCancelled);
    return true;
}

int KtxSql1::TakeAccepted(int field, int event) {
    fresh_ = false;
    if (event != kEventAccepted || field == 0) return 0;
    Window* w = ListWindow();
    auto enabled = [&](int control) { return w == nullptr || (!w->Disabled(control)); };
    if (update_bound_) {
        if (field == InsertControl()) {
            Insert();
            return kLevelNotify;
        }
        if (field == ChangeControl()) {
            Change();
            return kLevelNotify;
        }
        if (field == DeleteControl()) {
            Delete();
            return kLevelNotify;
        }
    }
    if (select_bound_ && field == SelectControl()) {
        if (SelectMode() && SelectedRow() >= 1) {
            Update();
            Closing(select_result_);
        }
        return kLevelNotify;
    }
    if (close_bound_ && field == CloseControl()) {
        Closing(close_result_);
        return kLevelNotify;
    }
    if (locator_ != nullptr && w != nullptr) {
        if (field == locator_->EntryControl(w)) {
            Locate();
            return kLevelNotify;
        }
        if (field == locator_->ClearControl(w)) {
            locator_->Clear();
            w->Display(locator_->EntryControl(w));
            FillFromTop();
            return kLevelNotify;
        }
    }
    // A double-click the list did not alert arrives as its Accepted event.
    if (field == ListControl() && Owner != nullptr && Owner->KeyCode() == kMouseLeft2) {
        if (SelectMode() && select_bound_) {
            if (SelectedRow() >= 1) {
                Update();
                Closing(select_result_);
            }
        } else if (update_bound_ && change_key_ == kMouseLeft2 && enabled(ChangeControl())) {
            Change();
        }
        return kLevelNotify;
    }
    return 0;
}

int KtxSql1::TakeFieldEvent(int field, int event) {
    fresh_ = false;
    if (field == 0 || field != ListControl()) return 0;
    if (event == kEventNewSelection) {
        // The news of the list's own move, taken straight after it: the move loaded the row.
        const Window* w = ListWindow();
        const bool loaded = move_loads_once_ && moved_ && w != nullptr &&
                            w->EventsTaken() == moved_->events + 1 &&
                            moved_->row == SelectedRow() && moved_->row == selected_;
        moved_.reset();
        if (!loaded) Update();
        return 0;  // the window's own handling of the new row goes on
    }
    if (event == kEventHeaderPressed) {
        const Window* w = ListWindow();
        const int column = w != nullptr ? w->State().HeaderColumn(field) : 0;
        if (SortFieldOfColumn(column) == 0) return 0;
        ForceHeaderClick(column);
        return kLevelNotify;
    }
    if (event != kEventAlertKey || Owner == nullptr) return 0;
    Window* w = ListWindow();
    const int key = Owner->KeyCode();
    // A button the window disabled (a missing right) takes its key with it.
    auto usable = [&](int control) {
        return control == 0 || w == nullptr || !w->Disabled(control);
    };
    if (select_bound_ && SelectMode() && key == select_key_) {
        if (SelectedRow() >= 1) {
            Update();
            Closing(select_result_);
        }
        return kLevelNotify;
    }
    if (update_bound_) {
        if (key == insert_key_ && usable(InsertControl())) {
            Insert();
            return kLevelNotify;
        }
        if (key == change_key_ && usable(ChangeControl())) {
            Change();
            return kLevelNotify;
        }
        if (key == delete_key_ && usable(DeleteControl())) {
            Delete();
            return kLevelNotify;
        }
        if (key == insert_key_ || key == change_key_ || key == delete_key_) return kLevelNotify;
    }
    if (close_bound_ && key == close_key_) {
        Closing(close_result_);
        return kLevelNotify;
    }
    return Navigate(key) ? kLevelNotify : 0;
}

}  // namespace cb::bruma
