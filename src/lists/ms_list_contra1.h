// MS_ListContra1: the pick list of the customer contra lists (connection type 2) that are not
// blocked and whose account is not blocked; MS_SetDefault opens it for its receive-check list
// IDs 1 to 7. The caller puts the current ID in CAC5.ListID and copies CAC5.ListID back after
// a completed pick.
#pragma once

void MS_ListContra1();
