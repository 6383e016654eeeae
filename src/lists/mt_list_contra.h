// MT_ListContra1 and MT_ListContra2: the contra lists of a receive-checks voucher's line
// (document kind 5) under kind 5's entity rule: customer lists (connection type 2) and free
// lists (connection type 0). MT_CHOOSELISTID opens the one for line `line` of the single-entry
// receive-checks form: the customer lists for lines up to 7, the free lists from line 8.
// Called with GlobalRequest 4; completed leaves the chosen list in CAC5 and GLC7.
#pragma once

#include <cstdint>

void MT_ListContra1();
void MT_ListContra2();
void MT_CHOOSELISTID(std::int32_t line);
