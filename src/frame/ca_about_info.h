// CA_AboutInfo: the about box of the host's About button. It shows the module's title with
// the version the suite's configuration holds (key "VERSION"), read afresh on every call, and
// ends with its Close button. Sets GlobalResponse: completed, or cancelled when it was opened
// to select.
#pragma once

void CA_AboutInfo();
