// Stand-ins for the life-cycle entry points of the libraries the module starts and stops
// beside itself: the data library (BRUMA:INIT, BRUMA:KILL), the general ledger (FANDU), the
// payables (MORKA) and the receivables (SIPRE), and of the partner windows of the last two.
// Each call is recorded, in order and with its arguments (a partner window: the partner its
// record buffer held), so the module's calls can be checked. A partner window then opens the
// window provided for its entry, if any: the windows are built above this layer (src/partners)
// and handed down through ProvideWindow, so every dependency keeps pointing down.
#pragma once

#include <string>
#include <vector>

namespace cb::bruma {
class ErrorClass;
class IniClass;
}  // namespace cb::bruma

namespace cb::siblings {

struct SiblingCall {
    std::string entry;                          // "BRUMA:INIT", "FANDU:KILL", ...
    const bruma::ErrorClass* errors = nullptr;  // INIT only; as passed (null stays null)
    const bruma::IniClass* settings = nullptr;  // INIT only; as passed
    std::string partner;  // a partner window: the customer or supplier its buffer held
};

// The calls since the process started or since the last ClearSiblingCalls (any thread).
std::vector<SiblingCall> SiblingCalls();
void ClearSiblingCalls();

// The window a partner entry ("SIPRE:TCUSTSTATEMENT", ...) opens from now on, process-wide;
// nullptr takes it back, so the entry only records again. Unknown entries are ignored.
using PartnerWindow = void (*)();
void ProvideWindow(const std::string& entry, PartnerWindow window);

namespace Bruma {
void Init(bruma::ErrorClass* errors, bruma::IniClass* settings);  // BRUMA:INIT
void Kill();                                                      // BRUMA:KILL
}  // namespace Bruma
namespace Fandu {
void Init(bruma::ErrorClass* errors, bruma::IniClass* settings);  // FANDU:INIT
void Kill();                                                      // FANDU:KILL
}  // namespace Fandu
namespace Morka {
void Init(bruma::ErrorClass* errors, bruma::IniClass* settings);  // MORKA:INIT
void Kill();                                                      // MORKA:KILL
// The payables windows the supplier pick lists open for the supplier in APS4.
void TAP_OUTSTANDING();
void TSUPPSTATEMENT();
void TAPADVANCE();
void TM_POHISTORY();
void TM_POOUTSTANDING();
}  // namespace Morka
namespace Sipre {
void Init(bruma::ErrorClass* errors, bruma::IniClass* settings);  // SIPRE:INIT
void Kill();                                                      // SIPRE:KILL
// The receivables windows the customer pick lists open for the customer in ARC7.
void TCUSTSTATEMENT();
void TARADVANCE();
void TAR_OUTSTANDING();
void TM_SOHISTORY();
void TM_SOOUTSTANDING();
}  // namespace Sipre

}  // namespace cb::siblings
