// The bank date and the reconciled flag of a bank voucher (CATRHDR BankDate, Reconciled) are
// the bank reconciliation's: a bank header form shows them and never writes them, and what it
// decides from them it reads from the stored row, never from the buffer or the window, which
// may hold what the form read long before.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/runtime/date_time.h"

namespace cb::vouchers {

struct Reconciliation {
    std::int16_t reconciled = 0;  // 1 = reconciled with the bank statement
    Date bank_date;               // null until the reconciliation sets it
    // Reconciled, or at least dated by the bank: either is enough to hold the voucher.
    bool Begun() const { return reconciled == 1 || !bank_date.IsNull(); }
};

// The stored voucher's two fields; a voucher not stored has neither. nullopt when the query
// failed (its message was shown in an untitled box).
std::optional<Reconciliation> StoredReconciliation(std::string_view site, std::int32_t sys);

// The unapprove guard of the bank header forms, on the voucher in the CATRHDR buffer's key:
// false, after the box "Cannot unapprove !|This transaction has been reconciled", when the
// stored voucher is reconciled or has a bank date; false also when that cannot be read (a
// failed check refuses). The buffer's own two fields are not looked at.
bool MayUnapproveBankVoucher();

// The two fields of the CATRHDR buffer as a new bank voucher starts: neither is set.
void ClearReconciliation();

}  // namespace cb::vouchers
