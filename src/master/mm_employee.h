// MM_Employee: the employee list, opened by the host's menu. Every employee is listed, the
// blocked ones marked; MM_EmployeeForm adds, changes, views and deletes them.
#pragma once

void MM_Employee();
