// The two lists the workspace and the unmatch window share: the bank transactions (over
// CA_BANKBALANCE, in date order) and the bank statement lines (over CA_BANKSTATEMENT, in the
// order they were entered), each with its "M" column showing the tick icon for any match state
// but open.
#pragma once

#include "common/templates/sql_list.h"

namespace cb::reconciliation {

inline constexpr int kTickIcon = 1;  // "~YES3.ICO" in both lists' icon lists

// The bank transactions' list slots on `control`; column 7 is the bank date.
templates::ListSlots BankTransactionSlots(const char* control);
// The statement lines' list slots ("SQL3") on `control`.
templates::ListSlots StatementLineSlots(const char* control);

class BankTransactionRows : public templates::SqlList {
  protected:
    void RowFlags(ListRow& row) override;
    void FillQueueField(ListRow& row, int column) override;
};

class StatementLineRows : public templates::SqlList {
  protected:
    void RowFlags(ListRow& row) override;
    void FillQueueField(ListRow& row, int column) override;
};

}  // namespace cb::reconciliation
