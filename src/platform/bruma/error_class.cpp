// Report texts and the per-thread procedure-name stack of the data library's error handler.
#include "platform/bruma/error_class.h"

#include <iostream>

#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"

namespace cb::bruma {
namespace {

// The %file%, %detail% and %number% marks are filled in by MessageText. A number without a case of
// its own gets the general text, which shows the number itself.
const char* Template(int number) {
    switch (number) {
        case kMsgDeleteIllegal:
            return "Deleting a record is not allowed here.";
        case kMsgInsertIllegal:
            return "Adding a record is not allowed here.";
        case kMsgDuplicateKey:
            return "Adding this record creates a duplicate entry in %file%.|%detail%";  // the log's
        case kMsgRecordChanged:
            return "This record in %file% was changed or deleted at another station since it was "
                   "read. "
                   "Your change was not saved.";
        case kMsgAddFailed:
            return "Error adding a record to %file%.|%detail%";
        case kMsgPutFailed:
            return "Error writing a record of %file%.|%detail%";
        case kMsgRemoveFailed:
            return "Error deleting a record of %file%.|%detail%";
        case kMsgOpenFailed:
            return "Error opening %file%.|%detail%";
        case kMsgReadFailed:
            return "Error reading %file%.|%detail%";
        case kMsgNoRowRead:
            return "No record of %file% was read before writing it.";
        default:
            return "Error %number%.|%detail%";
    }
}

// The search resumes behind the inserted text, so a replacement that contains the mark itself
// cannot loop forever.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos;
         at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

// The words a window shows for a field: the prompt just before its control ("&Bank ID:" gives
// "Bank ID"); the field's name when the window shows it without one.
std::string FieldWords(const std::string& field) {
    // "QYA:BankID" gives "BankID". Without a colon, find returns npos, which wraps to 0 when 1 is
    // added, and the whole name is kept.
    const std::string name = field.substr(field.find(':') + 1);
    const cb::Window* w = cb::TopWindow();
    if (w == nullptr) return name;
    const auto& controls = w->State().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Controls are matched by "?" and the full field name, prefix included, in either case.
        if (!cb::EqualsIgnoreCase(controls[i].name, "?" + field)) continue;
        // Only the control directly before the field counts as its prompt, so their order in the
        // window matters.
        if (i == 0 || controls[i - 1].kind != cb::ControlKind::Prompt) break;
        std::string words;
        for (char c : controls[i - 1].text)
            if (c != '&') words += c;
        while (!words.empty() && (words.back() == ':' || words.back() == ' ')) words.pop_back();
        // A prompt made up of nothing but "&", colons and blanks falls back to the field's name.
        return words.empty() ? name : words;
    }
    return name;
}

}  // namespace

// Each pair holds a field name and its value. Fields labelled Bank ID and Code with values 7 and X
// give: A record with Bank ID "7" and Code "X" exists already; this one was not saved.
std::string ErrorClass::DuplicateText(const std::vector<std::pair<std::string, std::string>>& key) {
    if (key.empty()) return "A record with the same key exists already; this one was not saved.";
    std::string text = "A record with ";
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The last of several fields is joined with "and", earlier ones with commas: a, b and c.
        if (i > 0) text += i + 1 == key.size() ? " and " : ", ";
        text += FieldWords(key[i].first) + " \"" + key[i].second + "\"";
    }
    return text + " exists already; this one was not saved.";
}

// The log gets the technical text with the detail, while the user sees the key in the window's own
// words.
int ErrorClass::ThrowDuplicate(std::string_view file,
                               const std::vector<std::pair<std::string, std::string>>& key,
                               std::string_view detail) {
    Log(kMsgDuplicateKey, MessageText(kMsgDuplicateKey, file, detail));
    Show(kMsgDuplicateKey, DuplicateText(key));
    return kLevelNotify;
}

// The detail goes in last, so a detail that happens to contain "%file%" is shown unchanged.
std::string ErrorClass::MessageText(int number, std::string_view file, std::string_view detail) {
    std::string text = Template(number);
    ReplaceAll(text, "%number%", std::to_string(number));
    ReplaceAll(text, "%file%", file);
    ReplaceAll(text, "%detail%", detail);
    // With no detail the separator would be left dangling: "Error opening Banks.|" becomes "Error
    // opening Banks."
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

// The box takes the title of the top window, or "Error" when there is no window or its title is
// empty. The number is not used here.
void ErrorClass::Show(int, const std::string& text) {
    const cb::Window* w = cb::TopWindow();
    const std::string title = w != nullptr ? w->Title() : std::string();
    Message(text, title.empty() ? "Error" : title, Icon::Exclamation, kButtonOk, kButtonOk);
}

// Writes one line to standard error, led by the current procedure's name, or by a fixed label when
// that name is empty.
void ErrorClass::Log(int number, const std::string& text) {
    const std::string procedure = GetProcedureName();
    std::cerr << (procedure.empty() ? std::string("cashbank") : procedure) << ": error " << number
              << ": " << text << '\n';
}

// Without an assigned status object the calling thread's own is returned. That fallback is shared
// by all ErrorClass objects on the thread, and the reference must not be kept beyond the thread's
// end.
ErrorStatusClass& ErrorClass::Status() const {
    if (status_ != nullptr) return *status_;
    thread_local ErrorStatusClass own;
    return own;
}

ErrorClass& LibraryErrors() {
    // The first caller on any thread creates the handler; initialisation of a local static is
    // thread-safe. It is never deleted.
    static ErrorClass* errors = new ErrorClass;  // outlives every thread's file managers
    return *errors;
}

}  // namespace cb::bruma
