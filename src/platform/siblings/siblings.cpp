// The recording stand-ins of the sibling libraries' INIT and KILL. The record is process-wide
// and locked, since the host may start the libraries from any thread.
#include "platform/siblings/siblings.h"

#include <mutex>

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
            const bruma::IniClass* settings = nullptr) {
    std::lock_guard<std::mutex> guard(Lock());
    Calls().push_back({entry, errors, settings});
}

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

}  // namespace cb::siblings
