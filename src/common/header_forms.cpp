// The registry of the voucher header forms: one table of the process, filled as the forms
// register themselves.
#include "common/header_forms.h"

#include <map>
#include <mutex>

namespace cb {

namespace {

// The mutex and the tables are created on first use, so a form can register while other static
// objects are still being set up. One mutex guards all four tables.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}

using FormMap = std::map<std::string, HeaderFormProcedure, std::less<>>;

// The transparent comparison of the map type lets a name be looked up as a string view without
// building a string.
FormMap& Forms() {
    static FormMap forms;
    return forms;
}

using LineFormMap = std::map<std::string, LineFormProcedure, std::less<>>;

LineFormMap& LineForms() {
    static LineFormMap forms;
    return forms;
}

using CurrencyLineFormMap = std::map<std::string, CurrencyLineFormProcedure, std::less<>>;

CurrencyLineFormMap& CurrencyLineForms() {
    static CurrencyLineFormMap forms;
    return forms;
}

// Has the same type as the header form table but is kept apart, so one name can stand in both.
FormMap& ListWindows() {
    static FormMap windows;
    return windows;
}

// A second registration under a name replaces the first, and an empty procedure removes the name;
// removing an unknown name does nothing.
template <class Map, class Procedure>
void Register(Map& forms, std::string_view name, Procedure procedure) {
    std::lock_guard<std::mutex> guard(Lock());
    if (procedure)
        forms[std::string(name)] = std::move(procedure);
    else if (auto it = forms.find(name); it != forms.end())
        forms.erase(it);
}

// Returns a copy, and the lock is released before the caller runs it, so a running form may itself
// register or look up others. An unknown name gives an empty procedure, which the caller must test
// for before calling.
template <class Map>
typename Map::mapped_type Find(const Map& forms, std::string_view name) {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = forms.find(name);
    return it == forms.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

void RegisterHeaderForm(std::string_view name, HeaderFormProcedure procedure) {
    Register(Forms(), name, std::move(procedure));
}

HeaderFormProcedure HeaderForm(std::string_view name) {
    return Find(Forms(), name);
}

void RegisterLineForm(std::string_view name, LineFormProcedure procedure) {
    Register(LineForms(), name, std::move(procedure));
}

LineFormProcedure LineForm(std::string_view name) {
    return Find(LineForms(), name);
}

void RegisterCurrencyLineForm(std::string_view name, CurrencyLineFormProcedure procedure) {
    Register(CurrencyLineForms(), name, std::move(procedure));
}

CurrencyLineFormProcedure CurrencyLineForm(std::string_view name) {
    return Find(CurrencyLineForms(), name);
}

void RegisterListWindow(std::string_view name, HeaderFormProcedure procedure) {
    Register(ListWindows(), name, std::move(procedure));
}

HeaderFormProcedure ListWindow(std::string_view name) {
    return Find(ListWindows(), name);
}

}  // namespace cb
