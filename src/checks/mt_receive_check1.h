// MT_ReceiveCheck1: the list of receive-checks vouchers (document kind "5") in standard mode,
// a member of the voucher list template; its header form MT_ReceiveCheck1Form, a member of the
// voucher header form template, enters a voucher's lines in the line form MT_Detail1(0) and
// each line's checks through MT_Check. Opened from the host's menu entry "Receive Checks".
#pragma once

void MT_ReceiveCheck1();
void MT_ReceiveCheck1Form();

namespace cb {
// Puts MT_ReceiveCheck1Form into the header-form registry (the program does it once at start).
void RegisterReceiveCheckForm();
}  // namespace cb
