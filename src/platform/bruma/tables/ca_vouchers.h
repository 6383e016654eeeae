// Cash and bank vouchers: the header of every document kind, its lines, the cost-centre split
// of a line and the approval rows. A voucher is keyed by (SiteID, CATRSys); its lines add
// CA_DetSys, and every row hanging on a line repeats the line's three key fields.
#pragma once

#include "platform/bruma/table.h"

// Voucher header. TrNo begins with ":" while the voucher still carries its temporary number
// (the database gives one to a header written without a number); it is unique over all
// vouchers of every site and kind.
#define CB_COLUMNS_CATRHDR(COLUMN, KEY)                                                     \
    COLUMN(SiteID, CString, 10)                                                             \
    COLUMN(CATRSys, Long, 0) /* voucher number within the site, from 1 */                   \
    COLUMN(TrNo, CString, 15)                                                               \
    COLUMN(ManualRef, CString, 15)                                                          \
    COLUMN(TrDate, Date, 0)                                                                 \
    COLUMN(TrType, Text, 5)   /* CATRTYPE */                                                \
    COLUMN(DocType, Text, 1)  /* DocumentKind "1".."9" */                                   \
    COLUMN(PeriodID, Long, 0) /* QYPERIOD */                                                \
    COLUMN(EntityID, CString, 10)                                                           \
    COLUMN(XRPeriod, Long, 0)     /* QYXRPERIOD */                                          \
    COLUMN(XRStdRate, Decimal, 0) /* currency 1 to currency 2, 4 decimals */                \
    COLUMN(Amount, Decimal, 0)    /* sum of the lines' AmountCA */                          \
    COLUMN(Amount1, Decimal, 0)   /* sum of the lines' Amount1 */                           \
    COLUMN(Amount2, Decimal, 0)   /* sum of the lines' Amount2 */                           \
    COLUMN(Approved, Short, 0)    /* 1 = approved, set by the database */                   \
    COLUMN(Posted, Short, 0)                                                                \
    COLUMN(Void_, Short, 0)                                                                 \
    COLUMN(Printed, Short, 0)                                                               \
    COLUMN(Reconciled, Short, 0) /* 1 = reconciled (bank vouchers) */                       \
    COLUMN(BankDate, Date, 0)    /* empty until reconciliation sets it */                   \
    COLUMN(Advance_, Short, 0)   /* 1 = an employee cash advance */                         \
    COLUMN(EmployeeID, CString, 10)                                                         \
    COLUMN(AdvanceNo, CString, 15) /* settlement: TrNo of the advance it settles */         \
    COLUMN(HdrRemarks, CString, 100)                                                        \
    COLUMN(OrgTRNo, CString, 15) /* couple voucher's number */                              \
    COLUMN(InsertLoginID, CString, 12)                                                      \
    COLUMN(ChangeLoginID, CString, 12)                                                      \
    COLUMN(LastLoginID, CString, 12)                                                        \
    KEY(KEY1, Primary, SiteID, CATRSys)                                                     \
    KEY(TrNo_, Unique, TrNo)                                                                \
    KEY(ManualRef_, Dup, ManualRef)                                                         \
    KEY(FK_CATRHDR_REF_CATRTYPE, Dup, TrType)                                               \
    /* An employee's advances in key order, and the settlements of an advance: */           \
    /* the open-advances pick list reads VCAADVANCE_TO_SETTLE by both.          */          \
    KEY(Employee_, Dup, EmployeeID, SiteID, CATRSys)                                        \
    KEY(AdvanceNo_, Dup, AdvanceNo)                                                         \
    /* The voucher lists: one per order a list offers on a header column, within the     */ \
    /* document kind and period every list's filter fixes, ending in the key, so a page  */ \
    /* is one range of an index in any order (see docs/list-kit.md).                     */ \
    KEY(ListSite_, Dup, DocType, PeriodID, SiteID, CATRSys)                                 \
    KEY(ListNo_, Dup, DocType, PeriodID, TrNo, SiteID, CATRSys)                             \
    KEY(ListManualRef_, Dup, DocType, PeriodID, ManualRef, SiteID, CATRSys)                 \
    KEY(ListEntity_, Dup, DocType, PeriodID, EntityID, SiteID, CATRSys)                     \
    KEY(ListDate_, Dup, DocType, PeriodID, TrDate, SiteID, CATRSys)                         \
    KEY(ListAmount_, Dup, DocType, PeriodID, Amount, SiteID, CATRSys)                       \
    KEY(ListRemarks_, Dup, DocType, PeriodID, HdrRemarks, SiteID, CATRSys)                  \
    /* The pending approval list: the period's vouchers of every kind by date, so a page */ \
    /* walks them in its order and stops, whatever the approval rows of other periods.   */ \
    KEY(PendingDate_, Dup, PeriodID, TrDate, SiteID, CATRSys)
