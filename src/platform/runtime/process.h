// This process and the machine it runs on, for work rows and files that record which process
// owns them, so a later start can tell the leftovers of a process that is gone from the work
// of one still running.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

std::int64_t ProcessId();
// True only when no process of that number runs on this machine (a number <= 0 never runs).
// A process this one may not signal still counts as running.
bool ProcessGone(std::int64_t pid);
// The machine's host name ("" when it cannot be read).
std::string MachineName();

}  // namespace cb
