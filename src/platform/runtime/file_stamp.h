// Telling whether a file the program read before still holds what it read, without reading
// it again: the window descriptions and the report index are read at run time (a change on
// disk shows at the next opening), and are asked at every opening of a window.
//
// A stamp is the file's identity (device, inode), size and change time (ctime, which every
// write and rename moves and no program can set back), taken with the clock of the moment it
// was taken. It vouches for the text only when the file's last change lies a clear margin
// before that moment: a write in the same tick of the file system's clock as the read (a
// rewrite of the same size within a few milliseconds) leaves the times where they were, so a
// stamp taken that soon says nothing, and the caller reads the text again and compares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cb {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changed_ns = 0;  // ctime
    std::int64_t modified_ns = 0;
    std::int64_t taken_ns = 0;  // the wall clock when the stamp was taken
};

// The file's stamp now; nullopt when it cannot be read (no such file).
std::optional<FileStamp> StampFile(const std::string& path);

// True when the text read at `then` is still the file's text at `now`, as far as the stamps
// can tell; false means "read it again" (it may well be unchanged).
bool StillTheSame(const FileStamp& then, const FileStamp& now);

// The whole file into `text`; false (text untouched) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace cb
