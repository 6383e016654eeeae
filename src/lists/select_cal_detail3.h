// Select_CAL_Detail3: the contra-list pick list of the advance settlement's line form. It
// offers the free and supplier lists that are not blocked, whose account is not blocked and
// belongs to one of the login's entities and, by the switch CA.SingleEntity9, to the user's
// entity range (0) or to the voucher's entity in the caller's CAT4.EntityID (1). The caller
// puts the current ID in CAC5.ListID and copies CAC5.ListID back after a completed pick.
#pragma once

void Select_CAL_Detail3();
