// MM_ListARType1: the suite's receivable types of codes 14, 34 and 13 that are system types not
// numbered by hand. Called with GlobalRequest 4; completed leaves the chosen type in RPT1 (and
// QYT6).
#pragma once

void MM_ListARType1();