CB_DECLARE_TABLE(CATRHDR, CAT4, CB_COLUMNS_CATRHDR)

// Voucher line. Column 15 is kept for the numbering of the columns; nothing uses it.
#define CB_COLUMNS_CATRDTL(COLUMN, KEY)                                               \
    COLUMN(SiteID, CString, 10)                                                       \
    COLUMN(CATRSys, Long, 0)                                                          \
    COLUMN(CA_DetSys, Long, 0)  /* line number within the voucher, from 1 */          \
    COLUMN(ListID, CString, 10) /* CACONTRAACCLIST */                                 \
    COLUMN(COAID, Long, 0)      /* GLCOA */                                           \
    COLUMN(DC, Text, 1)         /* "D" debit, "C" credit */                           \
    COLUMN(EntityID, CString, 10)                                                     \
    COLUMN(PeriodID, Long, 0)                                                         \
    COLUMN(Amount, Decimal, 0)   /* in the line currency */                           \
    COLUMN(AmountCA, Decimal, 0) /* in the cash account's currency */                 \
    COLUMN(Amount1, Decimal, 0)  /* in reporting currency 1 */                        \
    COLUMN(Amount2, Decimal, 0)  /* in reporting currency 2 */                        \
    COLUMN(CustomerID, CString, 10)                                                   \
    COLUMN(SupplierID, CString, 10)                                                   \
    COLUMN(Spare_, Short, 0)                                                          \
    COLUMN(LineMark, Text, 15) /* "#" or empty */                                     \
    COLUMN(Remarks, CString, 255)                                                     \
    COLUMN(XRRateAcc, Real, 0) /* line currency to currency 1 */                      \
    COLUMN(XRRateCA, Real, 0)  /* account currency to currency 1 */                   \
    COLUMN(CurrencyID, Text, 3)                                                       \
    COLUMN(TRNo, CString, 15) /* receivable or payable transaction made at posting */ \
    COLUMN(CoupleTRNo, CString, 15)                                                   \
    COLUMN(CoupleTRType, CString, 5)                                                  \
    COLUMN(CoupleListID, CString, 10)                                                 \
    COLUMN(ProjectID, CString, 10)                                                    \
    COLUMN(LastLoginID, CString, 12)                                                  \
    KEY(KEY1, Primary, SiteID, CATRSys, CA_DetSys)                                    \
    KEY(COAID_, Dup, COAID)                                                           \
    KEY(FK_CATRDTL_REF_CATRHDR, Dup, SiteID, CATRSys)                                 \
    KEY(FK_CATRDTL_REF_CACONTRAACCLIST, Dup, ListID)
CB_DECLARE_TABLE(CATRDTL, CAT2, CB_COLUMNS_CATRDTL)

// Cost-centre split of a line: one row per line, group and cost centre ("0" = not yet chosen).
#define CB_COLUMNS_CATRCCDTL(COLUMN, KEY)                              \
    COLUMN(SiteID, CString, 10)                                        \
    COLUMN(CATRSys, Long, 0)                                           \
    COLUMN(CA_DetSys, Long, 0)                                         \
    COLUMN(CC_No, Long, 0) /* cost-centre group */                     \
    COLUMN(CC_ID, CString, 10)                                         \
    COLUMN(Pct_, Short, 0)  /* 1 = entered as a percentage */          \
    COLUMN(Pct, Decimal, 0) /* percent of the line, 3 decimals used */ \
    COLUMN(Amount, Decimal, 0)                                         \
    COLUMN(AmountCA, Decimal, 0)                                       \
    COLUMN(Amount1, Decimal, 0)                                        \
    COLUMN(Amount2, Decimal, 0)                                        \
    KEY(CATRCCDTL, Primary, SiteID, CATRSys, CA_DetSys, CC_No, CC_ID)  \
    KEY(FK, Dup, SiteID, CATRSys, CA_DetSys)
CB_DECLARE_TABLE(CATRCCDTL, CATC, CB_COLUMNS_CATRCCDTL)

// Approval rows of a voucher; the database derives the header's Approved flag from them.
#define CB_COLUMNS_CATRHDRAPPROVAL(COLUMN, KEY)     \
    COLUMN(SiteID, CString, 10)                     \
    COLUMN(CATRSys, Long, 0)                        \
    COLUMN(ApproverNo, Short, 0)                    \
    COLUMN(ApproverID, CString, 12) /* a login */   \
    COLUMN(Approved, Short, 0)                      \
    COLUMN(GroupNo, Byte, 0)                        \
    COLUMN(ApprovedDate, Date, 0)                   \
    KEY(KEY1, Primary, SiteID, CATRSys, ApproverNo) \
    KEY(KEY2, Dup, SiteID, CATRSys, ApproverID)
CB_DECLARE_TABLE(CATRHDRAPPROVAL, CAT3, CB_COLUMNS_CATRHDRAPPROVAL)
