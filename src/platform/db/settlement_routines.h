// The database routines of the advance write-off (its work table WRITEOFFCAADVTOPROCESS):
//
//   CAAdvWO_to_Process(session, threshold, entity, period): adds the session's rows, one per
//   advance of the entity dated up to the period's end whose remainder (amount less settled,
//   at four decimals) is not 0 and smaller than the threshold in size, with Selected 0; the
//   number of rows added. A threshold not above 0 is refused.
//   CA_FixAdvanceDiscrepancy(session, threshold, contra list, entity, period, login): for each
//   selected row of the session whose advance still qualifies, a numbered settlement of the
//   remainder on the contra list's account (a settlement type of the entity in the advance's
//   currency, dated the period's end), with its approval rows; the number of settlements
//   made. The remainder is booked in the reporting currencies at the period's closing rates
//   (ClosingRateID, the voucher's rate period), as a line form derives a line's amounts. All
//   of them or none: the call is one transaction. A threshold not above 0, a list that does
//   not exist, a period without a closing rate or a closing rate period without the rates
//   needed is refused.
#pragma once

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterSettlementRoutines();

}  // namespace cb::db
