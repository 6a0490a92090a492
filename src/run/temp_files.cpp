#include "run/temp_files.h"

#include <cerrno>
#include <ctime>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillorn {
namespace {

// Numbers looked at by every sweep, whether or not a file is there.
constexpr unsigned alwaysSwept = 64;

bool oldEnough(std::time_t modified) {
    return std::time(nullptr) - modified >= staleTempFileSeconds;
}

#ifndef _WIN32
// Removes path if it is a temporary file left behind: old, and held by no one.
void removeIfLeftBehind(const std::string& path, const struct stat& seen) {
    if (!S_ISREG(seen.st_mode) || !oldEnough(seen.st_mtime)) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened;
    // The same file as was looked at, still old, and no writer's lock on it.
    if (::fstat(fd, &opened) == 0 && opened.st_ino == seen.st_ino && opened.st_dev == seen.st_dev &&
        oldEnough(opened.st_mtime) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}
#endif

}  // namespace

std::string tempFileName(unsigned number) {
    std::string name(tempFilePrefix);
    name += std::to_string(number);
    return name;
}

NewTempFile createTempFile(const std::string& folder, int mode) {
    NewTempFile temp;
    for (unsigned number = 0; number < tempFileNumbers; ++number) {
        temp.path = folder + tempFileName(number);
#ifdef _WIN32
        (void)mode;
        temp.fd = _open(temp.path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
        if (temp.fd >= 0) return temp;
#else
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (temp.fd >= 0) {
            // Held by a second descriptor of the same open file, so that the
            // first can be closed (and its late write errors seen) before the
            // rename while the file stays held.
            temp.holdFd = ::fcntl(temp.fd, F_DUPFD_CLOEXEC, 0);
            if (temp.holdFd >= 0) {
                // A file system without locks still has the age to go by.
                (void)::flock(temp.holdFd, LOCK_EX | LOCK_NB);
                return temp;
            }
            const int error = errno;
            ::close(temp.fd);
            ::unlink(temp.path.c_str());
            errno = error;
            temp.fd = -1;
            temp.path.clear();
            return temp;
        }
#endif
        if (errno != EEXIST) break;
    }
    if (errno == EEXIST) errno = EBUSY;  // every number taken
    temp.path.clear();
    return temp;
}

void removeStaleTempFiles(const std::string& folder) {
    for (unsigned number = 0; number < tempFileNumbers; ++number) {
        const std::string path = folder + tempFileName(number);
#ifdef _WIN32
        struct _stat64 st;
        if (_stat64(path.c_str(), &st) != 0) {
            if (number >= alwaysSwept) break;
            continue;
        }
        // A file that its writer still has open cannot be removed.
        if ((st.st_mode & _S_IFREG) && oldEnough(static_cast<std::time_t>(st.st_mtime)))
            std::remove(path.c_str());
#else
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            if (number >= alwaysSwept) break;
            continue;
        }
        removeIfLeftBehind(path, st);
#endif
    }
}

}  // namespace quillorn
