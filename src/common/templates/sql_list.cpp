// The list object of the templates: the list set-up in its fixed order, the update buttons,
// the sort choices, CallUpdate with the repositioning after a completed change, and the list
// slots around the kit's own work.
#include "common/templates/sql_list.h"

#include "common/library.h"
#include "common/templates/module_window.h"  // HandlerInForce
#include "platform/bruma/globals.h"
#include "platform/bruma/ini_class.h"
#include "platform/bruma/table_registry.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/text.h"

namespace cb::templates {

using namespace cb::bruma;

namespace {

std::string_view PrefixView(std::string_view field) {
    const std::size_t colon = field.find(':');
    return colon == std::string_view::npos ? std::string_view() : field.substr(0, colon);
}

std::string PrefixOf(const std::string& field) {
    return std::string(PrefixView(field));
}

// A key name without prefix is one of the field's table: "KEY1" of "CAB:BankID" is CAB:KEY1.
std::string QualifiedKey(const std::string& key_name, const std::string& field) {
    return key_name.find(':') == std::string::npos ? PrefixOf(field) + ":" + key_name : key_name;
}

void NoteMissing(std::string& missing, const std::string& name) {
    missing += missing.empty() ? name : ", " + name;
}

// The tables of one list's set-up by prefix: its twenty-odd fields and keys name a handful
// of tables, each looked up in the registry once (a lookup folds the name and takes the
// registry's lock).
class PrefixTables {
  public:
    const DeclaredTable* Find(std::string_view prefix) {
        for (const auto& [p, table] : found_)
            if (p == prefix) return table;
        const DeclaredTable* table = FindDeclared(prefix);
        found_.emplace_back(std::string(prefix), table);
        return table;
    }
    // The key "PRE:NAME" of the table of PRE, as FindDeclaredKey finds it.
    const Key* FindKey(std::string_view qualified_name) {
        const std::size_t colon = qualified_name.find(':');
        if (colon == std::string_view::npos) return nullptr;
        const DeclaredTable* table = Find(qualified_name.substr(0, colon));
        return table != nullptr ? table->FindKey(qualified_name.substr(colon + 1)) : nullptr;
    }

