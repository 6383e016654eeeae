// Checks: the pre-registered numbers of the check book, one row per check the database keeps,
// the check rows of voucher lines and the kinds of check transaction.
#pragma once

#include "platform/bruma/table.h"

// A check-book number of a bank account. Status_: 0 open, 1 issued, 2 void.
#define CB_COLUMNS_CA_CHECKBOOK(COLUMN, KEY)                                        \
    COLUMN(COAID, Long, 0) /* the bank account */                                   \
    COLUMN(ChkNo, CString, 15)                                                      \
    COLUMN(RegisterDate, Timestamp, 0) /* server's date and time when registered */ \
    COLUMN(Status_, Byte, 0)                                                        \
    COLUMN(Remarks, CString, 255) /* reason of a void */                            \
    KEY(CA_CHECKBOOK, Primary, COAID, ChkNo)                                        \
    KEY(CHKNO_KEY, Dup, ChkNo)                                                      \
    KEY(FK_CA_CHECKBOOK_REF_GLCOA, Dup, COAID)
CB_DECLARE_TABLE(CA_CHECKBOOK, CCB, CB_COLUMNS_CA_CHECKBOOK)

// One row per check number, kept by the database. IO: 1 received, 0 issued.
#define CB_COLUMNS_CACHECKS(COLUMN, KEY)              \
    COLUMN(SiteID, CString, 10)                       \
    COLUMN(EntityID, CString, 10)                     \
    COLUMN(ChkNo, CString, 15)                        \
    COLUMN(IO, Short, 0)                              \
    COLUMN(BankID, CString, 10) /* drawee bank */     \
    COLUMN(Date_Issued, Date, 0)                      \
    COLUMN(Date_Effective, Date, 0)                   \
    COLUMN(Date_Deposited, Date, 0)                   \
    COLUMN(Date_Cleared, Date, 0)                     \
    COLUMN(Amount, Decimal, 0) /* in CurrencyID */    \
    COLUMN(CurrencyID, Text, 3)                       \
    COLUMN(Amount1, Decimal, 0)                       \
    COLUMN(Amount2, Decimal, 0)                       \
    COLUMN(CustomerID, CString, 10)                   \
    COLUMN(SupplierID, CString, 10)                   \
    COLUMN(Remarks, CString, 50)                      \
    COLUMN(Cleared_, Short, 0)                        \
    COLUMN(Bounced_, Short, 0)                        \
    COLUMN(Cancelled_, Short, 0)                      \
    COLUMN(BankCOAID, Long, 0) /* own bank account */ \
    KEY(KEY1, Primary, ChkNo)                         \
    KEY(BANKID_, Dup, BankID)
CB_DECLARE_TABLE(CACHECKS, CAC2, CB_COLUMNS_CACHECKS)

// Check rows of a voucher line. The forms never set ChkSys, so a check is identified within
// its line by its number.
#define CB_COLUMNS_CACHECKDTL(COLUMN, KEY)                             \
    COLUMN(CurrencyID, Text, 3)                                        \
    COLUMN(Amount1, Decimal, 0)                                        \
    COLUMN(Amount2, Decimal, 0)                                        \
    COLUMN(CustomerID, CString, 10)                                    \
    COLUMN(SupplierID, CString, 10)                                    \
    COLUMN(Remarks, CString, 50)                                       \
    COLUMN(SiteID, CString, 10)                                        \
    COLUMN(CATRSys, Long, 0)                                           \
    COLUMN(CA_DetSys, Long, 0)                                         \
    COLUMN(ChkSys, Long, 0)                                            \
    COLUMN(EntityID, CString, 10)                                      \
    COLUMN(ChkNo, CString, 15)                                         \
    COLUMN(BankID, CString, 10)                                        \
    COLUMN(TransID, Short, 0) /* CheckTransactionKind (CACHKTRTYPE) */ \
    COLUMN(Date_Issued, Date, 0)                                       \
    COLUMN(Date_Effective, Date, 0)                                    \
    COLUMN(Amount, Decimal, 0) /* in CurrencyID */                     \
    COLUMN(BankCOAID, Long, 0)                                         \
    COLUMN(AccountNo, CString, 50) /* drawer's account at the bank */  \
    KEY(KEY1, Primary, SiteID, CATRSys, CA_DetSys, ChkNo)              \
    KEY(FK_CHKNO, Dup, ChkNo)                                          \
    KEY(FK_CACHECKDTL_REF_CATRDTL, Dup, SiteID, CATRSys, CA_DetSys)    \
    KEY(FK_CACHECKDTL_REF_CACHKTRTYPE, Dup, TransID)
