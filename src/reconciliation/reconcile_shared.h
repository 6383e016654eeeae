// What the reconciliation windows share: the current period's first and last day, the refusal
// of a bank date outside it, the bank's beginning balance the workspace and the entry window
// hold for the process, and the writes of a bank date, which go through the database's
// CA_ReconcileBankDate so that a voucher and its bank movement change together.
#pragma once

#include <string>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

namespace cb::reconciliation {

// The current period (GLO:CURRENTPERIOD) as QYPERIOD holds it; `found` false when it is not.
struct Period {
    bool found = false;
    Date start, end;
};
Period CurrentPeriod();

// A date shown as the windows show dates (day-month-year with dashes).
std::string ShownDate(Date d);

// True (after the "Information" box) when the bank date lies outside the current period; a
// period that is not found tests nothing.
bool BankDateRefused(Date date);

// The bank's beginning balance of the account being reconciled, one for the process: the
// workspace loads it, the entry window edits it, every totals refresh reads it. Held as the
// amount's scaled digits, so a thread never reads half a value.
Decimal BankBalance();
void SetBankBalance(Decimal amount);
// The stored beginning balance of the account and period, 0 when none is stored; false (after
// the driver's message) when it cannot be read.
bool StoredBeginBalance(std::int32_t account, std::int32_t period, Decimal& amount);

// Who writes a bank date: the rules CA_ReconcileBankDate applies for each.
enum class BankDateWriter { Save = 1, EditDate = 2, VoucherForm = 3 };
// The voucher's bank date (none: removed) and its bank movement's, in one transaction of the
// database. False after the driver's message (titled `title`) when it was refused or failed:
// then neither was written.
bool WriteBankDate(const std::string& site, std::int32_t voucher, Date date, BankDateWriter writer,
                   const std::string& title);

}  // namespace cb::reconciliation
