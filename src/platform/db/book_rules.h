// The book's rules as SQL text, shared by the book views (platform/bruma/tables) and the book
// routines, so a view and a routine that ask the same question read the same answer.
#pragma once

// The cash side of one voucher line, as CA_ManualPost posts it: the contra posting takes the
// line's side (flipped for a negative line: Amount1 below 0, or 0 with Amount below 0) and the
// cash account the other one. The line's AmountCA (without sign) is money in on a debit cash
// posting, money out on a credit one. Negating a stored amount is exact on both engines, so the
// exact sums stay exact.
#define CB_DETAIL_CASH_IN                                                        \
    "((d.DC <> 'D' and not (d.Amount1 < 0 or (d.Amount1 = 0 and d.Amount < 0)))" \
    " or (d.DC = 'D' and (d.Amount1 < 0 or (d.Amount1 = 0 and d.Amount < 0))))"
// The beginning of a cash account at a date, over its entities, by the book's own rule: the
// book's beginning of the date's period (the latest period starting on or before the date) plus
// the period's movements dated before it. The book's beginning of a period, per entity, is the
// balance stored for it (CABEGINBALANCE) when there is one, else the latest stored balance
// before it plus the movements of the periods from that one on, or, with none stored, every
// movement before the period; so at a period's first day this is what the book begins with,
// and on the other days what it begins with plus what came in and went out since. A date
// before every period has no book beginning: the movements dated before it.
//
// `account`, `day` and `period` are SQL expressions: the account's COAID, the date, and the
// date's period as CB_DETAIL_DAY_PERIOD gives it (NULL when none starts by then). `stored` is
// the stored balance's column and `amount` the lines' column of the same currency: Beginning
// and AmountCA (the account's own), Beginning1 and Amount1, Beginning2 and Amount2.
#define CB_DETAIL_DAY_PERIOD(day)                                  \
    "(select q.PeriodID from QYPERIOD q where q.StartDate <= " day \
    " order by q.StartDate desc, q.PeriodID desc limit 1)"
// The latest period up to `period` with a balance stored for the account and entity `entity`.
#define CB_DETAIL_DAY_STORED_PERIOD(account, entity, period)                 \
    "(select max(c.PeriodID) from CABEGINBALANCE c where c.COAID = " account \
    " and c.EntityID = " entity " and c.PeriodID <= " period ")"
#define CB_DETAIL_DAY_BEGINNING(stored, amount, account, day, period) \
    "(coalesce((select sum(b." stored ") from CABEGINBALANCE b where b.COAID = " account     \
    " and b.PeriodID = " CB_DETAIL_DAY_STORED_PERIOD(account, "b.EntityID", period) "), 0)"   \
    " + coalesce((select sum(case when " CB_DETAIL_CASH_IN " then abs(d." amount              \
    ") else -abs(d." amount ") end) from CABOOKMOVE m"                                          \
    " join CATRHDR h on h.SiteID = m.SiteID and h.CATRSys = m.Sys"                             \
    " join CATRDTL d on d.SiteID = h.SiteID and d.CATRSys = h.CATRSys"                         \
    " where m.COAID = " account " and coalesce(h.Void_, 0) = 0 and h.TrNo <> ''"               \
    " and substr(h.TrNo, 1, 1) <> ':' and h.EntityID is not null and h.PeriodID is not null"     \
    " and ((" period " is null and m.TrDate < " day ") or (m.PeriodID = " period              \
    " and m.TrDate < " day ") or (m.PeriodID < " period " and m.PeriodID >= coalesce("         \
    CB_DETAIL_DAY_STORED_PERIOD(account, "h.EntityID", period) ", m.PeriodID)))), 0))"
