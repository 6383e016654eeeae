// The steps every window of the module shares: the opening of set-up, the window opened from
// its description, the rights on each event, and shut-down. Each template calls these at its
// own step numbers; nothing here depends on what a template or member states.
#include "common/templates/module_window.h"

#include "common/library.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/translator.h"
#include "platform/runtime/event.h"

namespace cb::templates {

using namespace cb::bruma;

ErrorClass& HandlerInForce() {
    ErrorClass* errors = frame::ErrorsInForce();
    return errors != nullptr ? *errors : LibraryErrors();
}

ModuleWindow::ModuleWindow(std::string procedure, std::string module, std::string label)
    : WindowManager(std::move(procedure)), module_(std::move(module)), label_(std::move(label)) {}

ModuleWindow::~ModuleWindow() = default;

void ModuleWindow::Procedure() {
    GlobalResponse = Run();
}

int ModuleWindow::Control(const std::string& name) const {
    return window() != nullptr && !name.empty() ? window()->Number(name) : 0;
}

int ModuleWindow::Begin(std::optional<int> first_field) {
    // 1.-2. The name on the handler's stack, the request.
    HandlerInForce().SetProcedureName(procedure());
    Request = GlobalRequest;
    // 3. Without the Access right the box is shown, the answer is cancelled and the window
    //    never opens.
    if (RightsSlot) {
        rights_.emplace(*RightsSlot);
        if (rights_->Admit(Request) == WindowRights::Admission::Refused) return kLevelCancel;
    }
    // 4. The framework's set-up; a failure is returned unchanged.
    if (const int rv = WindowManager::Init(); rv != 0) return rv;
    // 5.
    if (first_field) FirstField = *first_field;
    VCRRequest = &::VCRRequest;
    Errors = &HandlerInForce();
    // 6. Toolbar; the request globals are cleared while the window is open, so a window it
    //    opens starts from a cleared request; the translator.
    AddItem(toolbar_);
    GlobalRequest = 0;
    GlobalResponse = 0;
    if (TranslatorClass* translator = frame::Translator()) AddItem(*translator);
    return kLevelBenign;
}

int ModuleWindow::OpenWindow(const cb::WindowBindings& bindings) {
    return WindowManager::Open(module_, label_, bindings);
}

void ModuleWindow::OpenTables(const std::vector<RelationManager*>& tables) {
    for (RelationManager* table : tables) table->OpenTable();
    FilesOpened = true;
}

void ModuleWindow::CloseTables(const std::vector<RelationManager*>& tables) {
    if (!FilesOpened) return;
    for (RelationManager* table : tables) table->CloseTable();
}

void ModuleWindow::ApplyRights() {
    if (rights_) rights_->ApplyRights(*window());
}

int ModuleWindow::Kill() {
    if (const int rv = WindowManager::Kill(); rv != 0) return rv;
    Closing();
    HandlerInForce().SetProcedureName();
    return kLevelBenign;
}

void ModuleWindow::SetAlerts() {
    WindowManager::SetAlerts();
    if (rights_ && window() != nullptr) WindowRights::SetAlerts(*window());
}

int ModuleWindow::TakeEvent() {
    if (!rights_ || window() == nullptr) return WindowManager::TakeEvent();
    if (rights_->DropEvent(*window())) return kLevelNotify;
    const int rv = WindowManager::TakeEvent();
    rights_->ApplyRights(*window());
    return rv;
}

int ModuleWindow::TakeWindowEvent() {
    const int rv = WindowManager::TakeWindowEvent();
    if (Event() == kEventGainFocus && rights_) rights_->TakeWindowEvent(*window());
    return rv;
}

}  // namespace cb::templates
