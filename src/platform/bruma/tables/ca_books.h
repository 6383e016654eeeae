// The cash and bank book's other views and its report rows: the daily balances of the cash
// accounts, the checks with their direction and outstanding amount, and the rows of the cash
// reports that CA_DailyCash prepares per login. The daily balances come from the same vouchers
// and the same side rule as the book views (ca_reconciliation.h), so every figure of the book,
// the cash flow and the cash reports adds up from one set of movements.
#pragma once

#include "platform/bruma/table.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/db/book_rules.h"

// Balance of a cash account at the start of a day in both reporting currencies: one row per
// cash account and day that starts a period or has a movement of the account, by the book's
// rule for a date (platform/db/book_rules.h; so a period's first day holds the book's beginning of
// that period).
#define CB_COLUMNS_CADAILYCASHBALANCE(COLUMN, KEY)               \
    COLUMN(COAID, Long, 0)                                       \
    COLUMN(BalDate, Date, 0)                                     \
    COLUMN(Beginning1, Decimal, 0) /* in reporting currency 1 */ \
    COLUMN(Beginning2, Decimal, 0) /* in reporting currency 2 */ \
    KEY(KEY1, Unique, COAID, BalDate)
CB_DECLARE_VIEW(CADAILYCASHBALANCE, CAD, CB_COLUMNS_CADAILYCASHBALANCE,
                "select x.COAID, x.BalDate, " CB_DETAIL_DAY_BEGINNING(
                    "Beginning1", "Amount1", "x.COAID", "x.BalDate", "x.DayPeriod")
                " as Beginning1, " CB_DETAIL_DAY_BEGINNING("Beginning2", "Amount2", "x.COAID",
                                                           "x.BalDate", "x.DayPeriod")
                " as Beginning2 from (select y.COAID, y.BalDate, " CB_DETAIL_DAY_PERIOD(
                    "y.BalDate") " as DayPeriod from (select c.COAID, p.StartDate as BalDate"
                                 " from CACASHACCOUNTS c cross join QYPERIOD p"
                                 " union select m.COAID, m.TrDate as BalDate from CABOOKMOVE m"
                                 " join CATRHDR h on h.SiteID = m.SiteID and h.CATRSys = m.Sys"
                                 " where coalesce(h.Void_, 0) = 0 and h.TrNo <> ''"
                                 " and h.TrNo not like ':%'"
                                 " and m.COAID in (select COAID from CACASHACCOUNTS)) y) x")

// One row per check: its direction as text ("IN" received, "OUT" issued) and the amount still
// outstanding, the amount while the check is neither cleared nor cancelled, else 0.
#define CB_COLUMNS_VCHECKS(COLUMN, KEY)   \
    COLUMN(ChkNo, CString, 15)            \
    COLUMN(inout, CString, 3)             \
    COLUMN(EntityID, CString, 10)         \
    COLUMN(Date_Issued, Date, 0)          \
    COLUMN(Date_Effective, Date, 0)       \
    COLUMN(Date_Deposited, Date, 0)       \
    COLUMN(Date_Cleared, Date, 0)         \
    COLUMN(amount, Decimal, 0)            \
    COLUMN(amount1, Decimal, 0)           \
    COLUMN(amount2, Decimal, 0)           \
    COLUMN(OutStandingAmount, Decimal, 0) \
    KEY(ChkNo_, Unique, ChkNo)            \
    KEY(Entity_, Dup, EntityID, inout)
CB_DECLARE_VIEW(VCHECKS, vCh, CB_COLUMNS_VCHECKS,
                "select c.ChkNo, case c.IO when 1 then 'IN' when 0 then 'OUT' end as inout,"
                " c.EntityID, c.Date_Issued, c.Date_Effective, c.Date_Deposited,"
                " c.Date_Cleared, c.Amount as amount, c.Amount1 as amount1,"
                " c.Amount2 as amount2,"
                " case when coalesce(c.Cleared_, 0) = 0 and coalesce(c.Cancelled_, 0) = 0"
                " then c.Amount else 0 end as OutStandingAmount from CACHECKS c")

// The rows of a cash report, per login, replaced by each CA_DailyCash call: for each cash and
// bank account of the range its balance before the first day (Kind 1), its movements (Kind 2)
// and its balance after the last day (Kind 3), in the account's currency, in Seq order.
#define CB_COLUMNS_CA_DAILYCASH(COLUMN, KEY)                              \
    COLUMN(LoginID, CString, 12)                                          \
    COLUMN(Seq, Long, 0)                                                  \
    COLUMN(COAID, Long, 0)                                                \
    COLUMN(Code, CString, 100)                                            \
    COLUMN(LongDesc, CString, 100)                                        \
    COLUMN(CurrencyID, Text, 3)                                           \
    COLUMN(Kind, Short, 0) /* 1 beginning, 2 movement, 3 ending */        \
    COLUMN(FromDate, Date, 0)                                             \
    COLUMN(ToDate, Date, 0)                                               \
    COLUMN(TrDate, Date, 0)                                               \
    COLUMN(TrNo, CString, 15)                                             \
    COLUMN(Remarks, CString, 100)                                         \
    COLUMN(Debit, Decimal, 0)                                             \
    COLUMN(Credit, Decimal, 0)                                            \
    COLUMN(Balance, Decimal, 0) /* the account's balance after the row */ \
    KEY(PK_, Primary, LoginID, Seq)
CB_DECLARE_TABLE(CA_DAILYCASH, CADC, CB_COLUMNS_CA_DAILYCASH)
