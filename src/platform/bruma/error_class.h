// The error handler of the data library: the stack of procedure names a window pushes in its
// set-up and pops at its end, and the reports (by message number) of refused requests and
// failed reads and writes. The file managers report through the handler given by SetErrors.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb::bruma {

// Message numbers the handler knows. 14 and 23 are the refusals windows throw themselves.
enum ErrorMessage : int {
    kMsgDeleteIllegal = 14,
    kMsgInsertIllegal = 23,
    kMsgDuplicateKey = 40,
    kMsgRecordChanged = 41,  // the row was changed or removed by someone else since it was read
    kMsgAddFailed = 42,
    kMsgPutFailed = 43,
    kMsgRemoveFailed = 44,
    kMsgOpenFailed = 45,
    kMsgReadFailed = 46,
    kMsgNoRowRead = 47,  // a write over "the row last read" with no row read
};

// Severity a report gives back: callers only test for non-0.
inline constexpr int kLevelBenign = 0;
inline constexpr int kLevelNotify = 5;

// The procedure-name stack of one thread.
class ErrorStatusClass {
  public:
    void Push(std::string_view name) { names_.emplace_back(name); }
    void Pop() {
        if (!names_.empty()) names_.pop_back();
    }
    std::string Current() const { return names_.empty() ? std::string() : names_.back(); }
    std::size_t Depth() const { return names_.size(); }

  private:
    std::vector<std::string> names_;
};

class ErrorClass {
  public:
    ErrorClass() = default;
    virtual ~ErrorClass() = default;
    ErrorClass(const ErrorClass&) = delete;
    ErrorClass& operator=(const ErrorClass&) = delete;

    // Uses the given status object; without one (or after Init()), each thread's own.
    void Init(ErrorStatusClass* status = nullptr) { status_ = status; }
    void Kill() { status_ = nullptr; }

    void SetProcedureName(std::string_view name) { Status().Push(name); }
    void SetProcedureName() { Status().Pop(); }  // restores the previous name
    std::string GetProcedureName() const { return Status().Current(); }

    // Reports a message by number; returns kLevelNotify (a refusal).
    int Throw(int message_number);
    // The same with the file concerned and the driver's or the caller's detail text.
    int ThrowFile(int message_number, std::string_view file, std::string_view detail = {});

    // A write refused because a row with the same unique key exists: the user is told which
    // record is there already, by the key's fields ("CAB:BankID") and values, each named by the
    // prompt the window shows for it; the engine's `detail` goes to the log only.
    int ThrowDuplicate(std::string_view file,
                       const std::vector<std::pair<std::string, std::string>>& key,
                       std::string_view detail);
    // What the user reads of a duplicate: "A record with Bank ID "BCA" exists already."
    static std::string DuplicateText(const std::vector<std::pair<std::string, std::string>>& key);

    // The text a report shows, "%file%" and "%detail%" replaced.
    static std::string MessageText(int message_number, std::string_view file = {},
                                   std::string_view detail = {});

  protected:
    // Shows one report; a host or a test may override how. The box is titled with the caption
    // of the window it is about (the top window of the thread), never a procedure's name.
    virtual void Show(int message_number, const std::string& text);
    // Keeps what the user is not shown (an engine's own text) for whoever looks into the log:
    // the error stream here.
    virtual void Log(int message_number, const std::string& text);

  private:
    ErrorStatusClass& Status() const;
    ErrorStatusClass* status_ = nullptr;
};

// The library's own handler, in force until the host gives its own (SetErrors).
ErrorClass& LibraryErrors();

}  // namespace cb::bruma
