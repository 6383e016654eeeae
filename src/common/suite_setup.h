// What the module reads of the suite's setup row (QYSETUP ID 1), for every window that needs it.
#pragma once

#include <optional>

namespace cb {

// nullopt when the row is missing, else whether its Column_5, read as a number, is 2 (the
// variant with the single-entry receipt of checks).
std::optional<bool> SingleEntryVariant();

}  // namespace cb
