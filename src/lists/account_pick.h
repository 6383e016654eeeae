// The ledger-account pick lists: MT_ListCOAID2 (disbursement, check, advance-settlement and
// system-generated voucher lines), MT_ListCOAID3 (cash and bank receipt lines, over the view
// VCARECEIPT_COA) and MM_ListCOAID (the master-data forms). Called with GlobalRequest 4;
// completed leaves the chosen account in GLC7 (vCAR for MT_ListCOAID3).
#pragma once

#include <cstdint>

// `cash_accounts` 0 leaves out the accounts of cash and bank accounts.
void MT_ListCOAID2(std::uint8_t cash_accounts);
void MT_ListCOAID3();
// `kind`: the CashAccountKind of the cash-account form, or 0 for the contra-list form.
void MM_ListCOAID(std::int16_t kind);
