// Sites and entities of the company, the entities each login may use, employees and the
// entities they belong to.
#pragma once

#include "platform/bruma/table.h"

// A site of the company; vouchers are numbered per site (CATRHDR SiteID).
#define CB_COLUMNS_QYSITE(COLUMN, KEY) \
    COLUMN(SiteID, CString, 10)        \
    COLUMN(Description, CString, 50)   \
    KEY(KEY1, Primary, SiteID)
CB_DECLARE_TABLE(QYSITE, QYST, CB_COLUMNS_QYSITE)

#define CB_COLUMNS_QYENTITY(COLUMN, KEY) \
    COLUMN(EntityID, CString, 10)        \
    COLUMN(Description, CString, 50)     \
    KEY(KEY1, Primary, EntityID)
CB_DECLARE_TABLE(QYENTITY, QYE, CB_COLUMNS_QYENTITY)

#define CB_COLUMNS_LOGINENTITIES(COLUMN, KEY)      \
    COLUMN(LoginID, CString, 12)                   \
    COLUMN(EntityID, CString, 10)                  \
    KEY(LOGINENTITIES, Primary, LoginID, EntityID) \
    KEY(ENTITYID_, Dup, EntityID)
CB_DECLARE_TABLE(LOGINENTITIES, LGE, CB_COLUMNS_LOGINENTITIES)

// EmployeeID never holds an apostrophe, a double quote or a space.
#define CB_COLUMNS_QYEMPLOYEE(COLUMN, KEY)                                     \
    COLUMN(EmployeeID, CString, 10)                                            \
    COLUMN(EmpName, CString, 50)                                               \
    COLUMN(RegisterDate, Timestamp, 0) /* server's date and time when added */ \
    COLUMN(InsertLoginID, CString, 12)                                         \
    COLUMN(ChangeLoginID, CString, 12)                                         \
    COLUMN(Block_, Short, 0) /* 1 = blocked */                                 \
    KEY(QYEMPLOYEE, Primary, EmployeeID)
CB_DECLARE_TABLE(QYEMPLOYEE, QYEM, CB_COLUMNS_QYEMPLOYEE)

#define CB_COLUMNS_QYEMPLOYEEENTITIES(COLUMN, KEY)                          \
    COLUMN(EmployeeID, CString, 10)                                         \
    COLUMN(EntityID, CString, 10)                                           \
    COLUMN(Default_, Short, 0) /* 1 on the row written with the employee */ \
    COLUMN(LastLoginID, CString, 12)                                        \
    KEY(PK, Primary, EmployeeID, EntityID)                                  \
    KEY(FK_EmployeeID, Dup, EmployeeID)                                     \
    KEY(EntityID_, Dup, EntityID)
CB_DECLARE_TABLE(QYEMPLOYEEENTITIES, QYEM2, CB_COLUMNS_QYEMPLOYEEENTITIES)
