// What tells files apart, under any of their names: a file's identity (device
// and inode) and a file's place (its folder's identity and its name there).
// The writer and a call's outputs both use these, and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "input/failure.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quillorn {

// A file's device and inode: the same file under any of its names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// Where a file is: the identity of its folder (links followed) and its name
// in that folder. Unlike an inode, a place is never freed and reused by
// another file: a file that another program puts at a place is still there.
struct FilePlace {
    FileIdentity folder;
    std::string name;
    friend auto operator<=>(const FilePlace&, const FilePlace&) = default;
};

// The folder part of path, with its separator ("a/b" gives "a/", "b" gives ""),
// so that folder + name is a path again.
std::string folderOf(const std::string& path);

#ifndef _WIN32
inline FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Where the chain of symbolic links that starts at path ends: the path of the
// first name that is not a link, whether or not it exists (path itself when it
// is no link).
Result<std::string> linkTarget(const std::string& path);
#endif

// The identity of the regular file that path names, links followed; none for
// anything else, for a file that cannot be looked at, and on Windows.
std::optional<FileIdentity> regularFile(const std::string& path);

}  // namespace quillorn
