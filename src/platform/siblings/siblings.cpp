// The recording stand-ins of the sibling libraries' INIT and KILL. The record is process-wide
// and locked, since the host may start the libraries from any thread.
#include "platform/siblings/siblings.h"

#include <mutex>

#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"

namespace cb::siblings {
namespace {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

std::vector<SiblingCall>& Calls() {
    static std::vector<SiblingCall> calls;
    return calls;
}

void Record(const char* entry, const bruma::ErrorClass* errors = nullptr,
            const bruma::IniClass* settings = nullptr, std::string partner = "") {
    std::lock_guard<std::mutex> guard(Lock());
    Calls().push_back({entry, errors, settings, std::move(partner)});
}
void Customer(const char* entry) { Record(entry, nullptr, nullptr, ARC7.CustID.str()); }
void Supplier(const char* entry) { Record(entry, nullptr, nullptr, APS4.SuppID.str()); }

}  // namespace

std::vector<SiblingCall> SiblingCalls() {
    std::lock_guard<std::mutex> guard(Lock());
    return Calls();
}

void ClearSiblingCalls() {
    std::lock_guard<std::mutex> guard(Lock());
    Calls().clear();
}

void Bruma::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) { Record("BRUMA:INIT", errors, settings); }
void Bruma::Kill() { Record("BRUMA:KILL"); }
void Fandu::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) { Record("FANDU:INIT", errors, settings); }
void Fandu::Kill() { Record("FANDU:KILL"); }
void Morka::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) { Record("MORKA:INIT", errors, settings); }
void Morka::Kill() { Record("MORKA:KILL"); }
void Sipre::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) { Record("SIPRE:INIT", errors, settings); }
void Sipre::Kill() { Record("SIPRE:KILL"); }
void Sipre::TCUSTSTATEMENT() { Customer("SIPRE:TCUSTSTATEMENT"); }
void Sipre::TARADVANCE() { Customer("SIPRE:TARADVANCE"); }
void Sipre::TAR_OUTSTANDING() { Customer("SIPRE:TAR_OUTSTANDING"); }
void Sipre::TM_SOHISTORY() { Customer("SIPRE:TM_SOHISTORY"); }
void Sipre::TM_SOOUTSTANDING() { Customer("SIPRE:TM_SOOUTSTANDING"); }
void Morka::TAP_OUTSTANDING() { Supplier("MORKA:TAP_OUTSTANDING"); }
void Morka::TSUPPSTATEMENT() { Supplier("MORKA:TSUPPSTATEMENT"); }
void Morka::TAPADVANCE() { Supplier("MORKA:TAPADVANCE"); }
void Morka::TM_POHISTORY() { Supplier("MORKA:TM_POHISTORY"); }
void Morka::TM_POOUTSTANDING() { Supplier("MORKA:TM_POOUTSTANDING"); }

}  // namespace cb::siblings
