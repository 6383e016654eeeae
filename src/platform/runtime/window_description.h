// Window descriptions: what a window looks like before any code touches it. One file per
// source module, resources/windows/<module>.json ("telbu$telbu025.json"), holds the module's
// windows by label; each window lists its controls in order, and a control's number is its
// position in that order (first 1). There are no coordinates: the display lays controls out
// from their order and parents. docs/windows.md describes the file format.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/control.h"

namespace cb {

struct FontSpec {
    std::string name;  // "MS Sans Serif"
    int size = 0;      // points; 0 = the display's default
    int weight = 0;    // 400 normal, 700 bold; 0 = default
};

// The control numbers of a window's names, in the name rule's order (SameControlName): a name
// is found by a binary search, not compared with each control in turn. Window code asks
// controls by name on every event (the buttons, the list, the rights), so this is kept with the
// description and shared by every window opened from it.
class ControlNames {
  public:
    explicit ControlNames(const std::vector<ControlState>& controls);
    int Find(std::string_view name) const;  // 0 when none
    std::size_t ControlCount() const { return controls_; }

  private:
    std::vector<std::pair<std::string, int>> sorted_;  // names without "?", folded, in order
    std::size_t controls_ = 0;
};

struct WindowDescription {
    std::string module;  // "telbu$telbu025"
    std::string label;   // "P1$BROWSEWINDOW"
    std::string title;
    std::string icon;
    FontSpec font;
    int width = 0;  // size hints in dialog units; 0 = from the layout
    int height = 0;
    std::vector<ControlState> controls;         // numbered 1..n, parents resolved to numbers
    std::shared_ptr<const ControlNames> names;  // of `controls`, made when it was read

    // Control number of a name ("?CAB:BankID", the "?" optional, any case); 0 when none.
    int Number(std::string_view name) const;
};

struct ModuleDescription {
    std::string module;
    std::vector<WindowDescription> windows;
    // The window of a label (any case); "" = the module's first window. nullptr when none.
    const WindowDescription* Find(std::string_view label) const;
};

// Reads a module's description from JSON text. nullopt when the text is not a valid
// description; `error` then names the window and control at fault.
std::optional<ModuleDescription> ParseWindowModule(std::string_view json,
                                                   std::string* error = nullptr);

// The description of a module from the windows folder. It is kept while the file is
// unchanged (the same description for every opening), and read again once the file changed:
// a description edited on disk shows at the next opening. Module names may name a subfolder
// ("test/accept_form"), never a path outside the folder.
std::shared_ptr<const ModuleDescription> LoadWindowModule(std::string_view module,
                                                          std::string* error = nullptr);

// The windows folder: $CB_WINDOWS_DIR when set, else the source tree's resources/windows.
std::string WindowsDirectory();
void SetWindowsDirectory(std::string directory);  // tests and the installed program

// Shared name rule of descriptions and windows: case-insensitive, the leading "?" optional.
bool SameControlName(std::string_view a, std::string_view b);

}  // namespace cb
