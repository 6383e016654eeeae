// Bank reconciliation and the cash and bank book: the statement lines a user enters per bank
// account, the bank-side movement of each voucher as the reconciliation keeps it, the bank's
// beginning balance per account and period, and the two book views every one of them is
// derived from.
//
// A match state (FMatch) is 0 open, 1 ticked for the next match, 2 matched, 3 confirmed; a
// match's rows carry its identifier (Remark2 of a statement line, HdrRemarks of a bank
// movement), written by the database only.
#pragma once

#include "platform/bruma/table.h"
// The book reads the stored beginning balances (CABEGINBALANCE).
#include "platform/bruma/tables/ca_periods.h"
#include "platform/db/book_rules.h"

// One line of a bank statement. A line is a receipt when BankType is 1 (amount in AmountDb)
// and a disbursement otherwise (amount in AmountCr).
#define CB_COLUMNS_CA_BANKSTATEMENT(COLUMN, KEY)                                          \
    COLUMN(Sys, Long, 0)    /* numbered when the line form primes it */                   \
    COLUMN(BankID, Long, 0) /* COAID of the bank account */                               \
    COLUMN(BankType, Byte, 0)                                                             \
    COLUMN(BankDate, Date, 0)                                                             \
    COLUMN(Remark1, CString, 100)                                                         \
    COLUMN(Remark2, CString, 100) /* the match identifier */                              \
    COLUMN(AmountDb, Decimal, 0)                                                          \
    COLUMN(AmountCr, Decimal, 0)                                                          \
    COLUMN(FMatch, Byte, 0)                                                               \
    COLUMN(AccountCode, CString, 100) /* GLCOA code of BankID, copied at creation */      \
    KEY(PK_BankStatement, Primary, Sys)                                                   \
    KEY(FK_GLCOA, Dup, BankID, Sys)                                                       \
    /* the workspace's tabs and sums: an account's lines by state and by date, and the */ \
    /* rows of one match */                                                               \
    KEY(Match_, Dup, BankID, FMatch, BankDate, Sys)                                       \
    KEY(Remark2_, Dup, Remark2)
CB_DECLARE_TABLE(CA_BANKSTATEMENT, CR2, CB_COLUMNS_CA_BANKSTATEMENT)

// The bank-side movement of one voucher of a bank account, keyed like the voucher. Kept by
// CA_ReconciliationInit from VCA_BOOKDETAIL; its bank date and flag are the voucher's.
// A match or its reversal rewrites the state, identifier, flag and bank date of each of its
// rows, and with them an entry in every index naming one of them; the summary's sums are kept
// (CA_BANKSUMS below), so no index is there for them, here nor on the statement lines.
#define CB_COLUMNS_CA_BANKBALANCE(COLUMN, KEY)                                 \
    COLUMN(SiteID, CString, 10)                                                \
    COLUMN(Sys, Long, 0) /* the voucher's CATRSys */                           \
    COLUMN(EntityID, CString, 10)                                              \
    COLUMN(COAID, Long, 0)                                                     \
    COLUMN(PeriodID, Long, 0)                                                  \
    COLUMN(TrDate, Date, 0)                                                    \
    COLUMN(TrNo, CString, 15)                                                  \
    COLUMN(ChkNo, CString, 255) /* the voucher's check numbers */              \
    COLUMN(ManualRef, CString, 15)                                             \
    COLUMN(OrgTrNo, CString, 15)                                               \
    COLUMN(Debit, Decimal, 0)   /* money into the bank account */              \
    COLUMN(Credit, Decimal, 0)  /* money out of it */                          \
    COLUMN(Reconcile, Short, 0) /* 1 = reconciled (a bank date, or a match) */ \
    COLUMN(BankDate, Date, 0)                                                  \
    COLUMN(HdrRemarks, CString, 100) /* the match identifier */                \
    COLUMN(FMatch, Byte, 0)                                                    \
    KEY(PK_BankBalance, Primary, SiteID, Sys)                                  \
    /* the workspace's list in its first order, its tabs, sums and match */    \
    KEY(Date_, Dup, COAID, TrDate, SiteID, Sys)                                \
    KEY(Match_, Dup, COAID, FMatch, SiteID, Sys)                               \
    /* the Reconciled tab's page in the list's date order */                   \
    KEY(Reconciled_, Dup, COAID, Reconcile, TrDate, SiteID, Sys)               \
    KEY(Bank_, Dup, COAID, BankDate)                                           \
    KEY(HdrRemarks_, Dup, HdrRemarks)                                          \
    KEY(TrNo_, Dup, TrNo)
