// MT_ChangeNo: another number for the voucher in the thread's CATRHDR buffer. The voucher
// lists open it from Change No; it tests the voucher's state and the caller's right itself,
// since it is exported and may be called from elsewhere.
#pragma once

void MT_ChangeNo();
