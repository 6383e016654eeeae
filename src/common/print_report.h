// PrintReport: what every print, preview and report button of the module runs. A seven-digit
// report identifier is resolved to a report file by the database (QY_CallReportID), the
// process's report object loads it, logs on, receives the parameters that the suite's table
// QY_PRINTBUTTONPARAMETER lists for the identifier, and QY_CRPREVIEWPRINT shows or prints it
// as the print kind says; the report object is reset before and after.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/value.h"

// The print kinds: what QY_CRPREVIEWPRINT receives besides the report.
struct PrintKind {
    std::string title;     // "Master Bank", "CA Cash Receipt"
    std::string module;    // "None", "CA", "CABond"
    std::string key_text;  // "0", the voucher's site, the bond's identifier
    std::int64_t key_number = 0;
    int mode = 1;  // 0 preview; used unless the mode comes from the permission
    // Voucher Print: the mode is what QY_PermissionReportID answers for this voucher number.
    bool mode_from_permission = false;
    std::string voucher_no;
    // A voucher's kinds: the key (site, CATRSys) and the voucher number are those of the
    // voucher in the CAT4 buffer when the print runs, not when the kind was made (a list
    // makes its kinds once, when it opens, and prints whichever voucher is current).
    bool keys_from_voucher = false;
    // Text parameters the window gives the report itself, after those of the table's rows:
    // what only the window knows (the session a work-table report lists).
    std::vector<std::pair<std::string, std::string>> parameters;

    // A master or report window's Print: module "None", key "0", 0, mode 1.
    static PrintKind Master(std::string title);
    // A voucher list's Preview: module "CA", the voucher in the CAT4 buffer at the print, mode 0.
    static PrintKind VoucherPreview(std::string title);
    // A voucher list's Print: as the preview, the mode from QY_PermissionReportID for CAT4:TrNo.
    static PrintKind VoucherPrint(std::string title);
    // The bond request: "Submit Request for Bank", module "CABond", the bond, 0, mode 2.
    static PrintKind BondRequest(std::string bond_id);
};

// Runs the print for the identifier ("2010015") with the print kind. Failures are shown as
// the steps say (the "File Error" box for a failing database function) and printing goes on
// with what it has; an identifier without a report file shows nothing and gives no message.
void PrintReport(std::string_view report_id, const PrintKind& kind);

// Kind "E" parameter values are expressions of the application runtime, evaluated by the
// framework's evaluator unless another is installed here (nullptr restores the framework's).
// An expression that cannot be evaluated gives no parameter.
using ReportExpressionEvaluator = std::function<std::optional<cb::Value>(std::string_view)>;
void SetReportExpressionEvaluator(ReportExpressionEvaluator evaluator);
