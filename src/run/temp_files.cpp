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

// Numbers looked at by every sweep, whether or not a file is there: more
// writers than this at once in one folder are rare.
constexpr unsigned alwaysSwept = 8;

bool oldEnough(std::time_t modified) {
    return std::time(nullptr) - modified >= staleTempFileSeconds;
}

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
#else
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
#endif
        if (temp.fd >= 0) return temp;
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
        const bool there = _stat64(path.c_str(), &st) == 0;
        const bool regular = there && (st.st_mode & _S_IFREG);
#else
        struct stat st;
        const bool there = ::lstat(path.c_str(), &st) == 0;
        const bool regular = there && S_ISREG(st.st_mode);
#endif
        if (!there) {
            if (number >= alwaysSwept) break;
            continue;
        }
        if (regular && oldEnough(static_cast<std::time_t>(st.st_mtime))) std::remove(path.c_str());
    }
}

int claimFolder(const std::string& folder) {
#ifdef _WIN32
    removeStaleTempFiles(folder);  // open files cannot be removed: those of running writers stay
    return -1;
#else
    const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;  // the temporary file's own creation will tell why
    // Swept only when the exclusive lock is granted: while another writer is
    // at work here its files may be young or old, so none is removed. A file
    // system without locks gets no sweep either. The claim is then shared.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) removeStaleTempFiles(folder);
    (void)::flock(fd, LOCK_SH | LOCK_NB);
    return fd;
#endif
}

void closeClaim(int claim) {
#ifndef _WIN32
    if (claim >= 0) ::close(claim);
#else
    (void)claim;
#endif
}

}  // namespace quillorn
