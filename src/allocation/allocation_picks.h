// The invoice pick lists of payment allocation and their choosers. A chooser works out, from
// the voucher line in the thread's CATRDTL buffer, the entity of the line's account and the
// sign of its amount, and opens the customer or the supplier list of the line's partner; a
// completed choice leaves the whole schedule row in the VINVOICETOPAY buffer. The caller sets
// GlobalRequest to 4 and reads GlobalResponse.
#pragma once

#include <string>

// The plain lists: schedules of the line's partner, currency and entity with something open,
// of the line amount's sign (0 zero: any, 1 negative, 2 positive), within the kind's date keys.
void MT_CHOOSETYPEALLOCATION1();
void MT_AllocationCustomer1(const std::string& entity, int sign);
void MT_AllocationSupplier1(const std::string& entity, int sign);

// The principal-and-interest lists: no sign, the due date limited by the kind's key alone.
void MT_CHOOSETYPEALLOCATION2();
void MT_AllocationCustomer2(const std::string& entity);
void MT_AllocationSupplier2(const std::string& entity);
