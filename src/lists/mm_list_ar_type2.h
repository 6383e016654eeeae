// MM_ListARType2: the suite's receivable advance types (codes 14 and 34) that are system types not
// numbered by hand. Called with GlobalRequest 4; completed leaves the chosen type in RPT1 (and
// QYT6).
#pragma once

void MM_ListARType2();
