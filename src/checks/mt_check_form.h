// MT_CheckForm: the form of one check row (CACHECKDTL) of a voucher line, a member of the
// record-form template. MT_Check opens it with GlobalRequest 1, 2, 3 (6 views) and the
// voucher in CATRHDR, the line in CATRDTL and, but for an insert, the row in CACHECKDTL. A
// receive-checks voucher ("5") takes a new number typed, an issue-checks voucher ("8") too;
// deposits ("6") and clearings or cancellations ("7") take an open check from MT_ListCheck.
// The form has no rights of its own: MT_Check tests its own before each call.
#pragma once

void MT_CheckForm();
