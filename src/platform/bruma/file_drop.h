// A drop list filled from a table: the rows of one table (in the order of a key, with more
// fields appended to the order, through a filter) shown by some of their fields; choosing a
// row writes its source fields into their targets (a record field of the form, a global). On
// every redisplay the drop shows the row whose sources equal the targets' values, so a form
// opened on a stored row shows its choice. Filling reads the table through its file manager
// and leaves that thread's record buffer as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/bruma/expression.h"
#include "platform/bruma/file_manager.h"
#include "platform/bruma/window_manager.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/control.h"

namespace cb::bruma {

class FileDropClass : public WindowComponent {
  public:
    // `control`: the drop list (by number or name) of the owner's open window; `use`: its use
    // variable (nullptr = the one the window bound); `queue`: the rows it shows, filled here.
    void Init(cb::ControlId control, cb::Variable* use, RelationManager& relate,
              cb::ListQueue& queue, WindowManager& owner);
    void AddSortOrder(const Key& key);
    // Fields ("QYXT:Description", several separated by commas) ordering rows that the key
    // leaves equal.
    void AppendOrder(std::string fields);
    // Only rows for which the expression (expression.h) is true are shown. A filter that
    // cannot be read, or a row it cannot be evaluated for, shows nothing for it and is
    // reported once through the owner's error handler.
    void SetFilter(std::string expression);
    // A table joined to each row: its row whose `key` equals the row's `linking` fields
    // ("CATU:TrType"; several separated by commas for a key of several columns) is read into
    // its buffer, so the filter, the shown fields and the updates can name its fields. A row
    // without its joined row is not shown. The buffers are put back after the fill.
    void AddRelation(FileManager& file, const Key& key, std::string linking);
    // Only rows whose `field` equals the limit's value when the drop fills (a variable, or a
    // name the variable resolver knows: "GLC:COAID", "GLO:CURRENTSITEID").
    void AddRange(std::string field, cb::Variable& limit);
    void AddRange(std::string field, std::string limit);
    void AddField(std::string field);  // a shown column, in column order
    // On a choice the row's `source` field is written into `target` (a name the variable
    // resolver knows, or the variable itself).
    void AddUpdateField(std::string source, std::string target);
    void AddUpdateField(std::string source, cb::Variable& target);
    // Fills the queue again from the table.
    virtual void ResetQueue();

    // WindowComponent
    int TakeEvent() override;
    void Reset(int force) override;

    const std::string& filter_error() const { return filter_error_; }

  private:
    struct UpdateField {
        std::string source;
        std::string target_name;
        cb::Variable* target = nullptr;
    };
    struct Relation {
        FileManager* file;
        Key key;
        std::vector<std::string> linking;
    };
    struct Range {
        std::string field;
        std::string limit_name;
        cb::Variable* limit = nullptr;
    };
    // The joined rows of the row in the buffer read; false when one is missing.
    bool ReadRelations();
    bool InRange();
    cb::Variable* Target(const UpdateField& u) const;
    cb::Variable* Use() const;
    void WriteTargets(int row);
    void ShowCurrentChoice();
    void Report(const std::string& detail);

    WindowManager* owner_ = nullptr;
    RelationManager* relate_ = nullptr;
    cb::ListQueue* queue_ = nullptr;
    cb::Variable* use_ = nullptr;
    int control_ = 0;
    std::optional<Key> key_;
    std::vector<std::string> append_order_;
    std::optional<Expression> filter_;
    std::string filter_text_;
    std::string filter_error_;
    bool reported_ = false;
    std::vector<std::string> fields_;
    std::vector<UpdateField> updates_;
    std::vector<Relation> relations_;
    std::vector<Range> ranges_;
    std::vector<std::vector<Value>> sources_;  // per queue row, the update fields' values
    bool filled_ = false;
};

}  // namespace cb::bruma
