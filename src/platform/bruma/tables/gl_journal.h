// The general ledger's journals as this module writes them at posting (a voucher's journal
// carries the voucher's number), and the cost centres lines are split over: the groups, the
// cost centres of each group, and the view of the groups an account requires.
#pragma once

#include "platform/bruma/table.h"

// Posted 1: the ledger has posted the journal (it can then no longer be taken back).
#define CB_COLUMNS_GLTRHDR(COLUMN, KEY)                                          \
    COLUMN(JournalNo, CString, 15) /* a voucher's journal: the voucher's TrNo */ \
    COLUMN(SiteID, CString, 10)                                                  \
    COLUMN(CATRSys, Long, 0)     /* the voucher it was posted from */            \
    COLUMN(Module, CString, 3)   /* "CA" */                                      \
    COLUMN(BatchID, CString, 10) /* the ledger batch the user chose */           \
    COLUMN(TrDate, Date, 0)                                                      \
    COLUMN(PeriodID, Long, 0)                                                    \
    COLUMN(EntityID, CString, 10)                                                \
    COLUMN(Description, CString, 100)                                            \
    COLUMN(Posted, Short, 0)                                                     \
    COLUMN(InsertLoginID, CString, 12)                                           \
    KEY(INDEX_1, Primary, JournalNo)                                             \
    KEY(FK_SRC, Dup, SiteID, CATRSys)
CB_DECLARE_TABLE(GLTRHDR, GLT6, CB_COLUMNS_GLTRHDR)

// A journal line; debits equal credits in Amount1 over the journal.
#define CB_COLUMNS_GLTRDTL(COLUMN, KEY)                            \
    COLUMN(JournalNo, CString, 15)                                 \
    COLUMN(LineNo, Long, 0)                                        \
    COLUMN(COAID, Long, 0)                                         \
    COLUMN(DC, Text, 1) /* "D" debit, "C" credit */                \
    COLUMN(CurrencyID, Text, 3)                                    \
    COLUMN(Amount, Decimal, 0) /* in CurrencyID, never negative */ \
    COLUMN(Amount1, Decimal, 0)                                    \
    COLUMN(Amount2, Decimal, 0)                                    \
    COLUMN(Remarks, CString, 255)                                  \
    KEY(KEY1, Primary, JournalNo, LineNo)
CB_DECLARE_TABLE(GLTRDTL, GLT7, CB_COLUMNS_GLTRDTL)

// Cost-centre groups (GLCOACC's CC_No).
#define CB_COLUMNS_GLCOSTCENTERNAMES(COLUMN, KEY) \
    COLUMN(No_, Long, 0)                          \
    COLUMN(Description, CString, 25)              \
    KEY(KEY1, Primary, No_)
CB_DECLARE_TABLE(GLCOSTCENTERNAMES, GLC5, CB_COLUMNS_GLCOSTCENTERNAMES)

// The cost centres of each group. Closed 1: no longer offered.
#define CB_COLUMNS_GLCOSTCENTER(COLUMN, KEY) \
    COLUMN(CC_No, Long, 0)                   \
    COLUMN(CC_ID, CString, 10)               \
    COLUMN(Description, CString, 40)         \
    COLUMN(Closed, Byte, 0)                  \
    KEY(KEY1, Primary, CC_No, CC_ID)
CB_DECLARE_TABLE(GLCOSTCENTER, GLC8, CB_COLUMNS_GLCOSTCENTER)

// The groups an account requires, one row each; no row: the account needs no split.
#define CB_COLUMNS_VCCDTL(COLUMN, KEY) \
    COLUMN(coaid, Long, 0)             \
    COLUMN(cc_no, Long, 0)             \
    COLUMN(description, CString, 25)   \
    KEY(PK_, Unique, coaid, cc_no)     \
    KEY(COAID_, Dup, coaid)
CB_DECLARE_VIEW(
    VCCDTL, vCC, CB_COLUMNS_VCCDTL,
    "select a.COAID as coaid, a.CC_No as cc_no, coalesce(n.Description, '') as description"
    " from GLCOACC a left join GLCOSTCENTERNAMES n on n.No_ = a.CC_No")

// Cost-centre templates: a template per account, and its split rows.
#define CB_COLUMNS_QYCCTPL(COLUMN, KEY) \
    COLUMN(TemplateID, CString, 10)     \
    COLUMN(Description, CString, 25)    \
    COLUMN(COAID, Long, 0)              \
    KEY(PK_QYCCTPL, Primary, TemplateID, COAID)
CB_DECLARE_TABLE(QYCCTPL, QYC5, CB_COLUMNS_QYCCTPL)

#define CB_COLUMNS_QYCCTPLDTL(COLUMN, KEY)                 \
    COLUMN(TemplateID, CString, 10)                        \
    COLUMN(LineNo, Short, 0)                               \
    COLUMN(CC_No, Long, 0)                                 \
    COLUMN(CC_ID, CString, 10)                             \
    COLUMN(Pct, Decimal, 0)                                \
    COLUMN(COAID, Long, 0)                                 \
    KEY(PK_QYCCTPLDTL, Primary, TemplateID, COAID, LineNo) \
    KEY(FK_, Dup, TemplateID, COAID)
CB_DECLARE_TABLE(QYCCTPLDTL, QYC6, CB_COLUMNS_QYCCTPLDTL)

// Work rows of the show-all chooser, per line, module and group. Selected 1: chosen.
#define CB_COLUMNS_QYTEMPCCID(COLUMN, KEY) \
    COLUMN(SiteID, CString, 10)            \
    COLUMN(Sys, Long, 0)                   \
    COLUMN(LineNo, Long, 0)                \
    COLUMN(Module, CString, 3)             \
    COLUMN(CC_No, Long, 0)                 \
    COLUMN(CC_ID, CString, 10)             \
    COLUMN(Pct, Decimal, 0)                \
    COLUMN(Amount, Decimal, 0)             \
    COLUMN(Amount1, Decimal, 0)            \
    COLUMN(Amount2, Decimal, 0)            \
    COLUMN(Selected, Short, 0)             \
    KEY(QYTEMPCCID, Primary, SiteID, Sys, LineNo, Module, CC_No, CC_ID)
CB_DECLARE_TABLE(QYTEMPCCID, QYTCC, CB_COLUMNS_QYTEMPCCID)

// The general ledger's batches, and which logins may post into each.
#define CB_COLUMNS_GLBATCH(COLUMN, KEY) \
    COLUMN(BatchID, CString, 10)        \
    COLUMN(Description, CString, 50)    \
    KEY(KEY1, Primary, BatchID)
CB_DECLARE_TABLE(GLBATCH, GLB2, CB_COLUMNS_GLBATCH)

#define CB_COLUMNS_GLBATCHUSERS(COLUMN, KEY) \
    COLUMN(BatchID, CString, 10)             \
    COLUMN(LoginID, CString, 12)             \
    KEY(KEY1, Primary, LoginID, BatchID)
CB_DECLARE_TABLE(GLBATCHUSERS, GLBU, CB_COLUMNS_GLBATCHUSERS)
