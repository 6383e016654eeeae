// MM_ListCAType: system-generated cash and bank types with automatic numbering whose account
// is not blocked, of every document kind. Called with GlobalRequest 4; completed leaves the
// chosen type in CAT (and its account in GLC7).
#pragma once

void MM_ListCAType();
