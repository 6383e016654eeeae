// MM_ContraAccountSelect: the contra-list pick list of the transaction-type form and the
// advance write-off windows: every list but surety-bond lists, not blocked, whose account is
// not blocked. The caller puts the current ID in CAC5.ListID and copies CAC5.ListID back
// after a completed pick.
#pragma once

void MM_ContraAccountSelect();
