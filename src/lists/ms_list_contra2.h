// MS_ListContra2: the pick list of the free contra lists (connection type 0) that are not
// blocked and whose account is not blocked; MS_SetDefault opens it for its receive-check list
// IDs 8 to 10. The caller puts the current ID in CAC5.ListID and copies CAC5.ListID back after
// a completed pick.
#pragma once

void MS_ListContra2();