CB_DECLARE_TABLE(CACHECKDTL, CAC4, CB_COLUMNS_CACHECKDTL)

// One reference row per CheckTransactionKind (1 receive .. 7 re-receive rejected).
#define CB_COLUMNS_CACHKTRTYPE(COLUMN, KEY)                                 \
    COLUMN(TransID, Short, 0)                                               \
    COLUMN(Description, CString, 25)                                        \
    COLUMN(DescriptionEng, CString, 25)                                     \
    COLUMN(NewNumber_, Short, 0)     /* 1 = takes a new check number */     \
    COLUMN(ExistingCheck_, Short, 0) /* 1 = takes an existing open check */ \
    KEY(KEY1, Primary, TransID)
CB_DECLARE_TABLE(CACHKTRTYPE, CAC, CB_COLUMNS_CACHKTRTYPE)

// Per voucher line with check rows: the sums of its checks. No row for a line without checks.
#define CB_COLUMNS_VSUMCACHECKDTL(COLUMN, KEY)               \
    COLUMN(SiteID, CString, 10)                              \
    COLUMN(CATRSys, Long, 0)                                 \
    COLUMN(CA_DetSys, Long, 0)                               \
    COLUMN(Amount, Decimal, 0) /* in the checks' currency */ \
    COLUMN(Amount1, Decimal, 0)                              \
    COLUMN(Amount2, Decimal, 0)                              \
    KEY(PK_, Unique, SiteID, CATRSys, CA_DetSys)
CB_DECLARE_VIEW(VSUMCACHECKDTL, VSUM4, CB_COLUMNS_VSUMCACHECKDTL,
                "select SiteID, CATRSys, CA_DetSys, sum(Amount) as Amount, sum(Amount1) as "
                "Amount1, sum(Amount2) as Amount2 from CACHECKDTL group by SiteID, CATRSys, "
                "CA_DetSys")

// A check with the row that received or issued it (TransID 1 or 2) and that row's voucher.
// Cleared_ is 1 once the check has gone further on a voucher that is not void (deposited,
// cleared, cancelled or bounced): such a check is no longer open, so no pick list offers it
// twice.
#define CB_COLUMNS_VBROWSECHECKTRANS(COLUMN, KEY) \
    COLUMN(ChkNo, CString, 15)                    \
    COLUMN(EntityID, CString, 10)                 \
    COLUMN(IO, Short, 0)                          \
    COLUMN(Cleared_, Short, 0)                    \
    COLUMN(Approved, Short, 0)                    \
    COLUMN(Void_, Short, 0)                       \
    COLUMN(TransID, Short, 0)                     \
    COLUMN(Date_Effective, Date, 0)               \
    COLUMN(Date_Issued, Date, 0)                  \
    COLUMN(BankID, CString, 10)                   \
    COLUMN(Amount, Decimal, 0)                    \
    KEY(KEY_CHKNO, Unique, ChkNo)
CB_DECLARE_VIEW(VBROWSECHECKTRANS, vBC, CB_COLUMNS_VBROWSECHECKTRANS,
                "select c.ChkNo, c.EntityID, c.IO,"
                " case when coalesce(c.Cleared_, 0) <> 0 or coalesce(c.Cancelled_, 0) <> 0"
                " or coalesce(c.Bounced_, 0) <> 0 or c.Date_Deposited is not null then 1 else 0"
                " end as Cleared_,"
                " coalesce(h.Approved, 0) as Approved, coalesce(h.Void_, 0) as Void_, d.TransID,"
                " c.Date_Effective, c.Date_Issued, c.BankID, c.Amount"
                " from CACHECKS c join CACHECKDTL d on d.ChkNo = c.ChkNo and d.TransID in (1, 2)"
                " join CATRHDR h on h.SiteID = d.SiteID and h.CATRSys = d.CATRSys")
