// MS_SetDefault: the window in which a user sets the personal module defaults (the exchange-
// rate period and contra list of new vouchers, the drawee bank of new checks, four behaviour
// flags, the ten contra lists of the single-entry receipt of customer checks and the nine
// single-entity flags). Opened by the host's menu. It reads the 27 values from their store
// when it opens and writes them back only on OK; its fields edit the process-wide globals
// themselves, so a value accepted in a field stays in force even when Cancel ends the window.
#pragma once

void MS_SetDefault();
