// The browser display's wire format: an open window as JSON for the client to draw, and what
// the client sends back turned into the runtime's UserAction. docs/browser.md lists the
// fields. Reading an action checks its shape only; whether the window can take it is the
// runtime's decision, as with the headless display.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/display.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window_state.h"

namespace cb::json_state {

// A window's description and live properties: every control with its list columns and rows.
// An image control that shows a PDF gets the address the display serves it at
// (PdfAddress); the file's path on this machine never leaves the process.
nlohmann::json WindowJson(const WindowState& window);

nlohmann::json MessageJson(const MessageRequest& request);

// True when an image control shows a PDF (its image names a .pdf file).
bool ShowsPdf(const ControlState& control);
// "/api/pdf/<window>/<control>?r=<revision>": the revision makes a new report a new address.
std::string PdfAddress(const WindowState& window, int control);

// The action the client sent ({"kind": "press", "control": 3}), nullopt with the reason in
// `error` when it is not a well-formed action.
std::optional<UserAction> ParseAction(const nlohmann::json& body, std::string* error);

}  // namespace cb::json_state
