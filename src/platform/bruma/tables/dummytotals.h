// The SQL carrier's table: its buffer receives the one row of a query sent through the
// carrier (carrier.h). No code writes it as a row; the slots are in the order the carrier
// views project them (1 integer, 2 date, 3 real, 4 short code, 5 text, 6 amount).
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_DUMMYTOTALS(COLUMN, KEY) \
    COLUMN(IntSlot, Long, 0)                \
    COLUMN(DateSlot, Date, 0)               \
    COLUMN(RealSlot, Real, 0)               \
    COLUMN(CodeSlot, Text, 20)              \
    COLUMN(TextSlot, CString, 254)          \
    COLUMN(AmountSlot, Decimal, 0)
CB_DECLARE_TABLE(DUMMYTOTALS, DUM, CB_COLUMNS_DUMMYTOTALS)
