// The temporary files in which output files are made before they take their
// names, and the clean-up of those that a killed process left behind.
#pragma once

#include <string>
#include <string_view>

namespace quillorn {

// A folder's temporary files are named this prefix and a number, ".quillorn-
// tmp-0", ".quillorn-tmp-1" and so on: a writer takes the first number that
// is free. Short whatever the target's name (so that a target of 255 bytes
// can have one beside it), hidden from a plain ls or *, recognisable by
// anyone who finds one, and few, so that those left behind are found by
// looking at a handful of names rather than by reading the whole folder.
inline constexpr std::string_view tempFilePrefix = ".quillorn-tmp-";
std::string tempFileName(unsigned number);

// Numbers a writer tries before it gives up: as many writers at once in one
// folder.
inline constexpr unsigned tempFileNumbers = 1024;

// A temporary file counts as left behind when it is this old (a write takes
// milliseconds) and no process holds it. Its writer holds it from the moment
// it is made until it is renamed or removed (POSIX: an flock lock on it;
// Windows: the file is open, and so cannot be removed).
inline constexpr int staleTempFileSeconds = 60;

// Makes a new temporary file in folder ("" for the current one), exclusively,
// under the first free number, open for writing and held. mode is that of a
// new file before the umask. Gives the descriptor, and path, or -1 with errno
// set. The hold lasts until holdFd (POSIX; -1 on Windows) is closed, which
// may be after fd is.
struct NewTempFile {
    int fd = -1;
    int holdFd = -1;
    std::string path;
};
NewTempFile createTempFile(const std::string& folder, int mode);

// Removes the temporary files in folder that were left behind. The first
// numbers are always looked at, and later ones for as long as they are
// there. Whatever fails is left as it is: the sweep tidies up and is never a
// reason for a write to fail.
void removeStaleTempFiles(const std::string& folder);

}  // namespace quillorn
