// The customer pick lists of voucher lines, checks, single-entry receive-checks vouchers and
// surety bonds, and the dispatcher the line forms call. Each list is opened with GlobalRequest
// 4 and answers completed with the chosen customer in ARC7 (and its joined rows), cancelled
// otherwise. The caller seeds ARC7:CustID; lists 1, 2 and 4 read the line's account
// CAT2:COAID and its entity GLC7:EntityID once, when they open.
//   1 MT_ListCustomer:  the GL group's deferred-payment account is the line's account
//   2 MT_ListCustomer2: the GL group's receivable account is the line's account
//   3 MT_ListCustomer3: every customer not blocked for receivables
//   4 MT_ListCustomer4: the GL group's advance account is the line's account
// Every list leaves out blocked customers, and with ZUV_Customer_UserLimited 1 customers whose
// GL group has no entity of the login.
#pragma once

void MT_ListCustomer();
void MT_ListCustomer2();
void MT_ListCustomer3();
void MT_ListCustomer4();

// Opens the list the line's contra list (CAT2:ListID) and the voucher's kind (CAT4:DocType)
// call for: posting to receivables gives list 2, or on check vouchers (kinds 5 to 8) list 1
// when the receivables setup sends check lines to the deferred-payment account; posting to
// receivable advances gives list 4; any other list 3. When no list opens (the contra list or
// the setup row cannot be read) GlobalResponse is cancelled.
void MT_CHOOSECUSTOMER();
