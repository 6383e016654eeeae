// TLOGINENTITIES: the global library's pick list of the current login's entities (LOGINENTITIES
// rows of GLO.CURRENTLOGIN, with the entity's description). A caller puts its value into
// LGE.EntityID, sets GlobalRequest to 4 and calls it; completed leaves the chosen row in the
// LGE buffer, cancelled leaves the caller's value to the caller.
#pragma once

void TLOGINENTITIES();
