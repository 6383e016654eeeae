// Select_CAL_Free: every contra list but surety-bond lists, not blocked, whose account's
// entity lies in the user's entity range and is one of the login's entities. For the host;
// called with GlobalRequest 4, completed leaves the chosen list in CAC5 and GLC7.
#pragma once

void Select_CAL_Free();
