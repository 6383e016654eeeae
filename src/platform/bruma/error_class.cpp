// Report texts and the per-thread procedure-name stack of the data library's error handler.
#include "platform/bruma/error_class.h"

#include "platform/runtime/message.h"

namespace cb::bruma {
namespace {

const char* Template(int number) {
    switch (number) {
        case kMsgDeleteIllegal: return "Deleting a record is not allowed here.";
        case kMsgInsertIllegal: return "Adding a record is not allowed here.";
        case kMsgDuplicateKey: return "Adding this record creates a duplicate entry in %file%.|%detail%";
        case kMsgRecordChanged:
            return "This record in %file% was changed or deleted at another station since it was read. "
                   "Your change was not saved.";
        case kMsgAddFailed: return "Error adding a record to %file%.|%detail%";
        case kMsgPutFailed: return "Error writing a record of %file%.|%detail%";
        case kMsgRemoveFailed: return "Error deleting a record of %file%.|%detail%";
        case kMsgOpenFailed: return "Error opening %file%.|%detail%";
        case kMsgReadFailed: return "Error reading %file%.|%detail%";
        case kMsgNoRowRead: return "No record of %file% was read before writing it.";
        default: return "Error %number%.|%detail%";
    }
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

}  // namespace

std::string ErrorClass::MessageText(int number, std::string_view file, std::string_view detail) {
    std::string text = Template(number);
    ReplaceAll(text, "%number%", std::to_string(number));
    ReplaceAll(text, "%file%", file);
    ReplaceAll(text, "%detail%", detail);
    if (detail.empty() && text.size() >= 1 && text.back() == '|') text.pop_back();
    return text;
}

int ErrorClass::Throw(int number) {
    Show(number, MessageText(number));
    return kLevelNotify;
}

int ErrorClass::ThrowFile(int number, std::string_view file, std::string_view detail) {
    Show(number, MessageText(number, file, detail));
    return kLevelNotify;
}

void ErrorClass::Show(int, const std::string& text) {
    std::string title = GetProcedureName();
    Message(text, title.empty() ? "Error" : title, Icon::Exclamation, kButtonOk, kButtonOk);
}

ErrorStatusClass& ErrorClass::Status() const {
    if (status_ != nullptr) return *status_;
    thread_local ErrorStatusClass own;
    return own;
}

ErrorClass& LibraryErrors() {
    static ErrorClass* errors = new ErrorClass;  // outlives every thread's file managers
    return *errors;
}

}  // namespace cb::bruma
