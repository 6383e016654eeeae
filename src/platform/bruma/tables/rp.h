// Transaction types of the receivables and payables modules (RPTRTYPE) and of purchasing
// (PRTRTYPE); the module reads them, and a cash type's ID must not clash with them.
#pragma once

#include "platform/bruma/table.h"

// RP_: 1 receivable type, 0 payable type; Numbering "1" is numbered by hand.
#define CB_COLUMNS_RPTRTYPE(COLUMN, KEY)          \
    COLUMN(TrType, CString, 5)                    \
    COLUMN(Description, CString, 40)              \
    COLUMN(TransCode, Short, 0) /* QYTRANSCODE */ \
    COLUMN(RP_, Short, 0)                         \
    COLUMN(System_, Short, 0)                     \
    COLUMN(Numbering, Text, 1)                    \
    KEY(PK, Primary, TrType)
CB_DECLARE_TABLE(RPTRTYPE, RPT1, CB_COLUMNS_RPTRTYPE)

#define CB_COLUMNS_PRTRTYPE(COLUMN, KEY) \
    COLUMN(TrType, CString, 5)           \
    COLUMN(Description, CString, 40)     \
    KEY(KEY1, Primary, TrType)
CB_DECLARE_TABLE(PRTRTYPE, PRT1, CB_COLUMNS_PRTRTYPE)
