// The cash-flow summary of the current period (MR_CashFlow) and the cash reports of a day or
// a range of dates over all or some cash and bank accounts (MR_CashReport, the menu of the
// four report windows MR_DailyCash, MR_DateRangeCash, MR_DailyCashSpec and
// MR_DateRangeCashSpec); each is opened by the host's menu or by MR_CashReport.
#pragma once

void MR_CashFlow();
void MR_CashReport();
void MR_DailyCash();
void MR_DateRangeCash();
void MR_DailyCashSpec();
void MR_DateRangeCashSpec();
