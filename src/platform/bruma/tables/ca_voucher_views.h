// The views over vouchers that lists, forms and checks read: the line totals of a voucher,
// its partner's name, the cost-centre totals of a line and the advances still to settle.
// A header still carrying its temporary ":" number is not yet a voucher: the list and
// advance views leave it out; only the totals, which its own form reads, include it.
#pragma once

#include "platform/bruma/table.h"

// Per voucher the sums of its lines; a voucher without lines has a row of zeros.
#define CB_COLUMNS_VSUMCATRDTL(COLUMN, KEY)                                             \
    COLUMN(SiteID, CString, 10)                                                         \
    COLUMN(CATRSys, Long, 0)                                                            \
    COLUMN(TAmount, Decimal, 0)   /* sum of the lines' Amount (mixed currencies) */     \
    COLUMN(TAmountCA, Decimal, 0) /* sum of AmountCA, in the cash account's currency */ \
    COLUMN(TAmount1, Decimal, 0)  /* sum of Amount1 */                                  \
    COLUMN(TAmount2, Decimal, 0)  /* sum of Amount2 */                                  \
    KEY(PK_, Unique, SiteID, CATRSys)
CB_DECLARE_VIEW(VSUMCATRDTL, VSU1, CB_COLUMNS_VSUMCATRDTL,
                "select h.SiteID, h.CATRSys,"
                " coalesce((select sum(d.Amount) from CATRDTL d where d.SiteID = h.SiteID and "
                "d.CATRSys = h.CATRSys), 0) as TAmount,"
                " coalesce((select sum(d.AmountCA) from CATRDTL d where d.SiteID = h.SiteID and "
                "d.CATRSys = h.CATRSys), 0) as TAmountCA,"
                " coalesce((select sum(d.Amount1) from CATRDTL d where d.SiteID = h.SiteID and "
                "d.CATRSys = h.CATRSys), 0) as TAmount1,"
                " coalesce((select sum(d.Amount2) from CATRDTL d where d.SiteID = h.SiteID and "
                "d.CATRSys = h.CATRSys), 0) as TAmount2"
                " from CATRHDR h")

// Per voucher the total of its lines in the cash account's currency, a row for every header
// (zero without lines): the Amount column of the system-generated voucher list.
#define CB_COLUMNS_VSUMCATR_HDR(COLUMN, KEY) \
    COLUMN(SiteID, CString, 10)              \
    COLUMN(CATRSys, Long, 0)                 \
    COLUMN(TAmountCA, Decimal, 0)            \
    KEY(KEY1, Unique, SiteID, CATRSys)
CB_DECLARE_VIEW(VSUMCATR_HDR, vSuCA, CB_COLUMNS_VSUMCATR_HDR,
                "select h.SiteID, h.CATRSys,"
                " coalesce((select sum(d.AmountCA) from CATRDTL d where d.SiteID = h.SiteID and "
                "d.CATRSys = h.CATRSys), 0) as TAmountCA"
                " from CATRHDR h")

// Per voucher the name of its partner: the customer or supplier of its first line that names
// one (empty when no line does). Numbered vouchers only.
#define CB_COLUMNS_VCATRHDR_CUSTSUPP(COLUMN, KEY) \
    COLUMN(SiteID, CString, 10)                   \
    COLUMN(CATRSys, Long, 0)                      \
    COLUMN(Description_, CString, 50)             \
    KEY(KEY1, Unique, SiteID, CATRSys)
CB_DECLARE_VIEW(
    VCATRHDR_CUSTSUPP, vCS, CB_COLUMNS_VCATRHDR_CUSTSUPP,
    "select h.SiteID, h.CATRSys, coalesce((select coalesce(c.CustName, s.SuppName, '')"
    " from CATRDTL d left join ARCUSTOMER c on c.CustID = d.CustomerID and d.CustomerID <> ''"
    " left join APSUPPLIER s on s.SuppID = d.SupplierID and d.SupplierID <> ''"
    " where d.SiteID = h.SiteID and d.CATRSys = h.CATRSys"
    " and (d.CustomerID <> '' or d.SupplierID <> '') order by d.CA_DetSys limit 1), '') as "
    "Description_"
    " from CATRHDR h where h.TrNo not like ':%'")

// Per line and cost-centre group: the sums of its split. No row for a group without rows.
#define CB_COLUMNS_VSUMCACCDTL(COLUMN, KEY)                    \
    COLUMN(SiteID, CString, 10)                                \
    COLUMN(CATRSys, Long, 0)                                   \
    COLUMN(CA_DetSys, Long, 0)                                 \
    COLUMN(CC_No, Long, 0)                                     \
    COLUMN(TPct, Decimal, 0)    /* percent, 3 decimals used */ \
    COLUMN(TAmount, Decimal, 0) /* in the line currency */     \
    KEY(PK2, Unique, SiteID, CATRSys, CA_DetSys, CC_No)
CB_DECLARE_VIEW(VSUMCACCDTL, VSUM3, CB_COLUMNS_VSUMCACCDTL,
                "select SiteID, CATRSys, CA_DetSys, CC_No, sum(Pct) as TPct, sum(Amount) as TAmount"
                " from CATRCCDTL group by SiteID, CATRSys, CA_DetSys, CC_No")

// Advances paid to employees (disbursements with Advance_ 1, not void, numbered) with what
// the settlements not void have settled so far, in the advance's currency.
#define CB_COLUMNS_VCAADVANCE_TO_SETTLE(COLUMN, KEY)                                \
    COLUMN(SiteID, CString, 10)                                                     \
    COLUMN(CATRSys, Long, 0)                                                        \
    COLUMN(EntityID, CString, 10)                                                   \
    COLUMN(TrDate, Date, 0)                                                         \
    COLUMN(TrNo, CString, 15)                                                       \
    COLUMN(ManualRef, CString, 15)                                                  \
    COLUMN(TAmountCA, Decimal, 0) /* the advance, in its cash account's currency */ \
    COLUMN(EmployeeID, CString, 10)                                                 \
    COLUMN(AmtSettled, Decimal, 0) /* sum of the settlement lines' AmountCA */      \
    COLUMN(Curr_Ori, Text, 3)      /* the advance's currency */                     \
    KEY(PK_, Unique, SiteID, CATRSys)                                               \
    KEY(NO_, Unique, TrNo)
CB_DECLARE_VIEW(
    VCAADVANCE_TO_SETTLE, VCAS, CB_COLUMNS_VCAADVANCE_TO_SETTLE,
    "select h.SiteID, h.CATRSys, h.EntityID, h.TrDate, h.TrNo, h.ManualRef,"
    " coalesce((select sum(d.AmountCA) from CATRDTL d where d.SiteID = h.SiteID and d.CATRSys = "
    "h.CATRSys), 0) as TAmountCA,"
    " h.EmployeeID,"
    " coalesce((select sum(d.AmountCA) from CATRHDR s join CATRDTL d on d.SiteID = s.SiteID and "
    "d.CATRSys = s.CATRSys"
    " where s.DocType = '9' and s.AdvanceNo = h.TrNo and s.Void_ = 0), 0) as AmtSettled,"
    " coalesce((select a.CurrencyID from CATRTYPE t join GLCOA a on a.COAID = t.COAID where "
    "t.TrType = h.TrType), '') as Curr_Ori"
    " from CATRHDR h where h.Advance_ = 1 and h.DocType in ('2', '4') and h.Void_ = 0 and h.TrNo "
    "not like ':%'")
