/*
 * Chooses between the two receive-check lists afresh on each call, keeping no state.
 */
#include "checks/mt_receive_check.h"

#include "checks/mt_receive_check1.h"
#include "checks/mt_receive_check2.h"
#include "common/suite_setup.h"
#include "platform/bruma/globals.h"

// With GLO.RECEIVECHECK 1 but no setup value, value_or(false) selects MT_ReceiveCheck1.
void MT_RECEIVECHECK() {
    if (cb::SingleEntryVariant().value_or(false) && GLO.RECEIVECHECK == 1)
        MT_ReceiveCheck2();
    else
        MT_ReceiveCheck1();
}
