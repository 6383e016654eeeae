// MM_EmployeeForm: the employee form, opened by MM_Employee with GlobalRequest 1 (insert), 2
// (change), 3 (delete) or 6 (view) and the employee in the QYEM buffer; answers completed or
// cancelled in GlobalResponse. A new employee is stored with its first entity row (the user's
// current entity, marked default); the "Entities" tab of a stored employee adds more through
// fUpdateEntities. An employee used anywhere in the suite keeps its ID.
//
// fUpdateEntities: the entity row form of that tab, called with the request, the employee in
// QYEM and, unless inserting, the row in QYEM2. Only an entity of the current login's
// entities is taken.
#pragma once

#include <optional>
#include <string>

void MM_EmployeeForm();
void fUpdateEntities();

namespace cb::employees {

// The message and caption of an Employee ID refused for a forbidden character.
inline constexpr const char* kBadIdText =
    "Cannot contain any of the following characters:', \"[space]";
inline constexpr const char* kBadIdCaption = "Warning: Employee ID";

// Whether the employee is named by any of the suite's tables that keep an employee ID (the
// usage test that fixes the ID). nullopt when a question failed (the driver's message was
// shown): the caller cannot tell, so it keeps the ID too.
std::optional<bool> EmployeeInUse(const std::string& employee_id);

}  // namespace cb::employees
