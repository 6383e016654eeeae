// Contra-account lists: the posting rules a voucher line chooses, and the receipt lines' view
// of them. Flags are 1 = on; the form keeps a list posting to receivables (or payables) as a
// transaction or as an advance, never both.
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_CACONTRAACCLIST(COLUMN, KEY)                                        \
    COLUMN(ListID, CString, 10)                                                        \
    COLUMN(COAID, Long, 0) /* the contra account; 0 when the code is refused */        \
    COLUMN(Description, CString, 50)                                                   \
    COLUMN(ConnType, Short, 0) /* 0 free, 1 supplier, 2 customer, 3 bond, 4 project */ \
    COLUMN(PostAR_, Short, 0)                                                          \
    COLUMN(PostAP_, Short, 0)                                                          \
    COLUMN(PmtAlloc_, Short, 0)                                                        \
    COLUMN(PostARAdv_, Short, 0)                                                       \
    COLUMN(PostAPAdv_, Short, 0)                                                       \
    COLUMN(CreateCouple_, Short, 0)                                                    \
    COLUMN(CoupleTrType, Text, 5) /* CATRTYPE */                                       \
    COLUMN(AR_TypeID, Text, 5)    /* RPTRTYPE */                                       \
    COLUMN(AR_TransCode, Short, 0)                                                     \
    COLUMN(AP_TypeID, Text, 5)                                                         \
    COLUMN(AP_TransCode, Short, 0)                                                     \
    COLUMN(AR_AdvTypeID, Text, 5)                                                      \
    COLUMN(AR_AdvTransCode, Short, 0)                                                  \
    COLUMN(AP_AdvTypeID, Text, 5)                                                      \
    COLUMN(AP_AdvTransCode, Short, 0)                                                  \
    COLUMN(FixedCOAID, Short, 0)                                                       \
    COLUMN(Wizard_, Short, 0) /* 1 = offered by the check wizards */                   \
    COLUMN(Blocked_, Short, 0)                                                         \
    COLUMN(Code, CString, 100)         /* GLCOA code of COAID, as entered */           \
    COLUMN(RegisterDate, Timestamp, 0) /* server's date and time of creation */        \
    COLUMN(InsertLoginID, CString, 12)                                                 \
    COLUMN(ChangeLoginID, CString, 12)                                                 \
    KEY(KEY1, Primary, ListID)                                                         \
    KEY(FK_Code, Dup, Code)                                                            \
    KEY(FK_CACONTRAACCLIST_REF_GLCOA, Dup, COAID)
CB_DECLARE_TABLE(CACONTRAACCLIST, CAC5, CB_COLUMNS_CACONTRAACCLIST)

// The lists as receipt lines see them. Every list is in it; the receipt pick list's own
// filter leaves out supplier and surety-bond lists.
#define CB_COLUMNS_CACRCONTRAACCLIST(COLUMN, KEY) \
    COLUMN(ListID, CString, 10)                   \
    COLUMN(Description, CString, 50)              \
    COLUMN(COAID, Long, 0)                        \
    COLUMN(ConnType, Short, 0)                    \
    COLUMN(Blocked_, Short, 0)                    \
    COLUMN(PostAR_, Short, 0)                     \
    COLUMN(PostAP_, Short, 0)                     \
    COLUMN(PostARAdv_, Short, 0)                  \
    COLUMN(PostAPAdv_, Short, 0)                  \
    COLUMN(PmtAlloc_, Short, 0)                   \
    COLUMN(FixedCOAID, Short, 0)                  \
    KEY(ListID_, Unique, ListID)
CB_DECLARE_VIEW(
    CACRCONTRAACCLIST, CAC7, CB_COLUMNS_CACRCONTRAACCLIST,
    "select ListID, Description, COAID, ConnType, Blocked_, PostAR_, PostAP_, PostARAdv_,"
    " PostAPAdv_, PmtAlloc_, FixedCOAID from CACONTRAACCLIST")
