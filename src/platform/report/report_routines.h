// The database's report functions, registered with the routine registry. They read the report
// index of the report folder (report_files.h):
//   QY_CallReportID(identifier)      -> the report file of the identifier; '' when it has none
//   QY_LabelReportID(identifier)     -> the caption of its print button; '' when none
//   QY_PermissionReportID(identifier, voucher number, module, kind)
//                                    -> the print mode: 1 (print) when the report has a file,
//                                       0 (preview only) when it has none
// A missing or broken index fails the call (the driver's error 90 with the reason).
#pragma once

namespace cb::report {

// Registers the three functions; calling it again is harmless. A program that links the print
// routine has them registered when it starts.
void RegisterReportRoutines();

}  // namespace cb::report
