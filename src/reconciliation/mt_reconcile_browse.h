// MT_ReconcileBrowse: the reconciliation workspace of the bank account in the CAC3 buffer for
// the current period; opened by MT_Reconcile on its thread.
#pragma once

void MT_ReconcileBrowse();
