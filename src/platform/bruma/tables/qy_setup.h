// The suite's small reference tables: setup row, approval sets, form sets, projects,
// transaction codes and types, countries, report parameters and the exception log.
#pragma once

#include "platform/bruma/table.h"

// The suite's setup is the row with ID 1. Column_5: "1" allocation with principal and
// interest, "2" single-entry receive checks.
#define CB_COLUMNS_QYSETUP(COLUMN, KEY)                                           \
    COLUMN(ID, Long, 0)                                                           \
    COLUMN(Column_5, CString, 20)                                                 \
    COLUMN(CoupleInDetail_, Short, 0) /* 1 = couple type and list on each line */ \
    KEY(KEY1, Primary, ID)
CB_DECLARE_TABLE(QYSETUP, QYS, CB_COLUMNS_QYSETUP)

#define CB_COLUMNS_QYAPPROVALSET(COLUMN, KEY) \
    COLUMN(AppSetID, CString, 10)             \
    COLUMN(Description, CString, 40)          \
    KEY(KEY1, Primary, AppSetID)
CB_DECLARE_TABLE(QYAPPROVALSET, QYA, CB_COLUMNS_QYAPPROVALSET)

#define CB_COLUMNS_QYFORMSET(COLUMN, KEY) \
    COLUMN(FormSetID, CString, 10)        \
    COLUMN(Description, CString, 40)      \
    KEY(QYFORMSET, Primary, FormSetID)
CB_DECLARE_TABLE(QYFORMSET, QYFS, CB_COLUMNS_QYFORMSET)

// LoanStartDate stays empty until the project's loan starts.
#define CB_COLUMNS_QYPROJECTS(COLUMN, KEY)                                          \
    COLUMN(ProjectID, CString, 10)                                                  \
    COLUMN(Description, CString, 50)                                                \
    COLUMN(ThirdPartyFinancing, Short, 0) /* 1 = under project financing */         \
    COLUMN(ProposalDate, Date, 0)                                                   \
    COLUMN(ProposedAmount, Decimal, 0)                                              \
    COLUMN(BankDisbDocNo, CString, 15)                                              \
    COLUMN(ProjectStartDate, Date, 0)                                               \
    COLUMN(ProjectEndDate, Date, 0)                                                 \
    COLUMN(BankLoanAccount, Long, 0) /* COAID of the financing bank-loan account */ \
    COLUMN(LoanStartDate, Date, 0)                                                  \
    COLUMN(EscrowAccount, Long, 0) /* COAID of the escrow account, 0 none */        \
    KEY(KEY1, Primary, ProjectID)
CB_DECLARE_TABLE(QYPROJECTS, QYP2, CB_COLUMNS_QYPROJECTS)

#define CB_COLUMNS_QYTRANSCODE(COLUMN, KEY) \
    COLUMN(Code, Short, 0)                  \
    COLUMN(Desc_Eng, CString, 25)           \
    KEY(QYTRANSCODE, Primary, Code)
CB_DECLARE_TABLE(QYTRANSCODE, QYT6, CB_COLUMNS_QYTRANSCODE)

// The suite's own transaction types; a cash type's ID must not be one of them.
#define CB_COLUMNS_QYTRTYPE(COLUMN, KEY) \
    COLUMN(TrType, CString, 5)           \
    COLUMN(Description, CString, 40)     \
    KEY(KEY1, Primary, TrType)
CB_DECLARE_TABLE(QYTRTYPE, QYTT, CB_COLUMNS_QYTRTYPE)

#define CB_COLUMNS_QYCOUNTRY(COLUMN, KEY) \
    COLUMN(CountryID, Text, 2)            \
    COLUMN(Name_, CString, 25)            \
    KEY(KEY1, Primary, CountryID)
CB_DECLARE_TABLE(QYCOUNTRY, QYC2, CB_COLUMNS_QYCOUNTRY)

// One row per parameter of a report. SourceKind: "S" system value, "E" expression,
// "U" literal; DataType "Date" for a date parameter, anything else a text one.
#define CB_COLUMNS_QY_PRINTBUTTONPARAMETER(COLUMN, KEY) \
    COLUMN(ReportID, CString, 10)                       \
    COLUMN(ParamName, CString, 20)                      \
    COLUMN(DataType, CString, 10)                       \
    COLUMN(SourceKind, Text, 1)                         \
    COLUMN(ParamValue, CString, 254)                    \
    KEY(PK, Primary, ReportID, ParamName)               \
    KEY(FK_QY_PRINTBUTTONREPORTFILE, Dup, ReportID)
CB_DECLARE_TABLE(QY_PRINTBUTTONPARAMETER, QYPBP, CB_COLUMNS_QY_PRINTBUTTONPARAMETER)

// The suite's exception log: who did what, where, when. Written only by the routines
// QYInsert_QYExceptionLog and QYInsert_QYExceptionLogLogin; Sys numbers the rows from 1.
#define CB_COLUMNS_QYEXCEPTIONLOG(COLUMN, KEY)                                    \
    COLUMN(Sys, Long, 0)                                                          \
    COLUMN(EventDate, Timestamp, 0) /* the server's date and time of the entry */ \
    COLUMN(EventStatus, Short, 0)                                                 \
    COLUMN(EventStr, CString, 255) /* the logged text */                          \
    COLUMN(Module, CString, 10)    /* "CA" */                                     \
    COLUMN(Menu, CString, 25)      /* "Master", "Transactions" */                 \
    COLUMN(Submenu, CString, 25)   /* the place: "Check Book", "Approve" */       \
    COLUMN(UserID, CString, 15)    /* the login */                                \
    KEY(PK, Primary, Sys)                                                         \
    KEY(EVENTDATE_, Dup, EventDate)
CB_DECLARE_TABLE(QYEXCEPTIONLOG, QYEL, CB_COLUMNS_QYEXCEPTIONLOG)

// The suite's edit-and-delete log: one row per voucher deleted, written by the routine
// QY_EditDeleteLog in the delete's own transaction; Sys numbers the rows from 1.
#define CB_COLUMNS_QYEDITDELETELOG(COLUMN, KEY)                                   \
    COLUMN(Sys, Long, 0)                                                          \
    COLUMN(EventDate, Timestamp, 0) /* the server's date and time of the entry */ \
    COLUMN(Module, CString, 10)     /* "CA" */                                    \
    COLUMN(DocType, Short, 0)       /* the voucher's document kind */             \
    COLUMN(TrType, CString, 5)                                                    \
    COLUMN(TrNo, CString, 15)                                                     \
    COLUMN(UserID, CString, 15) /* the login */                                   \
    KEY(PK, Primary, Sys)
CB_DECLARE_TABLE(QYEDITDELETELOG, QYED, CB_COLUMNS_QYEDITDELETELOG)
