// The database routines of the cash and bank book and the cash reports:
//
//   QYApproval_PK(approval set, total in currency 1)  the PK of the set's detail row in force
//       for that total (its AmountFrom..AmountTo range holds it, AmountTo 0 meaning no upper
//       bound; of several, the one starting highest); 0 when none. Also a server function,
//       so SQL may call it inside its statements on both engines.
//   CA_DailyCash(from date, to date, from code, to code, login)  the login's rows of
//       CA_DAILYCASH replaced: per cash and bank account whose code lies in the range, its
//       balance before the from date, its movements from the from date to the to date and its
//       balance after the to date, each in the account's currency. No from date is the first
//       movement; no to date the last. The codes "0" and "zzzz" together stand for every
//       account; other codes compare byte by byte, an empty one leaving its end open.
#pragma once

namespace cb::db {

// Registers the routines and the server function (once; later calls do nothing).
void RegisterBookRoutines();

}  // namespace cb::db
