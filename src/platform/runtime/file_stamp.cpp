/*
 * Takes a file's identity, size and times with one stat call and compares two such stamps, so a
 * caller can keep text it got from ReadWholeFile until the stamps no longer vouch for it.
 */
#include "platform/runtime/file_stamp.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace cb {
namespace {

// Far wider than the coarsest file time (a few milliseconds on Linux, two seconds on FAT) and
// any skew between the file system's clock and the process's.
constexpr std::int64_t kSettledNs = 3'000'000'000;

std::int64_t Nanos(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::optional<FileStamp> StampFile(const std::string& path) {
    timespec now{};
    // The clock is read before stat, so a change landing between the two calls looks newer than
    // the stamp and leaves it unsettled.
    clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    s.changed_ns = Nanos(st.st_ctim);
    s.modified_ns = Nanos(st.st_mtim);
    s.taken_ns = Nanos(now);
    return s;
}

bool StillTheSame(const FileStamp& then, const FileStamp& now) {
    // Only the earlier stamp must be settled. With a change at 10 s, a stamp taken at 12 s fails
    // (13 < 12), while one taken at 14 s passes.
    const bool settled = then.changed_ns + kSettledNs < then.taken_ns &&
                         then.modified_ns + kSettledNs < then.taken_ns;
    return settled && then.device == now.device && then.inode == now.inode &&
           then.size == now.size && then.changed_ns == now.changed_ns &&
           then.modified_ns == now.modified_ns;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::string read;
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) read.append(buffer, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart, so a partial read
    // never replaces the caller's text.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (ok) text = std::move(read);
    return ok;
}

}  // namespace cb