CB_DECLARE_TABLE(CA_BANKBALANCE, CR3, CB_COLUMNS_CA_BANKBALANCE)

// The bank accounts whose CA_BANKBALANCE rows the init keeps up to date from the changes the
// database notes (CA_BANKCHANGE) rather than from every voucher: one row once an account's
// first init has read them all (platform/db/reconciliation_changes.h).
#define CB_COLUMNS_CA_BANKKEPT(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)                  \
    KEY(PK_BankKept, Primary, COAID)
CB_DECLARE_TABLE(CA_BANKKEPT, CR4, CB_COLUMNS_CA_BANKKEPT)

// A voucher whose movement on a kept account may differ from its CA_BANKBALANCE row: noted by
// the database's triggers as the voucher, its lines, its checks or its type are written; taken
// away by the init once the row agrees, kept while an unconfirmed match holds the row (which the
// init leaves as the match made it). Changes counts the writes: the init claims a note by
// setting it to 0 and removes it only if no write counted it up since.
#define CB_COLUMNS_CA_BANKCHANGE(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)                    \
    COLUMN(SiteID, CString, 10)               \
    COLUMN(Sys, Long, 0)                      \
    COLUMN(Changes, Long, 0)                  \
    KEY(PK_BankChange, Primary, COAID, SiteID, Sys)
CB_DECLARE_TABLE(CA_BANKCHANGE, CR5, CB_COLUMNS_CA_BANKCHANGE)

// What the workspace's summary adds up, kept by the database as the rows are written
// (platform/db/reconciliation_sums.h): per bank account, the bank movements (CA_BANKBALANCE)
// by state, period, bank date and match state, and the statement lines (CA_BANKSTATEMENT) by
// match state and bank date; each with how many rows it holds and their amounts. A blank key
// column is kept apart: a blank period or bank date by its flag (HasPeriod, HasDate, the
// column itself then 0 or 1900-01-01), a blank state or match state as 99, which no figure
// counts, as none counts a blank one.
#define CB_COLUMNS_CA_BANKSUMS(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)                  \
    COLUMN(Reconcile, Short, 0)             \
    COLUMN(PeriodID, Long, 0)               \
    COLUMN(HasPeriod, Byte, 0)              \
    COLUMN(BankDate, Date, 0)               \
    COLUMN(HasDate, Byte, 0)                \
    COLUMN(FMatch, Byte, 0)                 \
    COLUMN(Counted, Long, 0)                \
    COLUMN(Debit, Decimal, 0)               \
    COLUMN(Credit, Decimal, 0)              \
    KEY(PK_BankSums, Primary, COAID, Reconcile, PeriodID, HasPeriod, BankDate, HasDate, FMatch)
CB_DECLARE_TABLE(CA_BANKSUMS, CR6, CB_COLUMNS_CA_BANKSUMS)
#define CB_COLUMNS_CA_STATEMENTSUMS(COLUMN, KEY) \
    COLUMN(BankID, Long, 0)                      \
    COLUMN(FMatch, Byte, 0)                      \
    COLUMN(BankDate, Date, 0)                    \
    COLUMN(HasDate, Byte, 0)                     \
    COLUMN(Counted, Long, 0)                     \
    COLUMN(AmountDb, Decimal, 0)                 \
    COLUMN(AmountCr, Decimal, 0)                 \
    KEY(PK_StatementSums, Primary, BankID, FMatch, BankDate, HasDate)
CB_DECLARE_TABLE(CA_STATEMENTSUMS, CR7, CB_COLUMNS_CA_STATEMENTSUMS)

// The bank's balance of an account at the beginning of a period, as the bank states it.
#define CB_COLUMNS_CA_BEGINBALANCE(COLUMN, KEY) \
    COLUMN(COAID, Long, 0)                      \
    COLUMN(PeriodID, Long, 0)                   \
    COLUMN(Amount, Decimal, 0)                  \
    KEY(FK_COAID_PERIODID, Primary, COAID, PeriodID)
CB_DECLARE_TABLE(CA_BEGINBALANCE, CAC9, CB_COLUMNS_CA_BEGINBALANCE)

// The side rule of a voucher line (CB_DETAIL_CASH_IN) is in platform/db/book_rules.h.
#define CB_DETAIL_SIGNED_CASH \
    "(case when " CB_DETAIL_CASH_IN " then abs(d.AmountCA) else -abs(d.AmountCA) end)"
