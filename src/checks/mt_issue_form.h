// MT_IssueForm: the header form of an issue-checks voucher (document kind "8"), a member of the
// voucher header form template. Opened by the issue-checks list through the header-form
// registry with the request in GlobalRequest and the voucher in the CATRHDR buffer; its lines
// are entered in the disbursement line form MT_Detail1 and each line's checks through MT_Check.
#pragma once

void MT_IssueForm();

namespace cb {
// Puts MT_IssueForm into the header-form registry (the program does it once at start).
void RegisterIssueCheckForm();
}  // namespace cb
