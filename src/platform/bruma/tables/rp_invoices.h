// The receivables' and payables' transactions the module meets: invoices with their payment
// schedules, the transactions posting makes from voucher lines, the allocations of voucher
// lines to schedules, and the view of what each schedule still has open.
#pragma once

#include "platform/bruma/table.h"

// A receivable (CustID) or payable (SuppID) transaction. Posting a voucher makes one per line
// that posts to a partner: TRManualRef is then the voucher's TrNo and Src* its line.
#define CB_COLUMNS_RPTRANSHDR(COLUMN, KEY)                                     \
    COLUMN(SiteID, CString, 10)                                                \
    COLUMN(Sys, Long, 0) /* number within the site, from 1 */                  \
    COLUMN(TRNo, CString, 15)                                                  \
    COLUMN(TrType, CString, 5) /* RPTRTYPE */                                  \
    COLUMN(TrDate, Date, 0)                                                    \
    COLUMN(PeriodID, Long, 0)                                                  \
    COLUMN(EntityID, CString, 10)                                              \
    COLUMN(CustID, CString, 10)                                                \
    COLUMN(SuppID, CString, 10)                                                \
    COLUMN(CurrencyID, Text, 3)                                                \
    COLUMN(Amount, Decimal, 0) /* in CurrencyID; negative for a credit note */ \
    COLUMN(NetAmt, Decimal, 0)                                                 \
    COLUMN(TRManualRef, CString, 25)                                           \
    COLUMN(TRManualRef2, CString, 25)                                          \
    COLUMN(ProjectID, CString, 10)                                             \
    COLUMN(OrderNo, CString, 255)                                              \
    COLUMN(ShipNo, CString, 255)                                               \
    COLUMN(TaxInvoiceNo, CString, 25)                                          \
    COLUMN(Remarks, CString, 200)                                              \
    COLUMN(SrcSiteID, CString, 10) /* the voucher line posting made it from */ \
    COLUMN(SrcCATRSys, Long, 0)                                                \
    COLUMN(SrcCA_DetSys, Long, 0)                                              \
    KEY(KEY1, Primary, SiteID, Sys)                                            \
    KEY(NO_, Dup, TRNo)                                                        \
    KEY(FK_SRC, Dup, SrcSiteID, SrcCATRSys)                                    \
    KEY(CUST_, Dup, CustID)                                                    \
    KEY(SUPP_, Dup, SuppID)
CB_DECLARE_TABLE(RPTRANSHDR, RPT, CB_COLUMNS_RPTRANSHDR)

// Payment schedule of an invoice: what is due when. PaymentCloseFlag 0 open, 1 closed.
#define CB_COLUMNS_RPPMTSCH(COLUMN, KEY) \
    COLUMN(SiteID, CString, 10)          \
    COLUMN(Sys, Long, 0)                 \
    COLUMN(No_, Long, 0)                 \
    COLUMN(DueDate, Date, 0)             \
    COLUMN(Amount, Decimal, 0)           \
    COLUMN(NetAmt, Decimal, 0)           \
    COLUMN(PrincipalAmt, Decimal, 0)     \
    COLUMN(InterestAmt, Decimal, 0)      \
    COLUMN(PaymentCloseFlag, Short, 0)   \
    KEY(KEY1, Primary, SiteID, Sys, No_)
CB_DECLARE_TABLE(RPPMTSCH, RPS, CB_COLUMNS_RPPMTSCH)

// Allocation of a voucher line to a schedule. No_ written 0 gets the line's next number from
// the database. TrNo is the receivable or payable transaction posting made from the line.
#define CB_COLUMNS_RPPMTALLOCATION(COLUMN, KEY)                                \
    COLUMN(SiteID, CString, 10)                                                \
    COLUMN(CATRSys, Long, 0)                                                   \
    COLUMN(CA_DetSys, Long, 0)                                                 \
    COLUMN(No_, Long, 0)                                                       \
    COLUMN(TrNo, CString, 15)                                                  \
    COLUMN(TrDate, Date, 0)                                                    \
    COLUMN(SchSiteID, CString, 10) /* the schedule: RPPMTSCH */                \
    COLUMN(SchSys, Long, 0)                                                    \
    COLUMN(SchNo_, Long, 0)                                                    \
    COLUMN(Amount, Decimal, 0) /* in the line's (= the schedule's) currency */ \
    COLUMN(EntryDate, Date, 0)                                                 \
    COLUMN(PrincipalAmt, Decimal, 0)                                           \
    COLUMN(InterestAmt, Decimal, 0)                                            \
    COLUMN(FromMovt, Text, 1) /* "1" = made from a movement */                 \
    COLUMN(FromCA_, Byte, 0)  /* 1 = entered in this module */                 \
    COLUMN(AllocationFlag, Byte, 0)                                            \
    COLUMN(JournalFlag, Byte, 0) /* 1 = its journal was written at posting */  \
    COLUMN(JournalNo, CString, 15)                                             \
    KEY(RPPMTALLOCATION, Primary, SiteID, CATRSys, CA_DetSys, No_)             \
    KEY(FK_CA, Dup, SiteID, CATRSys, CA_DetSys)                                \
    KEY(FK_Inv, Dup, SchSiteID, SchSys, SchNo_)                                \
    KEY(FK_RPTR, Dup, TrNo)
