// Tables the data-layer tests declare for themselves.
#pragma once

#include "platform/bruma/table.h"

// A table is a list of columns and keys that takes the macros to apply to them, so one list can be
// expanded in several ways. Columns are numbered from 1 in this order and the tests check the
// numbers (RegDate 6, Stamp 7) and the total of nine.
#define CB_COLUMNS_TTBANK(COLUMN, KEY) \
    COLUMN(BankID, Text, 10)           \
    COLUMN(Description, Text, 40)      \
    COLUMN(Remarks, CString, 40)       \
    COLUMN(Balance, Decimal, 0)        \
    COLUMN(Rate, Real, 0)              \
    COLUMN(RegDate, Date, 0)           \
    COLUMN(Stamp, Timestamp, 0)        \
    COLUMN(Flag, Byte, 0)              \
    COLUMN(Count, Short, 0)            \
    KEY(KEY1, Unique, BankID)          \
    KEY(KEY2, Dup, Description)        \
    KEY(KEY3, Dup, RegDate, Description)
// Both declarations use the same list, so the alias cannot differ from its table in columns or
// keys.
CB_DECLARE_TABLE(TTBANK, TTB, CB_COLUMNS_TTBANK)
CB_DECLARE_TABLE_ALIAS(TTBANK2, TTB2, TTBANK, CB_COLUMNS_TTBANK)

#define CB_COLUMNS_TTCOUNTER(COLUMN, KEY) \
    COLUMN(TrType, Text, 5)               \
    COLUMN(SeqSet, Text, 4)               \
    COLUMN(NextNo, Long, 0)               \
    KEY(KEY1, Primary, TrType, SeqSet)
CB_DECLARE_TABLE(TTCOUNTER, TTN, CB_COLUMNS_TTCOUNTER)

// No unique key: rows can be identical.
#define CB_COLUMNS_TTNOKEY(COLUMN, KEY) \
    COLUMN(Code, Text, 5)               \
    COLUMN(Amount, Decimal, 0)          \
    KEY(KEY1, Dup, Code)
CB_DECLARE_TABLE(TTNOKEY, TTK, CB_COLUMNS_TTNOKEY)