  private:
    std::vector<std::pair<std::string, const DeclaredTable*>> found_;
};

}  // namespace

std::string ListSlots::Resolve() {
    std::string missing;
    PrefixTables tables;
    if (primary.decl_fn == nullptr || file == nullptr) {
        if (const DeclaredTable* view = tables.Find(prefix)) {
            if (primary.decl_fn == nullptr) primary = view->table();
            if (file == nullptr) file = &view->File();
        } else {
            NoteMissing(missing, prefix);
        }
    }
    for (Join& j : joins) {
        if (j.key == nullptr) j.key = tables.FindKey(j.key_name);
        if (j.key == nullptr) {
            NoteMissing(missing, j.key_name);
            continue;
        }
        if (j.prefix.empty()) j.prefix = PrefixOf(j.key_name);
        if (j.table == nullptr) {
            if (const DeclaredTable* joined = tables.Find(j.prefix)) {
                j.table = &joined->Relation();
            } else {
                NoteMissing(missing, j.prefix);
            }
        }
    }
    for (SelectField& f : select_fields) {
        if (f.table.decl_fn == nullptr || f.manager == nullptr) {
            const DeclaredTable* table = tables.Find(PrefixView(f.field));
            if (table == nullptr) {
                NoteMissing(missing, f.field);
                continue;
            }
            if (f.table.decl_fn == nullptr) f.table = table->table();
            if (f.manager == nullptr) f.manager = &table->File();
        }
        if (f.key == nullptr && !f.key_name.empty()) {
            f.key_name = QualifiedKey(f.key_name, f.field);
            f.key = tables.FindKey(f.key_name);
            if (f.key == nullptr) NoteMissing(missing, f.key_name);
        }
    }
    return missing;
}

std::vector<ListSlots::SelectField> KeyedFields(std::initializer_list<std::string_view> fields,
                                                const std::vector<ListSlots::SelectField>& keys) {
    std::vector<ListSlots::SelectField> out;
    out.reserve(fields.size());
    for (std::string_view field : fields) {
        std::string key;
        for (const ListSlots::SelectField& k : keys) {
            if (NameEquals(k.field, field)) key = k.key_name;
        }
        out.emplace_back(std::string(field), key);
    }
    return out;
}

void SqlList::Setup(ListSlots& slots, WindowManager& owner, ListQueue& queue) {
    slots_ = &slots;
    // The name of the procedure as the error handler has it, and the window as owner.
    ProcedureName = (owner.Errors != nullptr ? *owner.Errors : HandlerInForce()).GetProcedureName();
    Owner = &owner;
    // A name no declaration has cannot be listed: said at once, before the kit's own reports.
    if (const std::string missing = slots.Resolve(); !missing.empty()) {
        (owner.Errors != nullptr ? *owner.Errors : HandlerInForce())
            .ThrowFile(kMsgReadFailed, owner.procedure() + " " + slots.name,
                       "no table declares " + missing);
    }
    Init(owner.procedure(), slots.name);
    SetActiveInvisible(1);
    // 1. Queue, names, settings file and the kit's preset.
    InstanceName = owner.procedure();
    if (const IniClass* settings = frame::SettingsInForce()) SettingsFile = settings->FileName();
    Suffix = slots.name;
    Preset = 255;
    // 2. The view.
    SetView(slots.primary, slots.prefix);
    File = slots.file;
    // 3. Queue, control, alerts; the layout would be saved on close (UpdateFormat).
    SetQueue(queue);
    SetList(slots.list);
    SetAlert(1);
    ResetRows();
    SetFillForward();
    // 4. Fields and joins.
    int number = 0;
    for (const ListSlots::SelectField& f : slots.select_fields) {
        if (f.manager == nullptr) continue;  // reported above
        AddSelectField(++number, f.field, f.table, *f.manager, f.key, f.key_name,
                       PrefixOf(f.field));
    }
    for (const ListSlots::QueueField& q : slots.queue_fields)
        AddQueueField(q.column, q.field, q.column == 0 ? 1 : 0);
    for (const ListSlots::Join& j : slots.joins) {
        if (j.key != nullptr) AddRelation(j.prefix, *j.key, j.linking);
    }
    // 5. Filter and the kit's fixed values.
    const bool global = slots.global_filter.find_first_not_of(' ') != std::string::npos;
    SetFilterScope(global ? 2 : 1);
    if (global) SetGlobalFilter(slots.global_filter);
    SetColumnMessage(0);
    AllowSwapping(1);
    SaveBrowseFormat(0);
    SetJoinType(3);
    if (slots.where_clause.find_first_not_of(' ') != std::string::npos)
        SetWhereClause(slots.where_clause);
    for (const std::string& value : slots.row_values) AddRowValue(value);
    SetOrder(7);
}

void SqlList::BindUpdateButtons(int request) {
    InitUpdate(slots_->insert, kInsertKey, slots_->change,
               request == SelectRecord ? kEnterKey : kMouseLeft2, slots_->del, kDeleteKey);
}

void SqlList::FillSortCaptions(ListQueue& captions) const {
    for (const ListSlots::SortChoice& s : slots_->sort_choices) {
        ListRow row;
        row.cells.push_back(ListCell{s.caption.substr(0, 40)});
        captions.push_back(std::move(row));
    }
}

int SqlList::SortColumn() const {
    const int field = KtxSql1::SortField();
    if (slots_ == nullptr || field < 1 || field > static_cast<int>(slots_->select_fields.size()))
        return 0;
    const std::string& name = slots_->select_fields[static_cast<std::size_t>(field - 1)].field;
    for (const ListSlots::QueueField& q : slots_->queue_fields) {
        if (q.column > 0 && cb::NameEquals(q.field, name)) return q.column;
    }
    return 0;
}

std::string SqlList::SortField(int choice) const {
    if (choice < 1 || choice > static_cast<int>(slots_->sort_choices.size())) return {};
    return slots_->sort_choices[static_cast<std::size_t>(choice - 1)].field;
}

int SqlList::TakeListFieldEvent(int field, int event) {
    if (field == 0 || field != ListControl()) return kLevelBenign;
    const int rv = TakeFieldEvent(field, event);
    SetSortColor();
    return rv;
}

int SqlList::CallUpdate(int request) {
    if (slots_ == nullptr || !slots_->update_form) return KtxSql1::CallUpdate(request);
    // 1. The form, with the request.
    GlobalRequest = request;
    slots_->update_form();
    // 2. A completed change: the same rows again from the table, the changed row still
    //    highlighted by its key (ResetQueue keeps it, wherever its new values put it).
    Window* w = ListWindow();
    if (request == ChangeRecord && GlobalResponse == RequestCompleted && w != nullptr) {
        SetRows(w->RowCount(ListControl()));
        ResetQueue();
    }
    // 3. After insert and delete the kit refreshes itself.
    return GlobalResponse;
}

int SqlList::Refused() {
    GlobalResponse = RequestCancelled;
    return kLevelNotify;
}

int SqlList::Insert() {
    return InsertGuard() ? KtxSql1::Insert() : Refused();
}
int SqlList::Change() {
    return ChangeGuard() ? KtxSql1::Change() : Refused();
}
int SqlList::Delete() {
    return DeleteGuard() ? KtxSql1::Delete() : Refused();
}

void SqlList::UpdateQueue(ListRow& row) {
    RowFlags(row);
    KtxSql1::UpdateQueue(row);
}

int SqlList::FetchQueue(int row) {
    const int fetched = KtxSql1::FetchQueue(row);
    if (fetched != 0) RowFetched(row);
    return fetched;
}

void SqlList::BrowseRecordsFound() {
    KtxSql1::BrowseRecordsFound();
    RecordsFound(true);
}

void SqlList::BrowseNoRecordsFound() {
    KtxSql1::BrowseNoRecordsFound();
    RecordsFound(false);
}

}  // namespace cb::templates
