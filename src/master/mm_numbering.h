// MM_Numbering: the counters of the transaction type in the CAT buffer, one per sequence set,
// with the form that corrects one.
#pragma once

void MM_Numbering();
