// The splash window. It belongs to no template: a module window (ModuleWindow) with only the
// opening every window of the module makes (name on the error handler, request, toolbar,
// cleared request globals, translator), then the window opened and shut to user input.
#include "frame/ca_logo.h"

#include "common/templates/module_window.h"
#include "platform/bruma/globals.h"
#include "platform/runtime/window_bindings.h"

namespace {

using namespace cb::bruma;

class LogoWindow : public cb::templates::ModuleWindow {
  public:
    LogoWindow() : ModuleWindow("CA_Logo", "telbu$telbu068", "P1$WINDOW") {}

    int Init() override {
        if (const int rv = Begin(1); rv != 0) return rv;
        if (const int rv = OpenWindow(cb::WindowBindings{}); rv != 0) return rv;
        ShutToInput();
        SetAlerts();
        return kLevelBenign;
    }

  private:
    // The window takes no mouse or keyboard input: every control is disabled, so a display
    // refuses any action on them. Only the close event ends it, the way the host ends it.
    void ShutToInput() {
        const int count = static_cast<int>(window()->State().controls.size());
        for (int n = 1; n <= count; ++n) window()->Disable(n);
    }
};

}  // namespace

void CA_Logo() {
    LogoWindow window;
    window.Procedure();
}
