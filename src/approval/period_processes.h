// The period processes of the menu: MP_PeriodClose and MP_PeriodReopen move the module's
// status of the current period (CAStatus) through their database routines, MP_TransferBalance
// carries the cash accounts' balances forward from the current period up to the period of
// today. Each runs once per opening and closes after its box.
#pragma once

void MP_PeriodClose();
void MP_PeriodReopen();
void MP_TransferBalance();
