#include "host/host_errors.h"

#include <iostream>

namespace cb::host {

void HostErrors::Show(int message_number, const std::string& text) {
    std::string procedure = GetProcedureName();
    std::cerr << (procedure.empty() ? std::string("cashbank") : procedure) << ": error "
              << message_number << ": " << text << '\n';
    ErrorClass::Show(message_number, text);
}

HostErrors& TheHostErrors() {
    // Never destroyed: file managers of threads still ending may report through it.
    static HostErrors* errors = [] {
        auto* e = new HostErrors;
        e->Init();  // each thread keeps its own stack of procedure names
        return e;
    }();
    return *errors;
}

}  // namespace cb::host
