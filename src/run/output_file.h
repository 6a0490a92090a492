#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillorn {

// What one writer keeps from file to file: the folders it writes into, each
// claimed (and cleared of the temporary files that killed runs left there)
// before its first temporary file there, and let go of when it ends.
struct FolderClaims {
    FolderClaims() = default;
    ~FolderClaims();
    FolderClaims(const FolderClaims&) = delete;
    FolderClaims& operator=(const FolderClaims&) = delete;

    std::vector<std::string> folders;
    std::vector<int> locks;  // one for each folder, in the same order
};

// Writes bytes to path so that path is either the whole new file or, on any
// failure, exactly as it was. Returns an empty text or the reason.
//
// - A new file, or a regular file that is replaced, is made as a temporary
//   file beside it and renamed over it once complete. A replaced file keeps
//   its mode and, when the process may, its owner and group; its new content
//   reaches the disk (fsync) before the rename, so that a power cut leaves
//   the old file or the new one. A file that this user could not write in
//   place is refused ("Permission denied"), as writing it would be; so is a
//   file with other hard links, which would keep the old data.
// - A symbolic link is followed: the file it names is written, beside itself,
//   and the link stays a link.
// - A FIFO, device or other file that is not a regular file is written into
//   directly, with neither a temporary file nor a rename (so /dev/null and
//   /dev/stdout stay what they are). A folder is refused.
// - While a temporary file exists, SIGINT, SIGTERM, SIGHUP and SIGQUIT are
//   held back (in the calling thread), so that a signal that ends the program
//   takes effect only once the file has been renamed or removed.
// - Before its first temporary file in a folder, the writer claims the folder
//   and, when no other writer is at work there, removes the temporary files
//   that killed runs left (claimFolder).
std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               FolderClaims& claims);

// A file's device and inode: the same file under any of its names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Asked about the regular file that a write is about to replace (links
// followed): the reason not to replace it, or an empty text. Files that are
// new or written into directly are not asked about. (Not asked on Windows.)
using ReplaceCheck = std::function<std::string(const FileIdentity& existing)>;

std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               FolderClaims& claims, const ReplaceCheck& mayReplace);

}  // namespace quillorn
