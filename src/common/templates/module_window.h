// ModuleWindow: what every window of the module does around its template's own steps, written
// once: the opening of set-up (the procedure name on the error handler, the request, the
// Access right, the framework's set-up, the toolbar, the request globals cleared while the
// window is open, the translator), the window opened from its description, the rights on
// every event and focus gain, and shut-down with the name taken off again. The four window
// templates and the splash window are built on it; a template adds only its own steps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/rights.h"
#include "platform/bruma/error_class.h"
#include "platform/bruma/toolbar.h"
#include "platform/bruma/window_manager.h"
#include "platform/runtime/window_bindings.h"

namespace cb::templates {

// The error handler in force (the library's own until the host gives its own).
bruma::ErrorClass& HandlerInForce();

class ModuleWindow : public bruma::WindowManager {
  public:
    // `procedure` names the window; `module` and `label` are its window description.
    ModuleWindow(std::string procedure, std::string module, std::string label);
    ~ModuleWindow() override;

    // The procedure body's end: GlobalResponse := Run() (set-up, the loop, shut-down).
    void Procedure();

    // The framework's shut-down, then the template's Closing (only once: a second call does
    // nothing and gives the framework's 5), then the name off the handler's stack.
    int Kill() override;
    // With a rights slot: the rights editor's key alerted after the framework's alerts.
    void SetAlerts() override;
    // With a rights slot: the rights editor key, an Accepted event of a disabled control
    // dropped (5), else the framework's handling followed by ApplyRights.
    int TakeEvent() override;
    // With a rights slot: the rights fetched again on every focus gain.
    int TakeWindowEvent() override;

    const std::optional<WindowRights>& Rights() const { return rights_; }

  protected:
    // The window's rights (docs/access.md); unset: the window is not protected.
    std::optional<RightsDecl> RightsSlot;

    // The member's own locals, bound when the window opens.
    virtual void BindLocals(cb::WindowBindings& /*bindings*/) {}
    // The template's part of Kill: what its set-up opened, closed.
    virtual void Closing() {}

    // The opening of set-up, in this order: the name on the handler's stack, Request from
    // GlobalRequest, the Access right (refused: 4, the window never opens), the framework's
    // Init (a failure is returned unchanged), FirstField (when given), VCRRequest and Errors,
    // the toolbar, GlobalRequest and GlobalResponse cleared, the translator. 0: go on.
    int Begin(std::optional<int> first_field);
    // The window from its description, with the template's and the member's bindings.
    int OpenWindow(const cb::WindowBindings& bindings);
    // The template's tables opened in order, and FilesOpened set: Kill closes only what
    // set-up opened.
    void OpenTables(const std::vector<bruma::RelationManager*>& tables);
    // The same tables closed again, in the same order, when set-up had opened them.
    void CloseTables(const std::vector<bruma::RelationManager*>& tables);
    // With a rights slot: the rights applied to the open window.
    void ApplyRights();
    // The number of control `name` in the open window; 0 when absent or not yet open.
    int Control(const std::string& name) const;
    bruma::ToolbarClass& Toolbar() { return toolbar_; }
    // The rights in force once set-up began (nullptr before, or without a rights slot), for a
    // template that adds its own rules to them.
    WindowRights* RightsInForce() { return rights_ ? &*rights_ : nullptr; }

  private:
    std::string module_;
    std::string label_;
    bruma::ToolbarClass toolbar_;
    std::optional<WindowRights> rights_;
};

}  // namespace cb::templates
