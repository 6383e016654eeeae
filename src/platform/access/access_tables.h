// The access-control library's own tables, at the location "DBA.SEC" (owner DBA, names
// starting SEC): the users with their level and password hash, and each user's rights mask
// per rights name. Only the library reads and writes them; the module asks through ds_*.
#pragma once

#include "platform/bruma/table.h"

// One row per user. UserLevel: -1 disabled (cannot log in), 0 to 2 ordinary users, 3 the
// supervisor level. PasswordHash: an argon2id hash string with its own salt and cost
// (libsodium's crypto_pwhash_str form); never the password. DefaultMask: the rights the user
// holds under every rights name that has no SECRIGHTS row of its own (right k = bit k-1).
#define CB_COLUMNS_SECUSERS(COLUMN, KEY) \
    COLUMN(LoginID, Text, 12)            \
    COLUMN(FirstName, Text, 40)          \
    COLUMN(LastName, Text, 40)           \
    COLUMN(UserLevel, Short, 0)          \
    COLUMN(PasswordHash, CString, 127)   \
    COLUMN(DefaultMask, Long, 0)         \
    KEY(KEY1, Primary, LoginID)
CB_DECLARE_TABLE(SECUSERS, SECU, CB_COLUMNS_SECUSERS)

// The user's rights under one rights name ("TCABanks"); Mask is the 32-bit RightsMask kept in
// a signed column (bit 31 reads back negative and is cast back unchanged).
#define CB_COLUMNS_SECRIGHTS(COLUMN, KEY) \
    COLUMN(RightsName, Text, 40)          \
    COLUMN(LoginID, Text, 12)             \
    COLUMN(Mask, Long, 0)                 \
    KEY(KEY1, Primary, RightsName, LoginID)
CB_DECLARE_TABLE(SECRIGHTS, SECR, CB_COLUMNS_SECRIGHTS)
