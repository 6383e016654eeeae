// Filling a drop list from its table and writing a chosen row's fields into their targets.
#include "platform/bruma/file_drop.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/bruma/table_decl.h"
#include "platform/bruma/window_manager_detail.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

// Order of two field values as the database orders a key: texts without case and trailing
// blanks, everything else by its number.
int CompareForOrder(const Value& a, const Value& b) {
    // The number comparison serves only when at least one side is not text, so a text paired with
    // a number is compared by its numeric value.
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta && tb) {
        std::string x = ClipCopy(*ta), y = ClipCopy(*tb);
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values, which letters beyond ASCII can give.
        for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = ToReal(a), y = ToReal(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Equality by text form, so a number and a text match when they read alike. Unlike CompareForOrder
// it respects case: "ab" and "AB" are different values here.
bool SameValue(const Value& a, const Value& b) {
    return Clip(ToText(a)) == Clip(ToText(b));
}

}  // namespace

// Only addresses are kept, so the queue, the managers and the use variable must outlive this
// object. The window must already be open: without it the control stays 0, no rows are attached
// and TakeEvent ignores every event.
void FileDropClass::Init(cb::ControlId control, cb::Variable* use, RelationManager& relate,
                         cb::ListQueue& queue, WindowManager& owner) {
    owner_ = &owner;
    relate_ = &relate;
    queue_ = &queue;
    use_ = use;
    cb::Window* w = owner.window();
    control_ = w != nullptr ? control.Resolve(w->State()) : 0;
    if (w != nullptr && control_ != 0) w->SetRows(control_, queue_);
}

// One key is kept, a later call replacing it. Without a key ResetQueue reads in primary key order.
void FileDropClass::AddSortOrder(const Key& key) {
    key_ = key;
}

// Calls add up, and empty parts are dropped: "A, ,B" appends A and B.
void FileDropClass::AppendOrder(std::string fields) {
    std::stringstream in(fields);
    std::string one;
    while (std::getline(in, one, ',')) {
        if (const std::string_view name = Trim(one); !name.empty())
            append_order_.emplace_back(name);
    }
}

// A failed parse leaves filter_ empty but keeps filter_text_, which is how ResetQueue tells an
// unreadable filter from no filter at all.
void FileDropClass::SetFilter(std::string expression) {
    filter_text_ = std::move(expression);
    filter_error_.clear();
    filter_ = Expression::Parse(filter_text_, &filter_error_);
    if (!filter_) Report("The filter \"" + filter_text_ + "\" cannot be read: " + filter_error_);
}

// Linking names pair with the key's columns by position. Relations are read in the order added, so
// a later one can link through a field of a table joined before it.
void FileDropClass::AddRelation(FileManager& file, const Key& key, std::string linking) {
    std::vector<std::string> names;
    std::stringstream in(linking);
    std::string one;
    while (std::getline(in, one, ',')) {
        if (const std::string_view name = Trim(one); !name.empty()) names.emplace_back(name);
    }
    relations_.push_back(Relation{&file, key, std::move(names)});
}

// The variable is held by address and read again at every fill, so it must live as long as the
// drop.
void FileDropClass::AddRange(std::string field, cb::Variable& limit) {
    ranges_.push_back(Range{std::move(field), {}, &limit});
}

void FileDropClass::AddRange(std::string field, std::string limit) {
    ranges_.push_back(Range{std::move(field), std::move(limit), nullptr});
}

bool FileDropClass::ReadRelations() {
    for (const Relation& r : relations_) {
        const TableDecl& decl = r.file->decl();
        const std::vector<int>& columns = r.key.decl().columns;
        for (std::size_t i = 0; i < columns.size() && i < r.linking.size(); ++i) {
            Value v;
            if (!GetField(r.linking[i], v)) {
                Report("The field " + r.linking[i] + " is not known.");
                return false;
            }
            // GetByKey takes its key values from the joined table's own buffer, so the linking
            // values have to be written there first.
            SetField(decl.prefix + ":" + decl.column(columns[i]).name, v);
        }
        if (r.file->GetByKey(r.key) != 0) return false;
    }
    return true;
}

// Every range must hold; with none declared each row passes.
bool FileDropClass::InRange() {
    for (const Range& r : ranges_) {
        const cb::Variable* limit =
            r.limit != nullptr ? r.limit : cb::ResolveVariable(r.limit_name);
        Value v;
        if (limit == nullptr || !GetField(r.field, v)) {
            Report("The range " + r.field + " = " + r.limit_name + " cannot be read.");
            return false;
        }
        if (!SameValue(v, limit->Get())) return false;
    }
    return true;
}

void FileDropClass::AddField(std::string field) {
    fields_.push_back(std::move(field));
}

// Declare update fields before the first fill: each stored row holds one value per entry of
// updates_, matched by position.
void FileDropClass::AddUpdateField(std::string source, std::string target) {
    updates_.push_back(UpdateField{std::move(source), std::move(target), nullptr});
}

void FileDropClass::AddUpdateField(std::string source, cb::Variable& target) {
    updates_.push_back(UpdateField{std::move(source), {}, &target});
}

cb::Variable* FileDropClass::Target(const UpdateField& u) const {
    return u.target != nullptr ? u.target : cb::ResolveVariable(u.target_name);
}

cb::Variable* FileDropClass::Use() const {
    if (use_ != nullptr) return use_;
    cb::Window* w = owner_ != nullptr ? owner_->window() : nullptr;
    return w != nullptr ? w->UseVariable(control_) : nullptr;
}

// Only the first problem is shown during this object's life, since nothing clears reported_. An
// unknown field met on 500 rows thus gives one message, not 500.
void FileDropClass::Report(const std::string& detail) {
    if (reported_) return;
    reported_ = true;
    ErrorClass& errors =
        owner_ != nullptr && owner_->Errors != nullptr ? *owner_->Errors : LibraryErrors();
    errors.ThrowFile(kMsgReadFailed, relate_ != nullptr ? relate_->file().decl().name : "", detail);
}

void FileDropClass::ResetQueue() {
    // Set before anything can fail, so a fill that shows nothing is not repeated on every
    // redisplay.
    filled_ = true;
    if (queue_ == nullptr || relate_ == nullptr) return;
    queue_->clear();
    sources_.clear();
    FileManager& file = relate_->file();
    const TableDecl& decl = file.decl();
    // A filter that does not parse shows nothing: showing every row would offer what the
    // filter was there to keep out.
    if (!filter_text_.empty() && !filter_) return;

    struct Fetched {
        cb::ListRow row;
        std::vector<Value> sources;
        std::vector<Value> order;
    };
    std::vector<Fetched> fetched;
    std::vector<int> key_columns;
    if (key_) key_columns = key_->decl().columns;
    auto field = [&](const std::string& name) {
        Value v;
        if (!GetField(name, v)) Report("The field " + name + " is not known.");
        return v;
    };

    // GetNext and the joins load rows into the same buffers the form edits, so their contents are
    // copied before reading starts.
    const std::vector<db::SqlValue> saved = ReadColumns(decl, decl.buffer());
    std::vector<std::vector<db::SqlValue>> saved_joined;
    for (const Relation& r : relations_)
        saved_joined.push_back(ReadColumns(r.file->decl(), r.file->decl().buffer()));
    int rv = 0;
    if (key_) {
        rv = file.SetAtStart(*key_);
    } else {
        const KeyDecl* primary = decl.PrimaryKey();
        // The pointer difference is the primary key's index in decl.keys; a table without one uses
        // index 0.
        rv = detail::SetAtStartOfKey(
            file, primary != nullptr ? static_cast<int>(primary - decl.keys.data()) : 0);
    }
    cb::Window* w = owner_ != nullptr ? owner_->window() : nullptr;
    while (rv == 0 && file.GetNext() == 0) {
        // Joins come first because ranges and the filter may name fields of the joined rows.
        if (!ReadRelations() || !InRange()) continue;
        if (filter_) {
            std::string error;
            const std::optional<bool> pass = filter_->Test({}, &error);
            // An empty result means the test could not be evaluated, which is different from
            // false: the row is left out either way, but only this case is reported.
            if (!pass) {
                Report("The filter \"" + filter_text_ + "\" cannot be evaluated: " + error);
                continue;
            }
            if (!*pass) continue;
        }
        Fetched f;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const Value v = field(fields_[i]);
            // Window columns count from 1, so fields_[0] takes the picture of column 1.
            const std::string picture =
                w != nullptr ? w->ColumnPicture(control_, static_cast<int>(i + 1)) : "";
            f.row.cells.push_back(cb::ListCell{picture.empty() ? ClipCopy(ToText(v))
                                                               : cb::FormatPicture(v, picture)});
        }
        for (const UpdateField& u : updates_) f.sources.push_back(field(u.source));
        if (!append_order_.empty()) {
            // Key values go ahead of the appended fields, so the sort keeps the key's order and
            // the appended fields decide only between rows equal on the key.
            for (int column : key_columns) {
                const FieldDecl& fd =
                    decl.fields[static_cast<std::size_t>(decl.column(column).fields.front())];
                f.order.push_back(fd.get(decl.buffer()));
            }
            for (const std::string& name : append_order_) f.order.push_back(field(name));
        }
        fetched.push_back(std::move(f));
    }
    WriteColumns(decl, decl.buffer(), saved);
    for (std::size_t i = 0; i < relations_.size(); ++i)
        WriteColumns(relations_[i].file->decl(), relations_[i].file->decl().buffer(),
                     saved_joined[i]);

    if (!append_order_.empty()) {
        // For two rows with key 3 and descriptions "beta" and "Alpha", the key compares as 0 and
        // the description then puts "Alpha" first. Rows equal on everything stay in the order
        // read.
        std::stable_sort(fetched.begin(), fetched.end(), [](const Fetched& a, const Fetched& b) {
            for (std::size_t i = 0; i < a.order.size() && i < b.order.size(); ++i) {
                const int c = CompareForOrder(a.order[i], b.order[i]);
                if (c != 0) return c < 0;
            }
            return false;
        });
    }
    // Both lists grow together, so queue row r and sources_[r] always describe the same table row.
    for (Fetched& f : fetched) {
        queue_->push_back(std::move(f.row));
        sources_.push_back(std::move(f.sources));
    }
}

