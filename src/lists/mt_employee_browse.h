// MT_EmployeeBrowse: the employee pick list of one entity, over QYEMPLOYEE: the unblocked
// employees that have a QYEMPLOYEEENTITIES row for the entity passed.
//
// How a caller opens it: put the field's value into QYEM.EmployeeID, set GlobalRequest to
// 4 (SelectRecord) and call MT_EmployeeBrowse(entity). GlobalResponse 1 (completed) leaves
// the chosen employee in the QYEM buffer (EmployeeID, EmpName): copy QYEM.EmployeeID into
// the field. 2 (cancelled: Exit, Esc, the close box or no Access right) leaves the field to
// the caller. The list writes nothing and shows no message of its own.
#pragma once

#include <string>

void MT_EmployeeBrowse(const std::string& entity);
