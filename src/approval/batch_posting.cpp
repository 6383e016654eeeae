/*
 * Opens one shared window class for both batch processes; its last argument, true for posting,
 * selects the direction.
 */
#include "approval/batch_posting.h"

#include "approval/batch_run_window.h"

void MP_BatchPost() {
    cb::approval::BatchRunWindow window("MP_BatchPost", "telbu$MP_BatchPost", true);
    window.Procedure();
}

void MP_BatchUnpost() {
    cb::approval::BatchRunWindow window("MP_BatchUnpost", "telbu$MP_BatchUnpost", false);
    window.Procedure();
}
