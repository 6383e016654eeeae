// The host's error handler, handed to the module by TELBU:INIT. It shows every report as the
// data library's handler does and also writes it to the program's error stream, so whoever
// runs the program sees failed reads and writes even when nobody watches the browser.
#pragma once

#include <string>

#include "platform/bruma/error_class.h"

namespace cb::host {

class HostErrors : public bruma::ErrorClass {
  protected:
    void Show(int message_number, const std::string& text) override;
};

// The process's instance. It lives as long as the process: the file managers hold it.
HostErrors& TheHostErrors();

}  // namespace cb::host
