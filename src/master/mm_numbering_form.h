// MM_NumberingForm: corrects one counter of the type in the CAT buffer. On insert the sequence
// set is that of the type's numbering mode for `period`.
#pragma once

#include <cstdint>

void MM_NumberingForm(std::int32_t period);
