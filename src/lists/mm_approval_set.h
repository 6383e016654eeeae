// MM_ApprovalSet: the approval-set pick list. Select leaves the chosen row in the QYA buffer
// and answers completed; Exit answers cancelled when the list was opened to select.
#pragma once

void MM_ApprovalSet();
