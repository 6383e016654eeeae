// The splash window. It belongs to no template: a window manager of its own with the set-up
// every window of the module makes (name on the error handler, request, toolbar, cleared
// request globals, translator), then the window opened and shut to user input.
#include "frame/ca_logo.h"

#include "common/templates/sql_list_window.h"  // HandlerInForce
#include "frame/library.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/toolbar.h"
#include "platform/bruma/translator.h"
#include "platform/bruma/window_manager.h"

namespace {

using namespace cb::bruma;
using cb::templates::HandlerInForce;

constexpr const char* kProcedure = "CA_Logo";

class LogoWindow : public WindowManager {
public:
    LogoWindow() : WindowManager(kProcedure) {}

    int Init() override {
        HandlerInForce().SetProcedureName(kProcedure);
        Request = GlobalRequest;
        if (const int rv = WindowManager::Init(); rv != 0) return rv;
        FirstField = 1;
        VCRRequest = &::VCRRequest;
        Errors = &HandlerInForce();
        AddItem(toolbar_);
        GlobalRequest = 0;
        GlobalResponse = 0;
        if (TranslatorClass* translator = cb::frame::Translator()) AddItem(*translator);
        if (const int rv = Open("telbu$telbu068", "P1$WINDOW", bindings_); rv != 0) return rv;
        ShutToInput();
        SetAlerts();
        return kLevelBenign;
    }

    int Kill() override {
        if (const int rv = WindowManager::Kill(); rv != 0) return rv;
        HandlerInForce().SetProcedureName();
        return kLevelBenign;
    }

private:
    // The window takes no mouse or keyboard input: every control is disabled, so a display
    // refuses any action on them. Only the close event ends it, the way the host ends it.
    void ShutToInput() {
        const int count = static_cast<int>(window()->State().controls.size());
        for (int n = 1; n <= count; ++n) window()->Disable(n);
    }

    ToolbarClass toolbar_;
    cb::WindowBindings bindings_;
};

}  // namespace

void CA_Logo() {
    LogoWindow window;
    GlobalResponse = window.Run();
}
