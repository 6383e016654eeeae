// The general ledger's tables the module reads: the chart of accounts (with a second buffer
// and the receipt view), the accounts that need a cost-centre split, and the journal types.
#pragma once

#include "platform/bruma/table.h"

// SystemAcc_: 0 ordinary account, 6 cash or bank account (2 and 3 other system kinds).
#define CB_COLUMNS_GLCOA(COLUMN, KEY)                          \
    COLUMN(COAID, Long, 0)                                     \
    COLUMN(Code, CString, 100)                                 \
    COLUMN(LongDesc, CString, 100)                             \
    COLUMN(AccType, Text, 1)                                   \
    COLUMN(CurrencyID, Text, 3) /* QYCURRENCY */               \
    COLUMN(EntityID, CString, 10)                              \
    COLUMN(Blocked, Short, 0)  /* 1 = blocked */               \
    COLUMN(FixedCcy, Short, 0) /* 1 = holds only CurrencyID */ \
    COLUMN(SystemAcc_, Short, 0)                               \
    KEY(KEY1, Primary, COAID)                                  \
    KEY(CODE_, Dup, Code)                                      \
    KEY(FK_GLCOA_REF_QYCURRENCY, Dup, CurrencyID)              \
    KEY(FK_GLCOA_REFERENCE_CACASHACCOUNTS, Dup, LongDesc)
CB_DECLARE_TABLE(GLCOA, GLC7, CB_COLUMNS_GLCOA)
// A second buffer over the chart, for windows that hold two accounts at once.
CB_DECLARE_TABLE_ALIAS(GLCOA2, GLC, GLCOA, CB_COLUMNS_GLCOA)

// The accounts usable on receipt lines; the receipt account list filters blocked and system
// accounts and the login's entities itself.
#define CB_COLUMNS_VCARECEIPT_COA(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)                     \
    COLUMN(Code, CString, 100)                 \
    COLUMN(LongDesc, CString, 100)             \
    COLUMN(AccType, Text, 1)                   \
    COLUMN(CurrencyID, Text, 3)                \
    COLUMN(EntityID, CString, 10)              \
    COLUMN(Blocked, Short, 0)                  \
    COLUMN(FixedCcy, Short, 0)                 \
    COLUMN(SystemAcc_, Short, 0)               \
    KEY(KEY1, Unique, COAID)                   \
    KEY(Code_, Dup, Code)
CB_DECLARE_VIEW(VCARECEIPT_COA, vCAR, CB_COLUMNS_VCARECEIPT_COA,
                "select COAID, Code, LongDesc, AccType, CurrencyID, EntityID, Blocked, FixedCcy,"
                " SystemAcc_ from GLCOA")

// An account with rows here needs a cost-centre split of its lines, one per group CC_No.
#define CB_COLUMNS_GLCOACC(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)              \
    COLUMN(CC_No, Long, 0)              \
    KEY(KEY1, Primary, COAID, CC_No)
CB_DECLARE_TABLE(GLCOACC, GLCCC, CB_COLUMNS_GLCOACC)

// The cost centres an account's split may use, per group: an account with rows here has
// cost-centre detail (the pending approval window offers its lines' split viewer).
#define CB_COLUMNS_GLCOACCDTL(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)                 \
    COLUMN(CC_No, Long, 0)                 \
    COLUMN(CC_ID, CString, 10)             \
    KEY(KEY1, Primary, COAID, CC_No, CC_ID)
CB_DECLARE_TABLE(GLCOACCDTL, GLCCD, CB_COLUMNS_GLCOACCDTL)

#define CB_COLUMNS_GLJOURNALTYPE(COLUMN, KEY) \
    COLUMN(JournalType, CString, 5)           \
    COLUMN(Description, CString, 40)          \
    KEY(KEY1, Primary, JournalType)
CB_DECLARE_TABLE(GLJOURNALTYPE, GLJT, CB_COLUMNS_GLJOURNALTYPE)
