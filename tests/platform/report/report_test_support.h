// Shared by the report engine's tests and the print routine's: a report folder of the test's
// own (index and report files, rendered PDFs), a display that records what is printed, and
// the text of a PDF as pdftotext reads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/preview_print.h"
#include "platform/report/report_files.h"
#include "platform/runtime/display.h"

namespace cb::testing {

// A folder for one test: reports are looked up in `reports/`, rendered into `out/`.
class ReportFolder {
  public:
    ReportFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cbreport-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        std::filesystem::create_directories(root_ / "reports");
        report::SetReportsDirectory((root_ / "reports").string());
        report::SetReportOutputDirectory((root_ / "out").string());
    }
    ~ReportFolder() {
        report::SetReportsDirectory("");
        report::SetReportOutputDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    std::filesystem::path reports() const { return root_ / "reports"; }
    std::filesystem::path out() const { return root_ / "out"; }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((reports() / name).parent_path());
        std::ofstream(reports() / name, std::ios::binary) << text;
    }
    // Copies a report file of the program's own folder (resources/reports) into this one.
    void CopyShipped(const std::string& name) const {
        std::filesystem::copy_file(
            std::filesystem::path(CB_SOURCE_DIR) / "resources" / "reports" / name, reports() / name,
            std::filesystem::copy_options::overwrite_existing);
    }

  private:
    std::filesystem::path root_;
};

// Records printed documents and message boxes (each answered with its default button). A
// window waiting for the user fails the test: these tests open none unless they say so.
class RecordingDisplay : public Display {
  public:
    UserAction NextAction(const WindowState& window) override {
        ADD_FAILURE() << "window \"" << window.title << "\" waits for the user";
        return UserAction{};
    }
    int ShowMessage(const MessageRequest& request, const WindowState*) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(request);
        return request.stop_box ? kButtonIgnore : request.default_button;
    }
    // Takes the document as a printer would: its bytes are read now (the file goes after).
    bool PrintDocument(const PrintedDocument& document) override {
        if (on_print) on_print(document);
        std::ifstream in(document.path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::lock_guard lock(mutex_);
        printed_.push_back(document);
        contents_.push_back(bytes.str());
        return accept_prints;
    }
    // The bytes of each printed document, in order.
    std::vector<std::string> contents() {
        std::lock_guard lock(mutex_);
        return contents_;
    }
    bool accept_prints = true;  // false: a display that takes no document

    std::vector<PrintedDocument> printed() {
        std::lock_guard lock(mutex_);
        return printed_;
    }
    std::vector<MessageRequest> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    // Called while the report is still loaded in the report object.
    std::function<void(const PrintedDocument&)> on_print;

  private:
    std::mutex mutex_;
    std::vector<PrintedDocument> printed_;
    std::vector<std::string> contents_;
    std::vector<MessageRequest> messages_;
};

// Installs a RecordingDisplay for the test's scope.
class RecordingDisplayScope {
  public:
    RecordingDisplayScope() : display_(std::make_shared<RecordingDisplay>()) {
        SetDisplay(display_);
    }
    ~RecordingDisplayScope() { SetDisplay(nullptr); }
    RecordingDisplay& operator*() { return *display_; }
    RecordingDisplay* operator->() { return display_.get(); }

  private:
    std::shared_ptr<RecordingDisplay> display_;
};

// The text of a PDF file, as pdftotext lays it out ("" and a test failure when it cannot).
inline std::string PdfText(const std::filesystem::path& pdf) {
    std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run pdftotext";
        return {};
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    if (pclose(p) != 0) ADD_FAILURE() << "pdftotext failed on " << pdf;
    return text;
}

inline std::string PdfBytesText(const std::string& bytes, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "check.pdf";
    std::ofstream(file, std::ios::binary) << bytes;
    return PdfText(file);
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace cb::testing
