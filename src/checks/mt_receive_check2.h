// MT_ReceiveCheck2: the list of receive-checks vouchers (document kind "5") in single-entry
// mode, a member of the voucher list template without the Ccy and Amount columns. Its header
// form MT_ReceiveCheck2Form, a member of the voucher header form template without the line
// list, keeps one customer per voucher (in the header's remark field) and up to ten fixed
// contra lines made from the user's defaults GLO:LISTID1..10; each line is opened in the
// compact line form MT_Detail4, the checks hang on line 1.
#pragma once

void MT_ReceiveCheck2();
void MT_ReceiveCheck2Form();

namespace cb {
// Puts MT_ReceiveCheck2Form into the header-form registry (the program does it once at start).
void RegisterReceiveCheck2Form();
}  // namespace cb
