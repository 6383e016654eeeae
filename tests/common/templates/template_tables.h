// Small tables of the template tests' own: parents with a kind (picked by a lookup), a group
// (chosen in a drop list) and lines (an embedded list).
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_TPLPARENT(COLUMN, KEY) \
    COLUMN(ParentID, Text, 10)            \
    COLUMN(Name, CString, 20)             \
    COLUMN(KindID, Text, 4)               \
    COLUMN(GroupID, Short, 0)             \
    KEY(KEY1, Primary, ParentID)
CB_DECLARE_TABLE(TPLPARENT, TPP, CB_COLUMNS_TPLPARENT)

#define CB_COLUMNS_TPLKIND(COLUMN, KEY) \
    COLUMN(KindID, Text, 4)             \
    COLUMN(Description, CString, 20)    \
    KEY(KEY1, Primary, KindID)
CB_DECLARE_TABLE(TPLKIND, TPK, CB_COLUMNS_TPLKIND)

#define CB_COLUMNS_TPLGROUP(COLUMN, KEY) \
    COLUMN(GroupID, Short, 0)            \
    COLUMN(Name, CString, 20)            \
    KEY(KEY1, Primary, GroupID)
CB_DECLARE_TABLE(TPLGROUP, TPG, CB_COLUMNS_TPLGROUP)

#define CB_COLUMNS_TPLCHILD(COLUMN, KEY) \
    COLUMN(ParentID, Text, 10)           \
    COLUMN(LineNo, Short, 0)             \
    COLUMN(Note, CString, 20)            \
    KEY(KEY1, Primary, ParentID, LineNo)
CB_DECLARE_TABLE(TPLCHILD, TPC, CB_COLUMNS_TPLCHILD)
