// The check wizards' work table: the checks of one run, one row per check. The rows of every
// user's running wizards stand side by side, a run's rows told apart by its session number. A
// run's own marker row (ProcessType 0, an empty ChkNo, which names no check) holds its number
// from the draw until the run ends, so no other run draws it and no list, count or total sees
// it (they join the checks or ask for their wizard's process type).
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_CACHECKSTOPROCESS(COLUMN, KEY)                                            \
    COLUMN(ChkNo, CString, 15)    /* CACHECKS.ChkNo; empty in the session's marker */        \
    COLUMN(ProcessType, Short, 0) /* 6 clear, 5 deposit, 4/3 cancel, 7 rejected; 0 marker */ \
    COLUMN(SessionID, Long, 0)    /* the run's number, 1 to 900,000,000 */                   \
    KEY(CACHECKSTOPROCESS, Primary, SessionID, ChkNo)                                        \
    KEY(SESSION_, Dup, SessionID)
CB_DECLARE_TABLE(CACHECKSTOPROCESS, CAC6, CB_COLUMNS_CACHECKSTOPROCESS)
