// MT_ClearIssue: the list of the vouchers that clear or cancel issued checks (document kind
// "7"), a member of the voucher list template; its header form MT_ClearIssueForm, a member of
// the voucher header form template, enters a voucher's lines in the line form MT_Detail1(0)
// and each line's checks through MT_Check, where the " Clear" tick makes a row a clearing or a
// cancellation. No window here inserts such a voucher: the check-processing wizards make
// them, and the list changes, approves, posts and voids them. Opened from the host's menu
// entry "Clear/Cancel Issued Checks".
#pragma once

void MT_ClearIssue();
void MT_ClearIssueForm();

namespace cb {
// Puts MT_ClearIssueForm into the header-form registry (the program does it once at start).
void RegisterClearIssueWindows();
}  // namespace cb
