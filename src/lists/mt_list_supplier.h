// The supplier pick lists of voucher lines and checks, and the dispatcher the line forms
// call. Each list is opened with GlobalRequest 4 and answers completed with the chosen
// supplier in APS4 (and its joined rows), cancelled otherwise. The caller seeds APS4:SuppID;
// lists 1, 2 and 4 read the line's account CAT2:COAID and its entity GLC7:EntityID once, when
// they open.
//   1 MT_ListSupplier:  the GL group's deferred-payment account is the line's account
//   2 MT_ListSupplier2: the GL group's payable account is the line's account
//   3 MT_ListSupplier3: every supplier not blocked for payables
//   4 MT_ListSupplier4: the GL group's advance account is the line's account
// Every list leaves out blocked suppliers, keeps to the thread's supplier-group range
// (Glo:FromSuppGroup..Glo:ToSuppGroup, both included; a range never loaded is 0..0, group 0
// alone), and with ZUV_Supplier_UserLimited 1 to suppliers whose GL group has an entity of
// the login.
#pragma once

#include <cstdint>
#include <string>

void MT_ListSupplier();
void MT_ListSupplier2();
void MT_ListSupplier3();
void MT_ListSupplier4();

// Opens the list the line's contra list (CAT2:ListID) and the voucher's kind (CAT4:DocType)
// call for: posting to payables gives list 2, or on check vouchers (kinds 5 to 8) list 1 when
// the payables setup sends check lines to the deferred-payment account; posting to payable
// advances gives list 4; any other list 3. When no list opens (the contra list or the setup
// row cannot be read) GlobalResponse is cancelled.
void MT_CHOOSESUPPLIER();

namespace cb::lists {

// The supplier-group range as the lists apply it, for a form that checks a typed supplier by
// the same bounds: whether a supplier of group A `group` is offered.
bool InSupplierGroupRange(std::int64_t group);
// The same bounds as the lists' filter text: " and APS4."GroupA_ID" >= <from> and ... <= <to>".
std::string SupplierGroupRangeFilter();

}  // namespace cb::lists
