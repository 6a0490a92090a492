/*
 * Builds path prefixes and makes missing output folders. makeFolders walks a path name by name,
 * opening each folder relative to the one before, so the process's working folder never changes.
 * It returns the reason for a failure, or an empty string on success, and makeOutputFolder prints
 * that reason. Folders made before a failure stay.
 */
#include "app/cli/cli_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#include "app/cli/cli_messages.h"
#include "input/errno_text.h"
#include "input/full_path.h"
#include "run/descriptor.h"

namespace quillorn::cli {

namespace fs = std::filesystem;

std::string folderPrefix(const fs::path& dir) {
    // Joining a dummy name adds a slash only where one is needed: "/a" gives "/a/", "/" stays "/",
    // and an empty dir gives "".
    std::string prefix = (dir / "x").string();
    prefix.pop_back();
    return prefix;
}

std::string workingFolderPrefix() {
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    return ec ? std::string() : folderPrefix(working);
}

std::string fullPath(std::string_view path, const std::string& workingPrefix) {
    return fullPathFrom(path, workingPrefix);
}

namespace {

#ifdef O_PATH
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // no read permission needed
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Why the folder part (the beginning of dir, or all of it) is no folder.
std::string notAFolder(int parent, const std::string& name, const std::string& dir,
                       const std::string& part) {
    // Links are followed here, so a link to a regular file is told as a file.
    struct stat st {};
    const bool file = ::fstatat(parent, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
    const std::string what = file ? "is a file, not a folder" : "is not a folder";
    // Trailing slashes don't count: "a/b//" failing at "a/b" is the whole path, while "a/b/c"
    // failing there names "a/b" in the message.
    const bool whole = dir.find_first_not_of('/', part.size()) == std::string::npos;
    return whole ? what : "cannot be made, since " + shownName(part) + " " + what;
}

}  // namespace

std::string makeFolders(const std::string& dir) {
    // One step at a time, each relative to the folder before it, so that no
    // path handed to the system is longer than one name: as deep as mkdir -p.
    if (dir.empty()) return {};
    const bool absolute = dir.front() == '/';
    Descriptor folder(::open(absolute ? "/" : ".", folderFlags));
    if (folder.get() < 0) return errnoText(errno, "cannot be made");
    std::size_t at = 0;
    while (at < dir.size()) {
        const std::size_t slash = dir.find('/', at);
        const std::size_t end = slash == std::string::npos ? dir.size() : slash;
        const std::string name = dir.substr(at, end - at);
        at = end + 1;
        // Doubled slashes give empty names. ".." is not skipped: mkdirat finds it existing and the
        // walk goes up.
        if (name.empty() || name == ".") continue;
        // EEXIST may also mean a file of that name, which the O_DIRECTORY open below then refuses
        // with ENOTDIR.
        if (::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return errnoText(errno, "cannot be made");
        const int next = ::openat(folder.get(), name.c_str(), folderFlags);
        if (next < 0) {
            if (errno == ENOTDIR) return notAFolder(folder.get(), name, dir, dir.substr(0, end));
            return errnoText(errno, "cannot be made");
        }
        folder.reset(next);
    }
    return {};
}

bool makeOutputFolder(const std::string& dir, std::ostream& err) {
    if (dir.empty()) return true;
    if (const std::string problem = makeFolders(dir); !problem.empty()) {
        err << messagePrefix << shownName(dir) << ": " << problem << std::endl;
        return false;
    }
    return true;
}

}  // namespace quillorn::cli
