// MM_ListAPType2: the suite's payable advance types (codes 12, 32 and 11) that are system types not
// numbered by hand. Called with GlobalRequest 4; completed leaves the chosen type in RPT1 (and
// QYT6).
#pragma once

void MM_ListAPType2();