// The vouchers that move a cash or bank account: numbered (no ":" temporary number), not void,
// on their type's cash account. Approved or not: the book shows what is entered.
#define CB_DETAIL_MOVING_VOUCHERS                            \
    " from CATRHDR h join CATRTYPE t on t.TrType = h.TrType" \
    " where coalesce(h.Void_, 0) = 0 and h.TrNo <> '' and h.TrNo not like ':%'"

// The vouchers the book detail lists, each where it stands in its account's book: numbered (no
// ":" temporary number), not void, of a type that names a cash account; with the type's account
// and the voucher's period and date. Kept by the database as headers and types are written
// (platform/db/book_totals.h). An account's movements come from several voucher types, so no
// index of the headers holds a period's movements of one account in date order: without this
// key the engine sorts the whole period for every page of the detail.
#define CB_COLUMNS_CABOOKMOVE(COLUMN, KEY)   \
    COLUMN(SiteID, CString, 10)              \
    COLUMN(Sys, Long, 0)   /* its CATRSys */ \
    COLUMN(COAID, Long, 0) /* the type's */  \
    COLUMN(PeriodID, Long, 0)                \
    COLUMN(TrDate, Date, 0)                  \
    KEY(KEY1, Primary, SiteID, Sys)          \
    KEY(Detail_, Dup, COAID, PeriodID, TrDate, SiteID, Sys)
CB_DECLARE_TABLE(CABOOKMOVE, CABM, CB_COLUMNS_CABOOKMOVE)

// One row per voucher that moves its type's cash account: money in as Debit, out as Credit.
// Read through the kept key above, which holds exactly these vouchers, so an account's
// movements of a period come in date order from one index range, each joined to its header by
// the header's key.
#define CB_COLUMNS_VCA_BOOKDETAIL(COLUMN, KEY)               \
    COLUMN(COAID, Long, 0)                                   \
    COLUMN(PeriodID, Long, 0)                                \
    COLUMN(Reconciled, Short, 0)                             \
    COLUMN(TrDate, Date, 0)                                  \
    COLUMN(TrNo, CString, 15)                                \
    COLUMN(ManualRef, CString, 15)                           \
    COLUMN(OrgTrNo, CString, 15)                             \
    COLUMN(Debit, Decimal, 0)                                \
    COLUMN(Credit, Decimal, 0)                               \
    COLUMN(SiteID, CString, 10)                              \
    COLUMN(Sys, Long, 0)                                     \
    COLUMN(EntityID, CString, 10)                            \
    COLUMN(BankDate, Date, 0)                                \
    COLUMN(Approved, Short, 0)                               \
    KEY(PK_COAID, Dup, COAID, PeriodID, TrDate, SiteID, Sys) \
    KEY(Voucher_, Unique, SiteID, Sys)
CB_DECLARE_VIEW(VCA_BOOKDETAIL, VCB2, CB_COLUMNS_VCA_BOOKDETAIL,
                "select m.COAID, m.PeriodID, coalesce(h.Reconciled, 0) as Reconciled, m.TrDate,"
                " h.TrNo, h.ManualRef, h.OrgTRNo as OrgTrNo,"
                " coalesce((select sum(abs(d.AmountCA)) from CATRDTL d where d.SiteID = h.SiteID"
                " and d.CATRSys = h.CATRSys and " CB_DETAIL_CASH_IN
                "), 0) as Debit,"
                " coalesce((select sum(abs(d.AmountCA)) from CATRDTL d where d.SiteID = h.SiteID"
                " and d.CATRSys = h.CATRSys and not " CB_DETAIL_CASH_IN
                "), 0) as Credit,"
                " m.SiteID, m.Sys, h.EntityID, h.BankDate,"
                " coalesce(h.Approved, 0) as Approved"
                " from CABOOKMOVE m join CATRHDR h on h.SiteID = m.SiteID and h.CATRSys = m.Sys")

// What the vouchers of one cash account, entity and period add up to, kept by the database as
// they are written (platform/db/book_totals.h): the number of vouchers that move the account,
// the money in, the money out and their difference, by the side rule above.
#define CB_COLUMNS_CABOOKTOTAL(COLUMN, KEY)      \
    COLUMN(COAID, Long, 0)                       \
    COLUMN(EntityID, CString, 10)                \
    COLUMN(PeriodID, Long, 0)                    \
    COLUMN(Vouchers, Long, 0)                    \
    COLUMN(Debit, Decimal, 0)                    \
    COLUMN(Credit, Decimal, 0)                   \
    COLUMN(Net, Decimal, 0) /* Debit - Credit */ \
    KEY(KEY1, Primary, COAID, EntityID, PeriodID)
