// A minimal window procedure for tests of the runtime itself: runs a window's accept loop,
// hands each event to the test's handler and notes it as "Accepted ?OK", "OpenWindow", ...
// so a test can compare the order in which events arrived.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/window.h"

namespace cb::test {

std::string EventName(int event);

// Runs `w` until it closes. `handle` sees every event, with w.Event() and w.Field() set.
std::vector<std::string> RunLoop(Window& w, const std::function<void(Window&)>& handle = {});

// "Accepted ?OK" for the current event of `w`.
std::string CurrentEventText(const Window& w);

}  // namespace cb::test
