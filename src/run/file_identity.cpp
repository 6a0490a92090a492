/*
 * Splits paths and looks up what they lead to. The link walk reads one link at a time, so it can
 * end at a name that does not exist yet, while the identity lookup lets stat follow the links and
 * needs an existing regular file.
 */
#include "run/file_identity.h"

#include <cerrno>

#include "input/errno_text.h"

#ifndef _WIN32
#include <unistd.h>

#include <climits>
#endif

namespace quillorn {

std::string folderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\:");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

#ifdef _WIN32

std::optional<FileIdentity> regularFile(const std::string&) {
    return std::nullopt;
}

#else

Result<std::string> linkTarget(const std::string& path) {
    const auto failure = [&path](int error) {
        return Failure{Failure::Kind::Write, path, errnoText(error, "cannot be read"),
                       std::nullopt};
    };
    std::string target = path;
    // The limit ends a circle of links, which is then reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        errno = 0;
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return target;
            return failure(errno != 0 ? errno : EIO);
        }
        if (!S_ISLNK(st.st_mode)) return target;
        std::string to(PATH_MAX, '\0');
        errno = 0;
        const ssize_t size = ::readlink(target.c_str(), to.data(), to.size());
        if (size < 0) return failure(errno);
        // readlink cuts a long target without saying so, so a full buffer counts as too long.
        if (static_cast<std::size_t>(size) >= to.size()) return failure(ENAMETOOLONG);
        to.resize(static_cast<std::size_t>(size));
        // A relative target starts at the link's own folder: a/b pointing to c gives a/c.
        target = to.starts_with('/') ? to : folderOf(target) + to;
    }
    return failure(ELOOP);
}

std::optional<FileIdentity> regularFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identityOf(st);
}

#endif

}  // namespace quillorn
