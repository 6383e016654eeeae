// MT_ChangeRemark: a new header remark for the voucher in the thread's CATRHDR buffer. The
// voucher lists open it from Hdr Remarks; a posted or void voucher keeps its remark.
#pragma once

void MT_ChangeRemark();
