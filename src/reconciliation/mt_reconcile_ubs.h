// MT_ReconcileUBS: the form of one bank statement line of the bank account `account`
// (its COAID), opened by the workspace's statement list with GlobalRequest 1, 2, 3 or 6. A new
// line is numbered and written when the form opens; Cancel removes it again.
#pragma once

#include <cstdint>

void MT_ReconcileUBS(std::int32_t account);
