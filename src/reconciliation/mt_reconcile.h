// MT_Reconcile: the bank accounts of the module (cash accounts of kind 2), from which
// "Reconciliation" opens the workspace of the highlighted one; opened by the host's menu.
#pragma once

void MT_Reconcile();
