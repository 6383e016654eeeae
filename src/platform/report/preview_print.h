// QY_CRPREVIEWPRINT of the global library: shows or prints the report loaded in the report
// object. The report is rendered to a PDF file in the program's own report folder (readable
// by this user only); mode 0 previews it in the window "report_preview", whose image control
// ?REPORT names the file for the display to show; any other mode hands the file to the
// display to print. A voucher printed (module "CA", a print mode) is marked printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/report/report_object.h"

namespace cb::report {

// Where rendered reports are written: a folder made fresh for this process under the
// system's temporary folder (a new name, mode 0700; removed when the process ends). Tests give
// one of their own ("" restores it), which must be this user's and is made 0700. Files are
// created there as new files only (never through a link, never over a name in use) and go
// when the preview closes or the display has taken the print.
std::filesystem::path ReportOutputDirectory();
void SetReportOutputDirectory(std::string directory);

// Shows (mode 0) or prints (any other mode) the loaded report with the print kind's values:
// title, module ("None", "CA", "CABond"), key text and key number of the document, mode.
// `reserved` is the 0 every caller passes. 0 when shown or printed; non-0 when nothing was
// loaded (nothing is shown, no message), the report could not be made (after a box saying
// why) or no display took the print. A voucher ("CA") is marked printed only when printed.
int QY_CRPREVIEWPRINT(CrystalRpt& report, int reserved, std::string_view title,
                      std::string_view module, std::string_view key_text, std::int64_t key_number,
                      int mode);

}  // namespace cb::report
