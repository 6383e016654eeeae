// The database routines of the surety bonds. Each runs in one transaction of the routine
// registry: it makes all its writes or none, and refuses (error 90 with the reason) rather
// than report a check it could not make as passed.
//
//   CA_BondCLRemainMaster(group, credit limit [, bond]) -> the credit limit less the group's
//       bonds not yet received (no BankReceiptNo), each Rate x RequiredAmount; the bond named
//       by the third argument, when given, is left out (a bond being changed).
//   CA_BondRefreshCL(group, rate period) -> CLRemain: CreditLimit := the group's collateral
//       not ignored, each converted into the group's currency (GETCONVCURR at the rate
//       period; a currency without a rate refuses the call), CLRemain := the credit limit
//       less the bonds as above; the two columns written, nothing else of the group.
//   CA_BondCreateBankOut(type, date, site, bond, rate period, login) -> the answer text: a
//       numbered bank disbursement (kind "4") of the type, dated, in the period of the date,
//       with one line per list of the bond's group for the bond's own percentages of its
//       required amount (surety bond, loan to value, margin deposit, provision, admin fee;
//       provision and admin fee not below the group's minimum values); the bond's SiteID,
//       CATRSys and BankDisbNo; a history row "Issued & Paid" (2, or 4 after a voided
//       earlier disbursement). A bond disbursed meanwhile, or not valid at the date, is
//       refused with an answer text and nothing written.
//   CA_BondCreateBankIn(type, date, site, bond, login): a numbered bank receipt (kind "3")
//       of the surety bond, loan to value and margin deposit parts; the bond's BankReceiptNo;
//       a history row "Cleared" (3, or 5 after a voided earlier receipt); the group's CLRemain
//       stored again. Refused (error 90) for a bond that does not qualify.
//   CA_BondVoidBankOut(bond, login), CA_BondVoidBankIn(bond, login) -> 1 when the voucher is
//       posted (nothing voided), 0 when voided (the bond's columns of that voucher cleared;
//       after a voided receipt the group's CLRemain stored again); a reconciled or bank-dated
//       voucher, an approved one or a bond in no state to void is refused with error 90.
#pragma once

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterBondRoutines();

}  // namespace cb::db
