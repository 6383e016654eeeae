// Tables of the header-and-lines tests: a header numbered per site, its lines and its
// approval rows, both hanging on the header's key, as a voucher's do.
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_TPLHDR(COLUMN, KEY) \
    COLUMN(SiteID, Text, 10)           \
    COLUMN(HdrSys, Long, 0)            \
    COLUMN(TrNo, CString, 16)          \
    COLUMN(Note, CString, 20)          \
    COLUMN(Period, Long, 0)            \
    KEY(KEY1, Primary, SiteID, HdrSys)
CB_DECLARE_TABLE(TPLHDR, TPH, CB_COLUMNS_TPLHDR)

#define CB_COLUMNS_TPLLINE(COLUMN, KEY) \
    COLUMN(SiteID, Text, 10)            \
    COLUMN(HdrSys, Long, 0)             \
    COLUMN(LineSys, Long, 0)            \
    COLUMN(Amount, Decimal, 0)          \
    KEY(KEY1, Primary, SiteID, HdrSys, LineSys)
CB_DECLARE_TABLE(TPLLINE, TPLL, CB_COLUMNS_TPLLINE)

#define CB_COLUMNS_TPLAPPR(COLUMN, KEY) \
    COLUMN(SiteID, Text, 10)            \
    COLUMN(HdrSys, Long, 0)             \
    COLUMN(LoginID, Text, 12)           \
    KEY(KEY1, Primary, SiteID, HdrSys, LoginID)
CB_DECLARE_TABLE(TPLAPPR, TPLA, CB_COLUMNS_TPLAPPR)
