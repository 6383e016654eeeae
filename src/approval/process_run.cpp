/*
 * Runs one query through the carrier and returns its integer slot, or nothing when the run fails;
 * also shows the stop-icon refusal box.
 */
#include "approval/process_run.h"

#include "platform/bruma/carrier.h"

namespace cb::approval {

using namespace cb::bruma;

std::optional<std::int64_t> RunNumber(const std::string& sql) {
    SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
    if (view.Run(sql, SqlReaction::FileError) != 0) return std::nullopt;
    view.Next();
    return DUM.IntSlot;
}

void Failed(std::string_view text) {
    cb::Message(text, "Failed", cb::Icon::Stop);
}

}  // namespace cb::approval
