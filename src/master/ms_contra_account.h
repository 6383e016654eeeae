// MS_ContraAccount: the contra-account-list pick list of the module defaults windows, the
// model member of the select list window. The caller puts the current list in CAC5.ListID,
// sets GlobalRequest to 4 and calls it; completed leaves the chosen list in CAC5 (and its
// account in GLC7), cancelled leaves the caller's value to the caller. It offers the lists
// that are not blocked, whose account is not blocked and that are not surety-bond lists.
#pragma once

void MS_ContraAccount();
