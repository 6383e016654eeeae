// MP_CreateCheck: registers a run of check numbers for a bank account: a prefix, a first and
// an end number, the counter length the numbers are zero-filled to, and the registration date
// and time (the server's to start with). The database routine CA_CreateCheckBook writes them.
#pragma once

void MP_CreateCheck();
