// MT_Posting: posts the voucher in the thread's CATRHDR buffer into the general-ledger batch
// the user chooses ("Determine G/L Batch ID"), through the database's CA_ManualPost. Opened
// by the Post button of the voucher lists, which refresh their row afterwards.
#pragma once

void MT_Posting();
