// An interposed library that makes every read of a file whose name begins
// with "eio_" fail with EIO, as a failing disk or a network file system
// does: LD_PRELOAD it into the program under test.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool failing(int fd) {
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const char* slash = std::strrchr(target, '/');
    return std::strncmp(slash != nullptr ? slash + 1 : target, "eio_", 4) == 0;
}

// EIO for a failing file, else the real call of that name.
template <typename Call, typename... Args>
ssize_t readOr(const char* name, int fd, Args... args) {
    if (failing(fd)) {
        errno = EIO;
        return -1;
    }
    const auto real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
    return real(fd, args...);
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
    return readOr<ssize_t (*)(int, void*, size_t, off_t)>("pread", fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
    return readOr<ssize_t (*)(int, void*, size_t, off_t)>("pread64", fd, buf, count, offset);
}

ssize_t read(int fd, void* buf, size_t count) {
    return readOr<ssize_t (*)(int, void*, size_t)>("read", fd, buf, count);
}

}  // extern "C"
