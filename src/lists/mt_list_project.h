// MT_ListProject: the project pick list of a voucher line, over QYPROJECTS: the projects
// under project financing whose bank-loan account is the account passed. The voucher in
// the CAT4 buffer narrows it: a bank receipt ("3") offers only projects whose loan has not
// started, a bank disbursement ("4") only projects whose loan has started.
//
// How a caller opens it: put the line's project into QYP2.ProjectID, set GlobalRequest to 4
// (SelectRecord) and call MT_ListProject(CAT2.COAID). GlobalResponse 1 (completed) leaves
// the chosen project in the QYP2 buffer: copy QYP2.ProjectID into the line's project. 2
// (cancelled: Exit, Esc or the close box) leaves the line's project alone. The list writes
// nothing and shows no message of its own.
#pragma once

#include <cstdint>

void MT_ListProject(std::int32_t account);
