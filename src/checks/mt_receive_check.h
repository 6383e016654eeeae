// MT_RECEIVECHECK: the entry the host's menu "Receive Checks" calls. It opens no window of its
// own: in single-entry mode (the suite setup's Column_5 "2" and the user's default
// GLO:RECEIVECHECK 1) it runs the single-entry list MT_ReceiveCheck2, in every other case (a
// missing setup row included) the standard list MT_ReceiveCheck1.
#pragma once

void MT_RECEIVECHECK();
