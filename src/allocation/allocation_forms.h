// The allocation forms: one allocation of the voucher line in the thread's CATRDTL buffer (under
// the voucher in CATRHDR) to one invoice schedule, added, changed or deleted with the request in
// GlobalRequest; GlobalResponse answers. `unallocated` is what the line leaves unallocated (its
// amount less the sum of its allocations) as the caller computed it.
#pragma once

#include "platform/runtime/decimal.h"

// The dispatcher every caller goes through: the form with principal and interest when the
// suite setup's Column_5 is "1", else the plain form. A setup row that cannot be read refuses
// with a message (cancelled).
void MT_CHOOSEALLOCATION(cb::Decimal unallocated);
void MT_Allocation1Form(cb::Decimal unallocated);
void MT_Allocation2Form(cb::Decimal unallocated);
