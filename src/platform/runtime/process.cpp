// Process numbers and the host name from the operating system.
#include "platform/runtime/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace cb {

std::int64_t ProcessId() {
    return static_cast<std::int64_t>(::getpid());
}

bool ProcessGone(std::int64_t pid) {
    if (pid <= 0 || pid > INT_MAX) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string MachineName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace cb
