// Check status: every check of one entity in one direction with its state, dates, amounts and
// outstanding total (MR_CheckStatus, opened by the host's menu), and the voucher rows through
// which one check went (MR_CheckStatusList, opened by its History button for the check in
// CAC2).
#pragma once

void MR_CheckStatus();
void MR_CheckStatusList();
