// Showing and printing a rendered report.
#include "platform/report/preview_print.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/bruma/globals.h"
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

// The process's own folder for print files, made fresh (mkdtemp: a new name, mode 0700) the
// first time one is needed and removed with what is left in it when the process ends.
struct PrivateFolder {
    std::filesystem::path path;
    ~PrivateFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
PrivateFolder& ProcessFolder() {
    static PrivateFolder folder;
    return folder;
}

// The folder opened for writing print files into, checked: a real folder (not a link to
// one) of this user, readable by this user only (reports hold the company's figures).
int OpenOutputFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        error = "cannot open the report folder " + folder.string() + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(dir, &st) != 0 || st.st_uid != ::geteuid() || ::fchmod(dir, S_IRWXU) != 0) {
        ::close(dir);
        error = "the report folder " + folder.string() + " is not this user's own";
        return -1;
    }
    return dir;
}

// Writes the PDF as a new file of the output folder, never through a link and never over a
// file already there; the path, or "" with the reason in `error`.
std::filesystem::path WritePdf(const std::string& pdf, std::string& error) {
    const std::filesystem::path folder = ReportOutputDirectory();
    if (folder.empty()) {
        error = "cannot make a folder for the report file";
        return {};
    }
    const int dir = OpenOutputFolder(folder, error);
    if (dir < 0) return {};
    int fd = -1;
    std::string name;
    for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
        name = "report-" + std::to_string(next_file++) + ".pdf";
        fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) break;
    }
    ::close(dir);
    if (fd < 0) {
        error = "cannot create a report file in " + folder.string() + ": " + std::strerror(errno);
        return {};
    }
    const std::filesystem::path path = folder / name;
    std::string_view rest = pdf;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 || !rest.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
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
        status =
            db->Exec("UPDATE CATRHDR SET Printed = 1 WHERE SiteID = ?1 AND CATRSys = ?2", params);
    }
    if (!status.ok()) Message(status.message, "File Error", Icon::Stop);
}

// A printed bond request: the bond marked printed and its history row of status 1, both or
// neither. The bond is a bound value, the login the session's.
void MarkBondPrinted(std::string_view bond) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db) {
        db::TransactionGuard transaction(*db);
        status = transaction.begin_status();
        const std::string id(Clip(bond));
        const std::string now = Date::Today().ToIso() + " " + Time::Now().ToHms();
        if (status.ok())
            status = db->Exec("UPDATE CABOND SET Printed = 1 WHERE BondID = ?1",
                              std::vector<db::SqlValue>{id});
        if (status.ok())
            status = db->Exec(
                "INSERT INTO CABONDHISTORY (BondID, Sys, EventDate, Status_, TRNo, UserID) SELECT "
                "?1, coalesce(max(Sys), 0) + 1, ?2, 1, '', ?3 FROM CABONDHISTORY WHERE BondID = ?1",
                std::vector<db::SqlValue>{id, now, std::string(Clip(GLO.CURRENTLOGIN.str()))});
        if (status.ok()) status = transaction.Commit();
    }
    if (!status.ok()) Message(status.message, "File Error", Icon::Stop);
}

}  // namespace

std::filesystem::path ReportOutputDirectory() {
    {
        std::lock_guard lock(output_mutex);
        if (!OutputOverride().empty()) return OutputOverride();
    }
    std::lock_guard lock(output_mutex);
    PrivateFolder& folder = ProcessFolder();
    if (folder.path.empty()) {
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) temp = "/tmp";
        std::string pattern = (temp / "cashbank-reports-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) folder.path = pattern;
    }
    return folder.path;
}

void SetReportOutputDirectory(std::string directory) {
    std::lock_guard lock(output_mutex);
    OutputOverride() = std::move(directory);
}

int QY_CRPREVIEWPRINT(CrystalRpt& report, int reserved, std::string_view title,
                      std::string_view module, std::string_view key_text, std::int64_t key_number,
                      int mode) {
    (void)reserved;
    if (!report.Loaded()) return 1;

    // 1. Render the report as it stands now (parameters, the database's rows). A voucher's
    //    report reads the voucher by the document key and number the print was given; they
    //    reach its query as the parameters DocumentKey and DocumentNo, never as SQL text.
    if (EqualsIgnoreCase(module, "CA")) {
        report.StringParameter("DocumentKey", Clip(key_text));
        report.StringParameter("DocumentNo", std::to_string(key_number));
    } else if (EqualsIgnoreCase(module, "CABond")) {
        report.StringParameter("DocumentKey", Clip(key_text));
    }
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

    // 3. Print: the display takes the file to print (it reads it whole, so the file goes
    // now); a voucher is marked printed only when a display took it.
    bool handed = false;
    if (std::shared_ptr<Display> display = CurrentDisplay()) {
        PrintedDocument document;
        document.path = path.string();
        document.title = std::string(title);
        document.module = std::string(module);
        document.key_text = std::string(Clip(key_text));
        document.key_number = key_number;
        document.mode = mode;
        handed = display->PrintDocument(document);
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!handed) return 3;
    if (EqualsIgnoreCase(module, "CA")) MarkVoucherPrinted(key_text, key_number);
    if (EqualsIgnoreCase(module, "CABond")) MarkBondPrinted(key_text);
    return 0;
}

}  // namespace cb::report
