// The receivables module's tables the customer pick lists read: customers, their groups,
// sales reps, GL groups with their accounts per entity, bank accounts and the setup row.
#pragma once

#include "platform/bruma/table.h"

// BlockAR_: only 0 is offered by the pick lists. CreditStatus: 1 normal, 2 doubtful,
// 3 account closed.
#define CB_COLUMNS_ARCUSTOMER(COLUMN, KEY)          \
    COLUMN(CustID, CString, 10)                     \
    COLUMN(CustName, CString, 200)                  \
    COLUMN(Address, CString, 500)                   \
    COLUMN(Phones, CString, 25)                     \
    COLUMN(City, CString, 25)                       \
    COLUMN(State, CString, 25)                      \
    COLUMN(AreaID, CString, 15)                     \
    COLUMN(CurrencyID, Text, 3)                     \
    COLUMN(PriceID, CString, 10)                    \
    COLUMN(CreditLimit, Decimal, 0)                 \
    COLUMN(CreditStatus, Short, 0)                  \
    COLUMN(IgnoreCL_, Short, 0)                     \
    COLUMN(BlockAR_, Short, 0)                      \
    COLUMN(BlockSO_, Short, 0)                      \
    COLUMN(CountryID, Text, 2)                      \
    COLUMN(SalesRepID, CString, 10)                 \
    COLUMN(GroupA_ID, Long, 0)                      \
    COLUMN(GroupB_ID, Long, 0)                      \
    COLUMN(GroupC_ID, Long, 0)                      \
    COLUMN(GroupD_ID, Long, 0)                      \
    COLUMN(GL_GroupID, CString, 10) /* ARGLGROUP */ \
    KEY(KEY1, Primary, CustID)                      \
    KEY(FK_ARCUSTOMER_REF_ARAREAE, Dup, AreaID)     \
    KEY(FK_PriceID, Dup, PriceID)
// Describes the customer-side receivables tables as column and key lists, each passed to
// CB_DECLARE_TABLE with the table's name and a short second name. A customer row reaches the other
// tables by value: GroupA_ID to GroupD_ID lead to the four group tables, SalesRepID to ARSALESREP,
// and CustID to the bank accounts, where No tells several accounts of one customer apart. Its
// GL_GroupID alone does not settle a ledger account: ARGLGROUPDTL is keyed by EntityID and ID, so
// a group used in two entities has two rows, and a lookup needs the entity as well.
CB_DECLARE_TABLE(ARCUSTOMER, ARC7, CB_COLUMNS_ARCUSTOMER)

#define CB_COLUMNS_ARCUSTOMERGROUPA(COLUMN, KEY) \
    COLUMN(GroupA_ID, Long, 0) COLUMN(Description, CString, 40) KEY(KEY1, Primary, GroupA_ID)
CB_DECLARE_TABLE(ARCUSTOMERGROUPA, ARC11, CB_COLUMNS_ARCUSTOMERGROUPA)
#define CB_COLUMNS_ARCUSTOMERGROUPB(COLUMN, KEY) \
    COLUMN(GroupB_ID, Long, 0) COLUMN(Description, CString, 40) KEY(KEY1, Primary, GroupB_ID)
CB_DECLARE_TABLE(ARCUSTOMERGROUPB, ARC8, CB_COLUMNS_ARCUSTOMERGROUPB)
#define CB_COLUMNS_ARCUSTOMERGROUPC(COLUMN, KEY) \
    COLUMN(GroupC_ID, Long, 0) COLUMN(Description, CString, 40) KEY(KEY1, Primary, GroupC_ID)
CB_DECLARE_TABLE(ARCUSTOMERGROUPC, ARC9, CB_COLUMNS_ARCUSTOMERGROUPC)
#define CB_COLUMNS_ARCUSTOMERGROUPD(COLUMN, KEY) \
    COLUMN(GroupD_ID, Long, 0) COLUMN(Description, CString, 40) KEY(KEY1, Primary, GroupD_ID)
CB_DECLARE_TABLE(ARCUSTOMERGROUPD, ARC10, CB_COLUMNS_ARCUSTOMERGROUPD)

#define CB_COLUMNS_ARSALESREP(COLUMN, KEY) \
    COLUMN(SalesRepID, CString, 10)        \
    COLUMN(Name_, CString, 25)             \
    KEY(KEY1, Primary, SalesRepID)
CB_DECLARE_TABLE(ARSALESREP, ARS5, CB_COLUMNS_ARSALESREP)

#define CB_COLUMNS_ARGLGROUP(COLUMN, KEY) \
    COLUMN(ID, CString, 10)               \
    COLUMN(Description, CString, 40)      \
    KEY(KEY1, Primary, ID)
CB_DECLARE_TABLE(ARGLGROUP, ARG, CB_COLUMNS_ARGLGROUP)

// The ledger accounts (GLCOA COAID) of a customer GL group in one entity.
#define CB_COLUMNS_ARGLGROUPDTL(COLUMN, KEY)                        \
    COLUMN(ID, CString, 10)                                         \
    COLUMN(EntityID, CString, 10)                                   \
    COLUMN(AR_Acc, Long, 0)         /* receivable */                \
    COLUMN(AR_Advance, Long, 0)     /* advance */                   \
    COLUMN(AR_DeferredPmt, Long, 0) /* deferred payment (checks) */ \
    KEY(KEY1, Primary, EntityID, ID)                                \
    KEY(FK_ARGLGROUPDTL_REF_ARGLGROUP, Dup, ID)                     \
    KEY(FK_ARGLGROUPDTL_REF1_GLCOA, Dup, AR_Acc)                    \
    KEY(Fk_ArAdvance, Dup, AR_Advance)                              \
    KEY(Fk_ArDeferred, Dup, AR_DeferredPmt)
CB_DECLARE_TABLE(ARGLGROUPDTL, ARG22, CB_COLUMNS_ARGLGROUPDTL)

// The receivables setup is the row with ID 1.
#define CB_COLUMNS_ARTABLENAMES(COLUMN, KEY)                                            \
    COLUMN(ID, Long, 0)                                                                 \
    COLUMN(CheckToReceivable_, Short, 0) /* 0 = check lines use the deferred account */ \
    COLUMN(GroupACaption, CString, 25)                                                  \
    COLUMN(GroupBCaption, CString, 25)                                                  \
    COLUMN(GroupCCaption, CString, 25)                                                  \
    COLUMN(GroupDCaption, CString, 25)                                                  \
    KEY(KEY1, Primary, ID)
CB_DECLARE_TABLE(ARTABLENAMES, ART, CB_COLUMNS_ARTABLENAMES)

// A customer's bank accounts; BankName holds a CABANKS BankID.
#define CB_COLUMNS_ARCUSTOMERBANK(COLUMN, KEY) \
    COLUMN(CustID, CString, 10)                \
    COLUMN(No, Short, 0)                       \
    COLUMN(BankName, CString, 50)              \
    COLUMN(AccountNo, CString, 50)             \
    COLUMN(AccountHolder, CString, 50)         \
    COLUMN(Remarks, CString, 50)               \
    COLUMN(Blocked, Byte, 0)                   \
    KEY(ARCustomerBank, Primary, CustID, No)   \
    KEY(FK_CABanks, Dup, BankName)
CB_DECLARE_TABLE(ARCUSTOMERBANK, ARCB, CB_COLUMNS_ARCUSTOMERBANK)
