// MT_Check: the check rows of one voucher line, a member of the SQL list window template.
// A check voucher's header form calls it from its Checks button with the request it was itself
// opened with, the line in the CATRDTL buffer and the voucher in CATRHDR; the rows are added,
// changed and deleted in MT_CheckForm. Insert and Delete follow the check count rule and are
// disabled once the voucher is approved, void, in approval or its checks went further; after
// each use of the form the line's amounts follow its checks (unless GLO:CANOTCOPY or the
// single-entry mode), and on a change request the approval rows are built again.
#pragma once

#include <cstdint>

void MT_Check(std::int16_t header_request);

namespace cb {
// Puts MT_Check and MT_PendingViewCheck into the list-window registry by name, for the voucher
// forms and the pending approval window of lower floors (the program does it once at start).
void RegisterCheckWindows();
}  // namespace cb
