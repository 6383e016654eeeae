// Showing and printing a rendered report.
#include "platform/report/preview_print.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/db/connection.h"
#include "platform/runtime/display.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"

namespace cb::report {
namespace {

std::mutex output_mutex;
std::string& OutputOverride() {
    static std::string directory;
    return directory;
}
std::atomic<int> next_file{1};

// Writes the PDF under the output folder; the path, or "" with the reason in `error`.
std::filesystem::path WritePdf(const std::string& pdf, std::string& error) {
    std::filesystem::path folder = ReportOutputDirectory();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the report folder " + folder.string() + ": " + ec.message();
        return {};
    }
    // Reports hold the company's figures: nobody but this user may read them.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    std::filesystem::path path = folder / ("report-" + std::to_string(next_file++) + ".pdf");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    out.close();
    if (!out) {
        error = "cannot write the report file " + path.string();
        return {};
    }
    return path;
}

// The preview window: the report in its image control, and a Close button. It offers no
// printing of its own, so a preview never prints what the user may only look at.
void ShowPreview(const std::filesystem::path& pdf, std::string_view title) {
    std::string error;
    std::unique_ptr<Window> w = Window::TryOpen("report_preview", "", "ReportPreview", {}, &error);
    if (!w) {
        Message("The report preview cannot be opened:|" + error, "Report", Icon::Stop);
        return;
    }
    if (!title.empty()) w->SetTitle(std::string(title));
    w->SetImage("?REPORT", pdf.string());
    while (w->Accept()) {
        if (w->Event() == kEventAccepted && w->Field() == w->Number("?CLOSE")) w->Close();
    }
}

// A voucher printed in a print mode carries the mark the voucher lists show (Pr icon, the
// reprint caption). Its key is the site and the voucher number; both are bound, not pasted.
void MarkVoucherPrinted(std::string_view site, std::int64_t number) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db) {
        std::vector<db::SqlValue> params{std::string(Clip(site)), number};
        status = db->Exec("UPDATE CATRHDR SET Printed = 1 WHERE SiteID = ?1 AND CATRSys = ?2",
                          params);
    }
    if (!status.ok()) Message(status.message, "File Error", Icon::Stop);
}

}  // namespace

std::filesystem::path ReportOutputDirectory() {
    {
        std::lock_guard lock(output_mutex);
        if (!OutputOverride().empty()) return OutputOverride();
    }
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / ("cashbank-reports-" + std::to_string(::getpid()));
}

void SetReportOutputDirectory(std::string directory) {
    std::lock_guard lock(output_mutex);
    OutputOverride() = std::move(directory);
}

int QY_CRPREVIEWPRINT(CrystalRpt& report, int reserved, std::string_view title,
                      std::string_view module, std::string_view key_text,
                      std::int64_t key_number, int mode) {
    (void)reserved;
    if (!report.Loaded()) return 1;

    // 1. Render the report as it stands now (parameters, the database's rows).
    std::string pdf;
    RenderInfo info{Date::Today(), Time::Now()};
    if (db::Status s = report.Render(info, pdf); !s.ok()) {
        Message("The report cannot be made:|" + s.message, std::string(title), Icon::Stop);
        return 2;
    }
    std::string error;
    std::filesystem::path path = WritePdf(pdf, error);
    if (path.empty()) {
        Message(error, std::string(title), Icon::Stop);
        return 2;
    }

    // 2. Preview: the user looks at it; the file goes when the window closes.
    if (mode == 0) {
        ShowPreview(path, title);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return 0;
    }

    // 3. Print: the display offers the file to print; a voucher is marked printed.
    if (std::shared_ptr<Display> display = CurrentDisplay()) {
        PrintedDocument document;
        document.path = path.string();
        document.title = std::string(title);
        document.module = std::string(module);
        document.key_text = std::string(Clip(key_text));
        document.key_number = key_number;
        document.mode = mode;
        display->PrintDocument(document);
    }
    if (EqualsIgnoreCase(module, "CA")) MarkVoucherPrinted(key_text, key_number);
    return 0;
}

}  // namespace cb::report
