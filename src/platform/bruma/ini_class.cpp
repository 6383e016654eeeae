// The settings object over the runtime's settings files.
#include "platform/bruma/ini_class.h"

#include "platform/runtime/ini.h"

namespace cb::bruma {

// Only remembers the file name and the two numbers; no file is touched until Fetch or Update,
// which both work on the name given last.
void IniClass::Init(std::string_view file_name, int first, int second) {
    file_ = std::string(file_name);
    first_ = first;
    second_ = second;
}

std::string IniClass::Fetch(std::string_view section, std::string_view entry,
                            std::string_view default_value) const {
    if (file_.empty()) return std::string(default_value);
    return cb::GetIniEntry(file_, section, entry, default_value);
}

bool IniClass::Update(std::string_view section, std::string_view entry,
                      std::string_view value) const {
    // Without a file name the write is not attempted and the result is false.
    return !file_.empty() && cb::PutIniEntry(file_, section, entry, value);
}

}  // namespace cb::bruma
