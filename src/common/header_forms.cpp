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

std::map<std::string, HeaderFormProcedure, std::less<>>& Forms() {
    static std::map<std::string, HeaderFormProcedure, std::less<>> forms;
    return forms;
}

}  // namespace

void RegisterHeaderForm(std::string_view name, HeaderFormProcedure procedure) {
    std::lock_guard<std::mutex> guard(Lock());
    if (procedure) Forms()[std::string(name)] = std::move(procedure);
    else if (auto it = Forms().find(name); it != Forms().end()) Forms().erase(it);
}

HeaderFormProcedure HeaderForm(std::string_view name) {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = Forms().find(name);
    return it == Forms().end() ? HeaderFormProcedure{} : it->second;
}

}  // namespace cb
