// What the period and batch processes share around one run: a count or flag read through the
// carrier, whose failure shows the driver's message and ends the run (a check that cannot be
// made never counts as passed), and the box a run ends with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/message.h"

namespace cb::approval {

// One number through the carrier; nullopt after the "File Error" box when the query failed.
std::optional<std::int64_t> RunNumber(const std::string& sql);

// The refusal of a run: the box titled "Failed" with the stop icon.
void Failed(std::string_view text);

}  // namespace cb::approval
