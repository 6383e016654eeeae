// Transaction types of the module, the logins allowed to use each, and the numbering counters
// of each type and sequence set.
#pragma once

#include "platform/bruma/field_checks.h"
#include "platform/bruma/table.h"

// Column numbers are those of the type form's history map and field checks (1 TrType ...).
#define CB_COLUMNS_CATRTYPE(COLUMN, KEY)                                        \
    COLUMN(TrType, CString, 5)                                                  \
    COLUMN(COAID, Long, 0) /* cash account (CACASHACCOUNTS) */                  \
    COLUMN(Description, CString, 40)                                            \
    COLUMN(Numbering, Text, 1)     /* NumberingMode "1".."5" */                 \
    COLUMN(DocType, Text, 1)       /* DocumentKind "1".."9" */                  \
    COLUMN(Inflow_, Short, 0)      /* follows the document kind */              \
    COLUMN(ListID, CString, 10)    /* contra list of system couple vouchers */  \
    COLUMN(AppSetID, CString, 10)  /* QYAPPROVALSET */                          \
    COLUMN(Checks_, Short, 0)      /* follows the document kind */              \
    COLUMN(System_, Short, 0)      /* 1 = system-generated type */              \
    COLUMN(DefaultXRType, Text, 5) /* QYXRTYPE */                               \
    COLUMN(CL, Long, 0)            /* counter length; 0 for manual numbering */ \
    COLUMN(Code, CString, 100)     /* GLCOA code of COAID */                    \
    KEY(KEY1, Primary, TrType)                                                  \
    KEY(FK_CATRTYPE_REF_CACASHACCOUNTS, Dup, COAID)                             \
    KEY(FK_CATRTYPE_REF_QYAPPROVALSET, Dup, AppSetID)                           \
    KEY(FK_CODE, Dup, Code)
CB_DECLARE_TABLE(CATRTYPE, CAT, CB_COLUMNS_CATRTYPE)
// The cash account is one of the module's cash accounts, the approval set one of the suite's;
// the numbering and document kind come from their lists.
CB_DECLARE_CHECKS(CATRTYPE, ::cb::bruma::FieldCheck::InTable("COAID", "CACASHACCOUNTS", "COAID"),
                  ::cb::bruma::FieldCheck::InTable("AppSetID", "QYAPPROVALSET", "AppSetID"),
                  ::cb::bruma::FieldCheck::Choice("Numbering", {"1", "2", "3", "4", "5"}),
                  ::cb::bruma::FieldCheck::Choice("DocType",
                                                  {"1", "2", "3", "4", "5", "6", "7", "8", "9"}))

#define CB_COLUMNS_CATRTYPEUSERS(COLUMN, KEY)    \
    COLUMN(TrType, CString, 5)                   \
    COLUMN(LoginID, CString, 12)                 \
    KEY(CATRTYPEUSERS, Primary, TrType, LoginID) \
    KEY(TRTYPE_, Dup, TrType)
CB_DECLARE_TABLE(CATRTYPEUSERS, CATU, CB_COLUMNS_CATRTYPEUSERS)

// One counter per type and sequence set; NextNo is the counter the next voucher takes.
#define CB_COLUMNS_CANUMBERING(COLUMN, KEY)                                   \
    COLUMN(TrType, Text, 5)                                                   \
    COLUMN(SeqSet, Text, 4) /* period part; blank for continuous numbering */ \
    COLUMN(NextNo, Long, 0)                                                   \
    KEY(KEY1, Primary, TrType, SeqSet)                                        \
    KEY(FK_CANUMBERING_REF_CATRTYPE, Dup, TrType)
CB_DECLARE_TABLE(CANUMBERING, CAN, CB_COLUMNS_CANUMBERING)
