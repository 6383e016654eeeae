// The advance write-off's work table: the advances of one run with their remainder, each
// marked when it is to be written off. The rows of every user's running write-offs stand side
// by side, a run's rows told apart by its session number; a run's own marker row (Selected -1,
// its TrNo a token no advance bears) holds its number while it runs.
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_WRITEOFFCAADVTOPROCESS(COLUMN, KEY)                                    \
    COLUMN(TrNo, CString, 15) /* the advance (VCAADVANCE_TO_SETTLE.TrNo) */               \
    COLUMN(SessionID, Long, 0)                                                            \
    COLUMN(CCy, CString, 3)                                                               \
    COLUMN(Outstanding, Decimal, 0) /* the advance's remainder when the run was filled */ \
    COLUMN(Selected, Short, 0)      /* 1 to be written off; -1 the run's marker */        \
    KEY(ASA1412, Primary, TrNo, SessionID)                                                \
    KEY(Session_, Dup, SessionID)
CB_DECLARE_TABLE(WRITEOFFCAADVTOPROCESS, WOADV, CB_COLUMNS_WRITEOFFCAADVTOPROCESS)