CB_DECLARE_TABLE(CABOOKTOTAL, CABT, CB_COLUMNS_CABOOKTOTAL)

// The cash and bank book: one row per account, entity and period, from the entity's first
// movement on the account, or its first stored beginning balance, onwards (periods without
// movements included). Beginning is the beginning balance stored for the period
// (CABEGINBALANCE, which the balance transfer writes) when there is one, else the ending of the
// period before: the latest stored beginning before the period plus the movements from its
// period on, or, with none stored, every movement before the period. Ending is the beginning
// plus the period's own movements. Every figure is one sum over the kept totals of the account
// and entity (CABOOKTOTAL), a few rows, exact on both engines.
#define CB_COLUMNS_VCA_BOOKHEADER(COLUMN, KEY)       \
    COLUMN(COAID, Long, 0)                           \
    COLUMN(Code, CString, 100)                       \
    COLUMN(CurrencyID, Text, 3)                      \
    COLUMN(LongDesc, CString, 100)                   \
    COLUMN(PeriodID, Long, 0)                        \
    COLUMN(EntityID, CString, 10)                    \
    COLUMN(Beginning, Decimal, 0)                    \
    COLUMN(Debit, Decimal, 0)                        \
    COLUMN(Credit, Decimal, 0)                       \
    COLUMN(Ending, Decimal, 0)                       \
    KEY(PK_BEGIN, Unique, COAID, PeriodID, EntityID) \
    KEY(PK_COAID, Dup, COAID)
// The latest period up to p with a stored beginning of the row's account and entity.
#define CB_DETAIL_BOOK_STORED                                               \
    "(select max(b.PeriodID) from CABEGINBALANCE b where b.COAID = f.COAID" \
    " and b.EntityID = f.EntityID and b.PeriodID <= p.PeriodID)"
// The balance of the row's account and entity once the periods `condition` names (of p) have
// moved it: the latest stored beginning and the kept totals from its period on.
#define CB_DETAIL_BOOK_BALANCE(condition)                                                          \
    "coalesce((select sum(x.Amount) from (select b.Beginning as Amount from CABEGINBALANCE b"      \
    " where b.COAID = f.COAID and b.EntityID = f.EntityID and b.PeriodID = " CB_DETAIL_BOOK_STORED \
    " union all select k.Net from CABOOKTOTAL k where k.COAID = f.COAID"                           \
    " and k.EntityID = f.EntityID and k.PeriodID >= coalesce(" CB_DETAIL_BOOK_STORED               \
    ", k.PeriodID) and k.PeriodID " condition ") x), 0)"
#define CB_DETAIL_BOOK_PERIOD(column)              \
    "coalesce((select sum(k." column               \
    ") from CABOOKTOTAL k where k.COAID = f.COAID" \
    " and k.EntityID = f.EntityID and k.PeriodID = p.PeriodID), 0)"
// Each account and entity from its first period with a movement or a stored beginning.
#define CB_DETAIL_BOOK_FIRSTS                                                          \
    "(select m.COAID, m.EntityID, min(m.PeriodID) as FirstPeriod from"                 \
    " (select k.COAID, k.EntityID, k.PeriodID from CABOOKTOTAL k where k.Vouchers > 0" \
    " union all select b.COAID, b.EntityID, b.PeriodID from CABEGINBALANCE b) m"       \
    " group by m.COAID, m.EntityID) f"
CB_DECLARE_VIEW(VCA_BOOKHEADER, VCB1, CB_COLUMNS_VCA_BOOKHEADER,
                "select f.COAID, a.Code, a.CurrencyID, a.LongDesc, p.PeriodID, f.EntityID, "
                CB_DETAIL_BOOK_BALANCE("< p.PeriodID") " as Beginning, "
                CB_DETAIL_BOOK_PERIOD("Debit") " as Debit, " CB_DETAIL_BOOK_PERIOD("Credit")
                " as Credit, " CB_DETAIL_BOOK_BALANCE("<= p.PeriodID") " as Ending"
                " from " CB_DETAIL_BOOK_FIRSTS
                " join QYPERIOD p on p.PeriodID >= f.FirstPeriod"
                " left join GLCOA a on a.COAID = f.COAID")
