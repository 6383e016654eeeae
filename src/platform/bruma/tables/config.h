// The suite's settings: QYCONFIG holds suite-wide values by key, type and scope
// (GetConfig/SetConfig); QYPRESERVED the per-user values by module, login, section and key
// (GetPreserved/SetPreserved). Values are text; readers turn them into numbers themselves.
#pragma once

#include "platform/bruma/table.h"

#define CB_COLUMNS_QYCONFIG(COLUMN, KEY) \
    COLUMN(ConfigKey, Text, 60)          \
    COLUMN(ConfigType, Text, 1)          \
    COLUMN(Scope, Text, 1)               \
    COLUMN(Value, CString, 254)          \
    KEY(KEY1, Primary, ConfigKey, ConfigType, Scope)
CB_DECLARE_TABLE(QYCONFIG, QYCFG, CB_COLUMNS_QYCONFIG)

#define CB_COLUMNS_QYPRESERVED(COLUMN, KEY) \
    COLUMN(Module, Text, 10)                \
    COLUMN(LoginID, Text, 20)               \
    COLUMN(Section, Text, 40)               \
    COLUMN(EntryKey, Text, 60)              \
    COLUMN(Value, CString, 254)             \
    KEY(KEY1, Primary, Module, LoginID, Section, EntryKey)
CB_DECLARE_TABLE(QYPRESERVED, QYPRS, CB_COLUMNS_QYPRESERVED)
