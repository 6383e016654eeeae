// The surety-bond windows: the bond groups with their collateral and dates, the bonds of a
// group with their history, and the bank movements of a bond (created and voided by the
// database). Every procedure runs on the caller's thread; the context comes in the thread's
// CABONDGROUP (CAG) and CABOND (CAO) buffers as each one says.
#pragma once

#include <string>

// The bond-group list of the menu; with GlobalRequest 4 its Select returns the group in CAG.
void MM_BondGroup();
// One group (GlobalRequest 1, 2, 3, 6); the group in CAG for change, delete and view.
void MM_BondGroupForm();
// The contra lists of one connection type (0 free, 3 surety bond), to select (request 4).
void MM_ListCALBondGroup(short connection_type);
// One collateral of the group in CAG (request 1, 2, 3, 6); the collateral in CAR.
void MM_BondCollateralForm();
// The start and due dates of the group in CAG, each change logged.
void MM_BondGroupChDate();
// The bonds of the group in CAG.
void MM_Bond();
// One bond of the group in CAG (request 1, 2, 3); the bond in CAO.
void MM_BondForm();
// The history of the bond in CAO.
void MM_BondHistory();

// The bank movements of a bond, opened from the bank voucher lists by name.
void MP_BondBankOut();
void MP_BondBankIn();
void MP_VoidBondBankOut();
void MP_VoidBondBankIn();
// Their pick lists: the date as the runtime's day number in decimal digits, or the mode "3"
// (bonds with a bank receipt) or "4" (without one).
void MP_ListBondToDisb(const std::string& date);
void MP_ListBondToReceipt(const std::string& date);
void MP_ListBondToVoid(const std::string& mode);

namespace cb {
// Registers the four movement windows with the voucher lists (RegisterListWindow).
void RegisterBondWindows();
}  // namespace cb
