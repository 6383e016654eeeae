// The recording stand-ins of the sibling libraries' INIT and KILL and of their partner
// windows. The record and the provided windows are process-wide and locked, since the host
// may start the libraries and open windows from any thread; a window runs outside the lock.
#include "platform/siblings/siblings.h"

#include <map>
#include <mutex>

#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"

namespace cb::siblings {
namespace {

// One mutex guards both the call record and the window table. As a function-local static it is
// built on first use, even when two threads arrive together.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}

// Returns a reference, so the caller must hold Lock() for as long as it uses the vector.
std::vector<SiblingCall>& Calls() {
    static std::vector<SiblingCall> calls;
    return calls;
}

// The two pointers are stored as passed and not owned; KILL leaves them null, so only the entry
// name tells it from an INIT given nulls.
void Record(const char* entry, const bruma::ErrorClass* errors = nullptr,
            const bruma::IniClass* settings = nullptr, std::string partner = "") {
    std::lock_guard<std::mutex> guard(Lock());
    Calls().push_back({entry, errors, settings, std::move(partner)});
}
// The keys are the full set of partner entries; a null value means that the entry records and
// opens nothing.
std::map<std::string, PartnerWindow>& Provided() {
    static std::map<std::string, PartnerWindow> windows = {
        {"SIPRE:TCUSTSTATEMENT", nullptr},   {"SIPRE:TARADVANCE", nullptr},
        {"SIPRE:TAR_OUTSTANDING", nullptr},  {"SIPRE:TM_SOHISTORY", nullptr},
        {"SIPRE:TM_SOOUTSTANDING", nullptr}, {"MORKA:TAP_OUTSTANDING", nullptr},
        {"MORKA:TSUPPSTATEMENT", nullptr},   {"MORKA:TAPADVANCE", nullptr},
        {"MORKA:TM_POHISTORY", nullptr},     {"MORKA:TM_POOUTSTANDING", nullptr}};
    return windows;
}

// Records the call, then opens the window provided for the entry.
void Partner(const char* entry, std::string partner) {
    PartnerWindow window = nullptr;
    {
        // The call is recorded and the pointer copied under one lock; a window replaced after this
        // block still opens this once.
        std::lock_guard<std::mutex> guard(Lock());
        Calls().push_back({entry, nullptr, nullptr, std::move(partner)});
        window = Provided()[entry];
    }
    // Lock() is not recursive: a window that itself calls a partner entry or SiblingCalls would
    // deadlock if the lock were still held.
    if (window != nullptr) window();
}
// The customer is copied out of ARC7 before the window runs, so what the window does to the buffer
// cannot alter the record.
void Customer(const char* entry) {
    Partner(entry, ARC7.CustID.str());
}
void Supplier(const char* entry) {
    Partner(entry, APS4.SuppID.str());
}

}  // namespace

// Returns a copy made under the lock, so later calls do not change it.
std::vector<SiblingCall> SiblingCalls() {
    std::lock_guard<std::mutex> guard(Lock());
    return Calls();
}

// Provided windows stay in place.
void ClearSiblingCalls() {
    std::lock_guard<std::mutex> guard(Lock());
    Calls().clear();
}

void ProvideWindow(const std::string& entry, PartnerWindow window) {
    std::lock_guard<std::mutex> guard(Lock());
    // find, not [], keeps an unknown name from adding a key.
    auto it = Provided().find(entry);
    if (it != Provided().end()) it->second = window;
}

void Bruma::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) {
    Record("BRUMA:INIT", errors, settings);
}
void Bruma::Kill() {
    Record("BRUMA:KILL");
}
void Fandu::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) {
    Record("FANDU:INIT", errors, settings);
}
void Fandu::Kill() {
    Record("FANDU:KILL");
}
void Morka::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) {
    Record("MORKA:INIT", errors, settings);
}
void Morka::Kill() {
    Record("MORKA:KILL");
}
void Sipre::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) {
    Record("SIPRE:INIT", errors, settings);
}
void Sipre::Kill() {
    Record("SIPRE:KILL");
}
// The text must equal its key in Provided() exactly: a misspelt one would be recorded, but no
// window could have been provided for it.
void Sipre::TCUSTSTATEMENT() {
    Customer("SIPRE:TCUSTSTATEMENT");
}
void Sipre::TARADVANCE() {
    Customer("SIPRE:TARADVANCE");
}
void Sipre::TAR_OUTSTANDING() {
    Customer("SIPRE:TAR_OUTSTANDING");
}
void Sipre::TM_SOHISTORY() {
    Customer("SIPRE:TM_SOHISTORY");
}
void Sipre::TM_SOOUTSTANDING() {
    Customer("SIPRE:TM_SOOUTSTANDING");
}
void Morka::TAP_OUTSTANDING() {
    Supplier("MORKA:TAP_OUTSTANDING");
}
void Morka::TSUPPSTATEMENT() {
    Supplier("MORKA:TSUPPSTATEMENT");
}
void Morka::TAPADVANCE() {
    Supplier("MORKA:TAPADVANCE");
}
void Morka::TM_POHISTORY() {
    Supplier("MORKA:TM_POHISTORY");
}
void Morka::TM_POOUTSTANDING() {
    Supplier("MORKA:TM_POOUTSTANDING");
}

}  // namespace cb::siblings
