// The browser display's wire format: an open window as JSON for the client to draw, and what
// the client sends back turned into the runtime's UserAction. docs/browser.md lists the
// fields. Reading an action checks its shape only; whether the window can take it is the
// runtime's decision, as with the headless display.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/display.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window_state.h"

namespace cb::json_state {

// The text to show for a text of the program in the user's language (empty: as it is).
using Translate = std::function<std::string(std::string_view)>;

// A window's description and live properties: every control with its list columns and rows.
// An image control that shows a PDF gets the address the display serves it at
// (PdfAddress); the file's path on this machine never leaves the process.
// With `translate`, the texts the window shows of its own are shown by it: the title,
// captions, prompts, tips, status texts, why a typed value was refused, column and group
// headings and the items of drop lists and combos. A list's rows and every value are data and stay
// as they are; a drop list item's value stays the text the window code knows.
nlohmann::json WindowJson(const WindowState& window, const Translate& translate = {});
// Its parts: the window's own fields (all but "controls"), and one control's. A control's
// part changes only when WindowState::ControlRevision of it moves (or the translation).
nlohmann::json WindowHeadJson(const WindowState& window, const Translate& translate = {});
nlohmann::json ControlJson(const WindowState& window, const ControlState& control,
                           const Translate& translate = {});

// A box: its title and text by `translate` when given (a popup menu comes translated).
nlohmann::json MessageJson(const MessageRequest& request, const Translate& translate = {});

// True when an image control shows a PDF (its image names a .pdf file).
bool ShowsPdf(const ControlState& control);
// "/api/pdf/<window>/<control>?r=<revision>": the control's revision, which every image set
// moves, makes a new report a new address.
std::string PdfAddress(const WindowState& window, int control);

// The action the client sent ({"kind": "press", "control": 3}), nullopt with the reason in
// `error` when it is not a well-formed action.
std::optional<UserAction> ParseAction(const nlohmann::json& body, std::string* error);

}  // namespace cb::json_state
