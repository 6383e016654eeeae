// The registry of the voucher header forms: one table of the process, filled as the forms
// register themselves.
#include "common/header_forms.h"

#include <map>
#include <mutex>

namespace cb {

namespace {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

using FormMap = std::map<std::string, HeaderFormProcedure, std::less<>>;

FormMap& Forms() {
    static FormMap forms;
    return forms;
}

FormMap& LineForms() {
    static FormMap forms;
    return forms;
}

FormMap& ListWindows() {
    static FormMap windows;
    return windows;
}

void Register(FormMap& forms, std::string_view name, HeaderFormProcedure procedure) {
    std::lock_guard<std::mutex> guard(Lock());
    if (procedure)
        forms[std::string(name)] = std::move(procedure);
    else if (auto it = forms.find(name); it != forms.end())
        forms.erase(it);
}

HeaderFormProcedure Find(const FormMap& forms, std::string_view name) {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = forms.find(name);
    return it == forms.end() ? HeaderFormProcedure{} : it->second;
}

}  // namespace

void RegisterHeaderForm(std::string_view name, HeaderFormProcedure procedure) {
    Register(Forms(), name, std::move(procedure));
}

HeaderFormProcedure HeaderForm(std::string_view name) {
    return Find(Forms(), name);
}

void RegisterLineForm(std::string_view name, HeaderFormProcedure procedure) {
    Register(LineForms(), name, std::move(procedure));
}

HeaderFormProcedure LineForm(std::string_view name) {
    return Find(LineForms(), name);
}

void RegisterListWindow(std::string_view name, HeaderFormProcedure procedure) {
    Register(ListWindows(), name, std::move(procedure));
}

HeaderFormProcedure ListWindow(std::string_view name) {
    return Find(ListWindows(), name);
}

}  // namespace cb
