// BatchRunWindow: the two batch processes, one ProcessWindow member family. The window, its
// range checks, its counts and its run are the same; posting adds the batch drop list and the
// closing-rate test, and each names its routine and its result box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/templates/process_window.h"
#include "platform/db/period_routines.h"
#include "platform/runtime/date_time.h"

namespace cb::approval {

class BatchRunWindow : public templates::ProcessWindow {
  public:
    // `posting`: the batch post (with its batch list and closing-rate test), else the unpost.
    BatchRunWindow(std::string procedure, std::string module, bool posting);

  protected:
    void BindLocals(cb::WindowBindings& bindings) override;
    void SetUp() override;
    std::optional<int> Before(int field) override;

  private:
    // The current period's row into QYP; false when it has none.
    bool ReadPeriod() const;
    // A date field accepted by the user: outside the period it is set back to the bound.
    int TakeDate(int field);
    // OK: the checks, the counts, the routine, the box. A refusal keeps the window open.
    int Ok();
    std::optional<int> Refusal();
    // The ranges as the routines take them, after the login (and the batch).
    std::string Ranges() const;
    std::optional<std::int64_t> Count(db::BatchSelection selection) const;

    bool posting_;
    Date from_date_, to_date_;
    std::string from_type_, to_type_, from_entity_, to_entity_, from_no_, to_no_, batch_;
    ListQueue from_types_, to_types_, from_entities_, to_entities_, batches_;
    std::vector<std::string> batch_ids_;
};

}  // namespace cb::approval
