// Output files: each written whole into its place by writeFile, and what a write made.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/failure.h"

namespace quillorn {

// A file's device and inode: the same file under any of its names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// What a write made: the regular file written, by its identity (none for a
// FIFO, device or the like written into, and none on Windows).
struct Written {
    std::optional<FileIdentity> identity;
};

// Writes bytes to path so that path is either the whole new file or, on any
// failure, exactly as it was; nothing of a new file is left behind, not even
// after a kill or a power cut. (A replacement is linked under a random name
// of its own before it is renamed over its target: a kill or a power cut
// between the two leaves it there, whole.)
//
// - A new file, or a regular file that is replaced, is made unnamed in the
//   target's folder and given its name once complete; where the file system
//   cannot make unnamed files, under a random name beside the target that is
//   removed on any failure (SIGINT, SIGTERM, SIGHUP and SIGQUIT held back in
//   the calling thread while it exists). A new file never replaces one that
//   appeared meanwhile.
// - A replaced file keeps its mode and, when the process may, its owner and
//   group; its new content reaches the disk (fsync) before it takes the
//   name. A file that this user could not write in place is refused, as
//   writing it would be; so is a file with other hard links, which would keep
//   the old data, a file among keep (sorted), and a file that is not the one
//   first looked at by the time it would be replaced.
// - A symbolic link is followed: the file it names is written, beside itself,
//   and the link stays a link.
// - A FIFO, device or other file that is not a regular file is written into
//   directly (so /dev/null and /dev/stdout stay what they are). A folder is
//   refused.
//
// A failure is Kind::Write, with path and the system's reason. (keep is not
// looked at on Windows, where files have no inode to tell them apart.)
Result<Written> writeFile(const std::string& path, std::string_view bytes,
                          std::span<const FileIdentity> keep = {});

// The reason writeFile gives for a file among keep.
inline constexpr std::string_view keptFileRefusal = "is a file this call must not replace";

#ifndef _WIN32
// Where the chain of symbolic links that starts at path ends: the path of the
// first name that is not a link, whether or not it exists (path itself when it
// is no link).
Result<std::string> linkTarget(const std::string& path);
#endif

// Whether path, its last link not followed, still names the regular file seen
// first as seen: the last look before a replace, so that a link, FIFO or other
// file put in its place meanwhile is refused rather than replaced.
Status stillTheFileSeen(const std::string& path, const FileIdentity& seen);

}  // namespace quillorn
