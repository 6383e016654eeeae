// Cash and bank accounts: one row per ledger account through which the module moves money,
// with the bank-loan collateral, the loan history work table and the daily balances.
#pragma once

#include "platform/bruma/field_checks.h"
#include "platform/bruma/table.h"

// Column numbers are those of the account form's history map; columns 17 and 18 are kept
// for that numbering and used by nothing.
#define CB_COLUMNS_CACASHACCOUNTS(COLUMN, KEY)                                            \
    COLUMN(COAID, Long, 0) /* GLCOA; at most one row per ledger account */                \
    COLUMN(No_, Short, 0)                                                                 \
    COLUMN(CB_, Short, 0) /* 1 cash, 2 bank, 3 checks, 4 advance, 5 loan */               \
    COLUMN(PrintGroup, CString, 10)                                                       \
    COLUMN(BankDescription, CString, 40)                                                  \
    COLUMN(BankAddress, CString, 100)                                                     \
    COLUMN(BankPhoneNo, CString, 25)                                                      \
    COLUMN(BankFaxNo, CString, 25)                                                        \
    COLUMN(BankContact, CString, 40)                                                      \
    COLUMN(BankAccountNo, CString, 40)                                                    \
    COLUMN(BankAccountType, CString, 40)                                                  \
    COLUMN(BankAccountHolder, CString, 40)                                                \
    COLUMN(CF_, Short, 0)              /* 1 = in cash-flow reports */                     \
    COLUMN(ProjectFinancing, Short, 0) /* 0 deactivated, 2 escrow */                      \
    COLUMN(CreditLimit, Decimal, 0)    /* bank loan, in the account's currency */         \
    COLUMN(LoanType, Short, 0)         /* 1 one time, 2 yearly, 3 inactive, 0 none */     \
    COLUMN(Spare17, Short, 0)                                                             \
    COLUMN(Spare18, Short, 0)                                                             \
    COLUMN(LoanStartDate, Date, 0)                                                        \
    COLUMN(LoanDueDate, Date, 0)                                                          \
    COLUMN(CLRemain, Decimal, 0)   /* remaining credit limit, computed by the database */ \
    COLUMN(Code, CString, 100)     /* GLCOA code */                                       \
    COLUMN(FormSetID, CString, 10) /* QYFORMSET */                                        \
    COLUMN(BankID, CString, 10)    /* CABANKS */                                          \
    KEY(KEY1, Primary, COAID)                                                             \
    KEY(FK_Code, Dup, Code)                                                               \
    KEY(FK_CACASHACCOUNTS_REF_GLCOA, Dup, COAID)
CB_DECLARE_TABLE(CACASHACCOUNTS, CAC3, CB_COLUMNS_CACASHACCOUNTS)
// A cash account is a ledger account; its kind is one of the five.
CB_DECLARE_CHECKS(CACASHACCOUNTS,
                  ::cb::bruma::FieldCheck::InTable("COAID", "GLCOA", "COAID").Required(),
                  ::cb::bruma::FieldCheck::Range("CB_", 1, 5))
// The bank-account list's own buffer over the same rows.
CB_DECLARE_TABLE_ALIAS(CACASHACCOUNTS2, CAC8, CACASHACCOUNTS, CB_COLUMNS_CACASHACCOUNTS)

// Collateral of a bank-loan account; No_ counts from 1 within the account.
#define CB_COLUMNS_CALOANCOLLATERAL(COLUMN, KEY)                                    \
    COLUMN(COAID, Long, 0)                                                          \
    COLUMN(No_, Short, 0)                                                           \
    COLUMN(Type_, CString, 15)                                                      \
    COLUMN(CurrencyID, Text, 3)                                                     \
    COLUMN(Amount, Decimal, 0)                                                      \
    COLUMN(Expired, Date, 0)                                                        \
    COLUMN(Remarks, CString, 25)                                                    \
    COLUMN(Remarks2, CString, 25)                                                   \
    COLUMN(Ignored, Byte, 0) /* 1 = "Ignore Collateral"; stored, counted nowhere */ \
    KEY(CALoanCollateral, Primary, COAID, No_)
CB_DECLARE_TABLE(CALOANCOLLATERAL, CAL, CB_COLUMNS_CALOANCOLLATERAL)

// Work table: the movements of a bank-loan account, filled per window session by the
// database and deleted when the window closes.
#define CB_COLUMNS_CACASHACCOUNTS_PROJECTFINHISTORY(COLUMN, KEY) \
    COLUMN(SessionID, Long, 0)                                   \
    COLUMN(BankLoanAcc, Long, 0)                                 \
    COLUMN(TRNo, CString, 15)                                    \
    COLUMN(ProjectID, CString, 10)                               \
    COLUMN(TRDate, Date, 0)                                      \
    COLUMN(Type, CString, 15)                                    \
    COLUMN(CurrencyID, CString, 3)                               \
    COLUMN(Amount, Decimal, 0)                                   \
    COLUMN(CurrencyLoan, CString, 3)                             \
    COLUMN(LoanAmount, Decimal, 0)                               \
    COLUMN(ARAmount, Decimal, 0)                                 \
    KEY(PK, Dup, SessionID, TRDate, TRNo)                        \
    KEY(FK_PROJECTID, Dup, ProjectID)
CB_DECLARE_TABLE(CACASHACCOUNTS_PROJECTFINHISTORY, CAPF,
                 CB_COLUMNS_CACASHACCOUNTS_PROJECTFINHISTORY)

// CADAILYCASHBALANCE, the balance of a cash account at the start of a day, is a view of the
// book (ca_books.h).
#include "platform/bruma/tables/ca_books.h"
