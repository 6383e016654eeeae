// Tables of other modules of the suite that name an employee. The employee form asks each
// whether an employee is used, to decide whether its ID may still change; only the columns
// that hold an employee ID are declared, beside a row number.
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_FA_TRANS(COLUMN, KEY) \
    COLUMN(Sys, Long, 0)                 \
    COLUMN(OldCaretakerID, CString, 10) COLUMN(NewCaretakerID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(FA_TRANS, FAT, CB_COLUMNS_FA_TRANS)

#define CB_COLUMNS_FA_ITEM(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(CaretakerID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(FA_ITEM, FAI, CB_COLUMNS_FA_ITEM)

#define CB_COLUMNS_FA_CATEGORY(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(CaretakerID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(FA_CATEGORY, FAC, CB_COLUMNS_FA_CATEGORY)

#define CB_COLUMNS_INLOADSHEET(COLUMN, KEY) \
    COLUMN(Sys, Long, 0)                    \
    COLUMN(DriverID, CString, 10) COLUMN(AssistantID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(INLOADSHEET, INLS, CB_COLUMNS_INLOADSHEET)

#define CB_COLUMNS_QYDISPATCH(COLUMN, KEY) \
    COLUMN(Sys, Long, 0)                   \
    COLUMN(DriverID, CString, 10) COLUMN(AssistantID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(QYDISPATCH, QYD, CB_COLUMNS_QYDISPATCH)

#define CB_COLUMNS_PRTRANSHDR(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(RequestorID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(PRTRANSHDR, PRTH, CB_COLUMNS_PRTRANSHDR)

#define CB_COLUMNS_MF_ORDERHDR(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(RequestorID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(MF_ORDERHDR, MFOH, CB_COLUMNS_MF_ORDERHDR)

#define CB_COLUMNS_MF_ORDERPURCHASE(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(RequestorID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(MF_ORDERPURCHASE, MFOP, CB_COLUMNS_MF_ORDERPURCHASE)

#define CB_COLUMNS_MF_PRTRANSHDR(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(RequestorID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(MF_PRTRANSHDR, MFPR, CB_COLUMNS_MF_PRTRANSHDR)

#define CB_COLUMNS_MF_SHIFTDTL(COLUMN, KEY) \
    COLUMN(Sys, Long, 0) COLUMN(EmployeeID, CString, 10) KEY(KEY1, Primary, Sys)
CB_DECLARE_TABLE(MF_SHIFTDTL, MFSD, CB_COLUMNS_MF_SHIFTDTL)
