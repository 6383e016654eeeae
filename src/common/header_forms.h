// The voucher header forms, found by name. A voucher list calls its kind's header form
// (MT_CashInForm for cash receipts) with the request in GlobalRequest and the voucher in the
// thread's CATRHDR buffer, and reads only GlobalResponse afterwards. Each form registers
// itself here under its procedure name, so a list does not depend on the form's code and
// runs, with a clear message, before its form exists.
//
// The line forms (MT_Detail2 for receipt lines, MT_Detail1 for the disbursement and check
// lines) are found the same way by the header forms: the request in GlobalRequest, the line in
// the thread's CATRDTL buffer, the header in CATRHDR; only GlobalResponse is read afterwards.
// A line form is called with the header form's argument: the disbursement flag, 1 from the
// cash and bank disbursement and issue-check forms, 0 from the others (MT_Detail2 ignores it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cb {

using HeaderFormProcedure = std::function<void()>;

// Registers (or, with an empty procedure, removes) the form under its name.
void RegisterHeaderForm(std::string_view name, HeaderFormProcedure procedure);
// The form of that name; empty when none is registered.
HeaderFormProcedure HeaderForm(std::string_view name);

// The line forms, by their procedure names, as the header forms above.
using LineFormProcedure = std::function<void(int disbursement_flag)>;
void RegisterLineForm(std::string_view name, LineFormProcedure procedure);
LineFormProcedure LineForm(std::string_view name);
// The line forms called with a currency in place of the flag (MT_Detail3, the settlement
// lines: the currency of the advance's cash account), by name as above.
using CurrencyLineFormProcedure = std::function<void(const std::string& currency)>;
void RegisterCurrencyLineForm(std::string_view name, CurrencyLineFormProcedure procedure);
CurrencyLineFormProcedure CurrencyLineForm(std::string_view name);

// The windows a voucher list opens that belong to another part of the module (the surety
// bond windows MP_BondBankIn and MP_VoidBondBankIn of the bank receipt list), by name; a
// list leaves the button disabled while none is registered.
void RegisterListWindow(std::string_view name, HeaderFormProcedure procedure);
HeaderFormProcedure ListWindow(std::string_view name);

}  // namespace cb
