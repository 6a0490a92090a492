/* An interposed library (LD_PRELOAD) that makes the calls of a process
 * behave as on file systems and systems that refuse them, for the tests of
 * the writer and the reader. QUILLORN_REFUSE lists what is refused, by
 * commas:
 *
 *   tmpfile    open with O_TMPFILE fails with EOPNOTSUPP (NFS, SMB, FUSE)
 *   noreplace  renameat2 with RENAME_NOREPLACE fails with EINVAL (FUSE)
 *   link       link and linkat fail with EPERM (file systems without hard links)
 *   emptypath  linkat with AT_EMPTY_PATH fails with ENOENT (no privilege for it)
 *   proc       a path under /proc fails with ENOENT (a chroot without /proc)
 *   setxattr   fsetxattr fails with EOPNOTSUPP
 *   readlink   readlink of a path outside /proc fails with EIO (a failing disk)
 *
 * and QUILLORN_EIO_SUFFIX makes every read and pread of a file whose path
 * ends so fail with EIO, as a failing disk does. Each call refused is told,
 * by its name on a line, to the file QUILLORN_REFUSALS names, if any.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

static int listed(const char* what) {
    const char* list = getenv("QUILLORN_REFUSE");
    if (!list) return 0;
    const size_t size = strlen(what);
    for (const char* at = list; (at = strstr(at, what)) != NULL; at += size) {
        const int starts = at == list || at[-1] == ',';
        const int ends = at[size] == '\0' || at[size] == ',';
        if (starts && ends) return 1;
    }
    return 0;
}

/* Whether what is refused; said so in the file of refusals. */
static int refused(const char* what) {
    if (!listed(what)) return 0;
    const char* log = getenv("QUILLORN_REFUSALS");
    if (log && *log) {
        const int saved = errno;
        FILE* out = fopen(log, "a");
        if (out) {
            fprintf(out, "%s\n", what);
            fclose(out);
        }
        errno = saved;
    }
    return 1;
}

static int underProc(const char* path) {
    return path && strncmp(path, "/proc/", 6) == 0 && refused("proc");
}

static int failing(int fd) {
    const char* suffix = getenv("QUILLORN_EIO_SUFFIX");
    if (!suffix || !*suffix) return 0;
    char self[64], path[4096];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(self, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    const size_t s = strlen(suffix);
    return (size_t)n >= s && strcmp(path + n - s, suffix) == 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* Whether an open is refused, with errno set. */
static int openRefused(const char* path, int flags) {
    if ((flags & O_TMPFILE) == O_TMPFILE && refused("tmpfile")) return errno = EOPNOTSUPP, 1;
    if (underProc(path)) return errno = ENOENT, 1;
    return 0;
}

/* The mode of an open that has one, taken from its variable arguments. */
#define MODE_OF(flags)                      \
    mode_t mode = 0;                        \
    {                                       \
        va_list ap;                         \
        va_start(ap, flags);                \
        mode = va_arg(ap, mode_t);          \
        va_end(ap);                         \
    }

int open(const char* path, int flags, ...) {
    MODE_OF(flags);
    return openRefused(path, flags) ? -1 : NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    MODE_OF(flags);
    return openRefused(path, flags) ? -1 : NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    MODE_OF(flags);
    return openRefused(path, flags) ? -1 : NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    MODE_OF(flags);
    return openRefused(path, flags) ? -1 : NEXT(openat64)(dir, path, flags, mode);
}

int renameat2(int from, const char* old, int to, const char* name, unsigned flags) {
    if ((flags & RENAME_NOREPLACE) && refused("noreplace")) return errno = EINVAL, -1;
    return NEXT(renameat2)(from, old, to, name, flags);
}

int link(const char* old, const char* name) {
    if (refused("link")) return errno = EPERM, -1;
    return NEXT(link)(old, name);
}

int linkat(int from, const char* old, int to, const char* name, int flags) {
    if (refused("link")) return errno = EPERM, -1;
    if ((flags & AT_EMPTY_PATH) && refused("emptypath")) return errno = ENOENT, -1;
    if (underProc(old)) return errno = ENOENT, -1;
    return NEXT(linkat)(from, old, to, name, flags);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
    if (strncmp(path, "/proc/", 6) != 0 && refused("readlink")) return errno = EIO, -1;
    return NEXT(readlink)(path, buffer, size);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    if (refused("setxattr")) return errno = EOPNOTSUPP, -1;
    return NEXT(fsetxattr)(fd, name, value, size, flags);
}

ssize_t read(int fd, void* buffer, size_t size) {
    if (failing(fd)) return errno = EIO, -1;
    return NEXT(read)(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    if (failing(fd)) return errno = EIO, -1;
    return NEXT(pread)(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
    if (failing(fd)) return errno = EIO, -1;
    return NEXT(pread64)(fd, buffer, size, offset);
}