void FileDropClass::WriteTargets(int row) {
    // Rows count from 1; 0 or a number past the end writes nothing.
    if (row < 1 || row > static_cast<int>(sources_.size())) return;
    const std::vector<Value>& values = sources_[static_cast<std::size_t>(row - 1)];
    for (std::size_t i = 0; i < updates_.size() && i < values.size(); ++i)
        if (cb::Variable* target = Target(updates_[i])) target->Set(values[i]);
    // The targets are often shown on the same window (the form's own field).
    if (cb::Window* w = owner_ != nullptr ? owner_->window() : nullptr) w->Display(0);
}

// The row whose sources hold the targets' values becomes the drop's value.
void FileDropClass::ShowCurrentChoice() {
    cb::Variable* use = Use();
    // Without update fields there is nothing to compare, and the first row would match every time.
    if (use == nullptr || updates_.empty()) return;
    for (std::size_t r = 0; r < sources_.size(); ++r) {
        bool same = true;
        for (std::size_t i = 0; i < updates_.size() && same; ++i) {
            const cb::Variable* target = Target(updates_[i]);
            // A target that cannot be resolved matches no row.
            same = target != nullptr && SameValue(sources_[r][i], target->Get());
        }
        if (same) {
            // The first match wins when several rows hold the same sources. If none matches, the
            // use variable keeps its value.
            use->Set((*queue_)[r].Value());
            return;
        }
    }
}

int FileDropClass::TakeEvent() {
    if (owner_ == nullptr || control_ == 0 || owner_->Field() != control_) return 0;
    const int event = owner_->Event();
    // Both events write the targets, so accepting the control without a new selection writes the
    // selected row again.
    if (event != kEventNewSelection && event != kEventAccepted) return 0;
    if (cb::Window* w = owner_->window()) WriteTargets(w->Selected(control_));
    return 0;
}

void FileDropClass::Reset(int force) {
    // Later redisplays only look for the matching row. A changed range limit or table row
    // therefore appears after a forced reset or a direct ResetQueue.
    if (!filled_ || force != 0) ResetQueue();
    ShowCurrentChoice();
}

}  // namespace cb::bruma
