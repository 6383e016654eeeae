// What the period processes keep (the beginning balance of each cash account per period and
// entity) and the work table the exception log is read back through, with its session counter.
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

// The module's exception-log entries of one reading, copied by QY_InsertTempExceptionLog under
// the session it draws and removed when the reading ends. Sys is the entry's own number.
#define CB_COLUMNS_QYTEMPEXCEPTIONLOG(COLUMN, KEY) \
    COLUMN(SessionID, Long, 0)                     \
    COLUMN(Sys, Long, 0)                           \
    COLUMN(EventDate_DATE, Date, 0)                \
    COLUMN(EventDate_TIME, Time, 0)                \
    COLUMN(EventStatus, Short, 0)                  \
    COLUMN(EventStr, CString, 255)                 \
    COLUMN(Menu, CString, 25)                      \
    COLUMN(Submenu, CString, 25)                   \
    COLUMN(UserID, CString, 15)                    \
    KEY(PK, Primary, SessionID, Sys)
CB_DECLARE_TABLE(QYTEMPEXCEPTIONLOG, QYE2, CB_COLUMNS_QYTEMPEXCEPTIONLOG)

// The last session drawn for each work table ("QYTEMPEXCEPTIONLOG"): a session is never given
// twice, also when the one before it found no rows.
#define CB_COLUMNS_QYTEMPSESSION(COLUMN, KEY) \
    COLUMN(WorkTable, CString, 30)            \
    COLUMN(LastSession, Long, 0)              \
    KEY(KEY1, Primary, WorkTable)
CB_DECLARE_TABLE(QYTEMPSESSION, QYTS, CB_COLUMNS_QYTEMPSESSION)
