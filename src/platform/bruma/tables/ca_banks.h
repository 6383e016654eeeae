// Banks the company deals with: drawee banks of checks, banks of bank accounts and of
// customers' bank accounts.
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_CABANKS(COLUMN, KEY) \
    COLUMN(BankID, CString, 10)         \
    COLUMN(Description, CString, 40)    \
    KEY(KEY1, Primary, BankID)
CB_DECLARE_TABLE(CABANKS, CAB, CB_COLUMNS_CABANKS)
