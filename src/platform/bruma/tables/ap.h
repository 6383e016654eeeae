// The payables module's tables the supplier pick lists read: suppliers, their groups, GL
// groups with their accounts per entity, and the setup row.
#pragma once

#include "platform/bruma/table.h"

// BlockAP_: only 0 is offered by the pick lists; GroupA_ID is bounded by the supplier-group
// range of the line forms.
#define CB_COLUMNS_APSUPPLIER(COLUMN, KEY)                                      \
    COLUMN(SuppID, CString, 10)                                                 \
    COLUMN(SuppName, CString, 200)                                              \
    COLUMN(CurrencyID, Text, 3)                                                 \
    COLUMN(Address, CString, 500)                                               \
    COLUMN(City, CString, 25)                                                   \
    COLUMN(State, CString, 25)                                                  \
    COLUMN(Phones, CString, 25)                                                 \
    COLUMN(CountryID, Text, 2)                                                  \
    COLUMN(GroupA_ID, Long, 0)                                                  \
    COLUMN(GroupB_ID, Long, 0)                                                  \
    COLUMN(GL_GroupID, CString, 10) /* APGLGROUP */                             \
    COLUMN(PriceGroupID, CString, 10)                                           \
    COLUMN(AreaID, CString, 10)                                                 \
    COLUMN(CreditLimit, Decimal, 0)                                             \
    COLUMN(CreditStatus, Short, 0) /* 1 normal, 2 doubtful, 3 account closed */ \
    COLUMN(BlockAP_, Short, 0)                                                  \
    COLUMN(BlockPO_, Short, 0)                                                  \
    COLUMN(IgnoreCL_, Short, 0)                                                 \
    KEY(KEY1, Primary, SuppID)                                                  \
    KEY(FK_APSUPPLIER_REF_QYCURRENCY, Dup, CurrencyID)                          \
    KEY(FK_PriceID, Dup, PriceGroupID)
CB_DECLARE_TABLE(APSUPPLIER, APS4, CB_COLUMNS_APSUPPLIER)

#define CB_COLUMNS_APSUPPLIERGROUPA(COLUMN, KEY) \
    COLUMN(GroupA_ID, Long, 0) COLUMN(Description, CString, 40) KEY(KEY1, Primary, GroupA_ID)
CB_DECLARE_TABLE(APSUPPLIERGROUPA, APS2, CB_COLUMNS_APSUPPLIERGROUPA)
#define CB_COLUMNS_APSUPPLIERGROUPB(COLUMN, KEY) \
    COLUMN(GroupB_ID, Long, 0) COLUMN(Description, CString, 40) KEY(KEY1, Primary, GroupB_ID)
CB_DECLARE_TABLE(APSUPPLIERGROUPB, APS3, CB_COLUMNS_APSUPPLIERGROUPB)

#define CB_COLUMNS_APGLGROUP(COLUMN, KEY) \
    COLUMN(ID, CString, 10)               \
    COLUMN(Description, CString, 40)      \
    KEY(KEY1, Primary, ID)
CB_DECLARE_TABLE(APGLGROUP, APG, CB_COLUMNS_APGLGROUP)

// The ledger accounts (GLCOA COAID) of a supplier GL group in one entity.
#define CB_COLUMNS_APGLGROUPDTL(COLUMN, KEY)                        \
    COLUMN(ID, CString, 10)                                         \
    COLUMN(EntityID, CString, 10)                                   \
    COLUMN(AP_Acc, Long, 0)         /* payable */                   \
    COLUMN(AP_Advance, Long, 0)     /* advance */                   \
    COLUMN(AP_DeferredPmt, Long, 0) /* deferred payment (checks) */ \
    KEY(KEY1, Primary, EntityID, ID)                                \
    KEY(FK_APGLGROUPDTL_REF_APGLGROUP, Dup, ID)                     \
    KEY(Fk_ApAcc, Dup, AP_Acc)                                      \
    KEY(Fk_ApAdvance, Dup, AP_Advance)                              \
    KEY(Fk_ApDeferred, Dup, AP_DeferredPmt)
CB_DECLARE_TABLE(APGLGROUPDTL, APG2, CB_COLUMNS_APGLGROUPDTL)

// The payables setup is the row with ID 1.
#define CB_COLUMNS_APTABLENAMES(COLUMN, KEY)                                         \
    COLUMN(ID, Long, 0)                                                              \
    COLUMN(GroupACaption, CString, 25)                                               \
    COLUMN(GroupBCaption, CString, 25)                                               \
    COLUMN(CheckToPayable_, Short, 0) /* 0 = check lines use the deferred account */ \
    KEY(KEY1, Primary, ID)
CB_DECLARE_TABLE(APTABLENAMES, APT, CB_COLUMNS_APTABLENAMES)
