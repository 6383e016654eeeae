// The database's routines of the show-all chooser of a line's cost-centre split. The chooser
// works on a copy of the split (QYTEMPCCID, one work row per cost centre of one group of one
// line, keyed by the line and the module) and only its OK changes the split itself.
#pragma once

namespace cb::db {

// Registers with the routine registry (once; later calls do nothing):
//   QY_InsCCIDTemp(site, voucher, line, module, group)
//       the work rows of the line and group made again: one per open cost centre of the
//       group, and one per cost centre of the line's split in that group (a closed one too,
//       so the chooser's OK cannot drop a stored row unseen); those of the split selected,
//       with its percentage and amounts. Work rows of the line's other groups stay.
//   QY_ProrateCCID(site, voucher, line, module, group, rate period)
//       the selected work rows get equal percentages adding up to 100 and equal amounts
//       adding up exactly to the line's Amount (what does not divide evenly goes to the last
//       row), Amount1 and Amount2 by GETCONVCURR from the line's currency into the reporting
//       currencies at the rate period; the other work rows are left as they are.
//   QY_CopyCCID(site, voucher, line, module, group)
//       the line's CATRCCDTL rows of the group replaced by the selected work rows (Pct_ 1,
//       AmountCA the percentage's share of the line's AmountCA).
// Each runs in one transaction and refuses (error 90 with the reason) when the line is not
// there, rather than leave half a change.
void RegisterCostCentreRoutines();

}  // namespace cb::db
