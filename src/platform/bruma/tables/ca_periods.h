// What the period processes keep: the beginning balance of each cash account per period and
// entity, and the work table the exception log is read back through.
#pragma once

#include "platform/bruma/table.h"

// The balance of a cash account at the start of a period in one entity: in the account's own
// currency and in both reporting currencies. The balance transfer writes the rows of the next
// period from the ending of the period before; the cash book and the daily balances read them.
#define CB_COLUMNS_CABEGINBALANCE(COLUMN, KEY)                     \
    COLUMN(COAID, Long, 0) /* CACASHACCOUNTS */                    \
    COLUMN(PeriodID, Long, 0)                                      \
    COLUMN(EntityID, CString, 10)                                  \
    COLUMN(Beginning, Decimal, 0)  /* in the account's currency */ \
    COLUMN(Beginning1, Decimal, 0) /* in reporting currency 1 */   \
    COLUMN(Beginning2, Decimal, 0) /* in reporting currency 2 */   \
    KEY(KEY1, Primary, COAID, PeriodID, EntityID)                  \
    KEY(PERIOD_, Dup, PeriodID)
CB_DECLARE_TABLE(CABEGINBALANCE, CABB, CB_COLUMNS_CABEGINBALANCE)
