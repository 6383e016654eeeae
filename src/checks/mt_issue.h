// MT_Issue: the list of issue-checks vouchers (document kind "8"), a member of the voucher list
// template. Opened from the host's menu entry "Issue Checks"; its header form is MT_IssueForm,
// found through the header-form registry (common/header_forms.h).
#pragma once

void MT_Issue();