CB_DECLARE_TABLE(RPPMTALLOCATION, PMA, CB_COLUMNS_RPPMTALLOCATION)

// Collection lines of the receivables module: an invoice taken into a collection (Selected
// 2) is not offered for payment from a voucher line.
#define CB_COLUMNS_ARCOLLECTIONDTL(COLUMN, KEY)          \
    COLUMN(CollectionNo, CString, 15)                    \
    COLUMN(LineNo, Long, 0)                              \
    COLUMN(InvoiceNo, CString, 15) /* RPTRANSHDR.TRNo */ \
    COLUMN(Selected, Short, 0)     /* 2 = taken */       \
    KEY(KEY1, Primary, CollectionNo, LineNo)             \
    KEY(InvoiceNo_, Dup, InvoiceNo)
CB_DECLARE_TABLE(ARCOLLECTIONDTL, ARCD, CB_COLUMNS_ARCOLLECTIONDTL)

// What the allocations of one schedule pay, summed through FK_Inv for the rows a query reads
// only (a correlated sum, never a grouping of every allocation). Allocations of void vouchers
// pay nothing.
#define CB_SCHEDULE_PAID(column)                                                       \
    "(select coalesce(sum(a." column                                                   \
    "), 0) from RPPMTALLOCATION a where a.SchSiteID = "                                \
    "s.SiteID and a.SchSys = s.Sys and a.SchNo_ = s.No_ and not exists(select 1 from " \
    "CATRHDR h where h.SiteID = a.SiteID and h.CATRSys = a.CATRSys and h.Void_ <> 0))"

// Every schedule with what is paid and still open. NetAmt is the whole invoice's amount. The
// principal of a schedule is what is not interest, and an allocation without a split pays
// principal, so PrincDiscrepancy + IntDiscrepancy = Discrepancy on every row.
#define CB_COLUMNS_VINVOICETOPAY(COLUMN, KEY)                                  \
    COLUMN(SiteID, CString, 10)                                                \
    COLUMN(Sys, Long, 0)                                                       \
    COLUMN(No_, Long, 0)                                                       \
    COLUMN(EntityID, CString, 10)                                              \
    COLUMN(PeriodID, Long, 0)                                                  \
    COLUMN(TRDate, Date, 0)                                                    \
    COLUMN(TRNo, CString, 15)                                                  \
    COLUMN(DueDate, Date, 0)                                                   \
    COLUMN(TRManualRef, CString, 25)                                           \
    COLUMN(TRManualRef2, CString, 25)                                          \
    COLUMN(CustID, CString, 10)                                                \
    COLUMN(SuppID, CString, 10)                                                \
    COLUMN(CurrencyID, Text, 3)                                                \
    COLUMN(NetAmt, Decimal, 0)                                                 \
    COLUMN(Amount, Decimal, 0)                                                 \
    COLUMN(AmtPaid, Decimal, 0)                                                \
    COLUMN(Discrepancy, Decimal, 0) /* Amount - AmtPaid: what is still open */ \
    COLUMN(PrincipalAmt, Decimal, 0)                                           \
    COLUMN(PrincPaid, Decimal, 0)                                              \
    COLUMN(PrincDiscrepancy, Decimal, 0)                                       \
    COLUMN(InterestAmt, Decimal, 0)                                            \
    COLUMN(IntPaid, Decimal, 0)                                                \
    COLUMN(IntDiscrepancy, Decimal, 0)                                         \
    COLUMN(OrderNo, CString, 255)                                              \
    COLUMN(ShipNo, CString, 255)                                               \
    COLUMN(TaxInvoiceNo, CString, 25)                                          \
    COLUMN(Remarks, CString, 200)                                              \
    COLUMN(PaymentCloseFlag, Short, 0)                                         \
    KEY(PK, Unique, SiteID, Sys, No_)                                          \
    KEY(FK_to_ARCollectionDtl, Dup, TRNo)
CB_DECLARE_VIEW(
    VINVOICETOPAY, VIN3, CB_COLUMNS_VINVOICETOPAY,
    "select s.SiteID, s.Sys, s.No_, t.EntityID, t.PeriodID, t.TrDate as TRDate, t.TRNo, s.DueDate,"
    " t.TRManualRef, t.TRManualRef2, t.CustID, t.SuppID, t.CurrencyID, t.NetAmt, s.Amount,"
    " " CB_SCHEDULE_PAID("Amount") " as AmtPaid,"
    " s.Amount - " CB_SCHEDULE_PAID("Amount") " as Discrepancy,"
    " s.Amount - s.InterestAmt as PrincipalAmt,"
    " " CB_SCHEDULE_PAID("Amount") " - " CB_SCHEDULE_PAID("InterestAmt") " as PrincPaid,"
    " s.Amount - s.InterestAmt - " CB_SCHEDULE_PAID("Amount") " + " CB_SCHEDULE_PAID(
        "InterestAmt") " as PrincDiscrepancy,"
    " s.InterestAmt, " CB_SCHEDULE_PAID("InterestAmt") " as IntPaid,"
    " s.InterestAmt - " CB_SCHEDULE_PAID("InterestAmt") " as IntDiscrepancy,"
    " t.OrderNo, t.ShipNo, t.TaxInvoiceNo, t.Remarks, s.PaymentCloseFlag"
    " from RPPMTSCH s join RPTRANSHDR t on t.SiteID = s.SiteID and t.Sys = s.Sys")
