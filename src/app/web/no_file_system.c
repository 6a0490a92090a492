/* The page has no file system, and its module imports nothing of the C
 * library's (its one import is its Adler-32 check, adler32_choice.c). The C
 * library's system interface (WASI) is met here instead of by imports: every
 * call that a path input of the core could reach fails as unsupported, and
 * none is ever made, since the page hands the core bytes only. These are the
 * names under which Debian's wasi-libc imports those calls; the page's test
 * checks that the module imports nothing else. */
#include <stdint.h>

#include <wasi/api.h>

#define QUILLORN_NO_CALL(name, ...) int32_t __imported_wasi_snapshot_preview1_##name(__VA_ARGS__)

QUILLORN_NO_CALL(fd_close, int32_t fd) {
    (void)fd;
    return __WASI_ERRNO_NOSYS;
}

QUILLORN_NO_CALL(fd_fdstat_get, int32_t fd, int32_t stat) {
    (void)fd, (void)stat;
    return __WASI_ERRNO_NOSYS;
}

QUILLORN_NO_CALL(fd_filestat_get, int32_t fd, int32_t stat) {
    (void)fd, (void)stat;
    return __WASI_ERRNO_NOSYS;
}

QUILLORN_NO_CALL(fd_pread, int32_t fd, int32_t iovs, int32_t count, int64_t offset, int32_t read) {
    (void)fd, (void)iovs, (void)count, (void)offset, (void)read;
    return __WASI_ERRNO_NOSYS;
}

/* No folder was opened for the module: the C library's look for its folders
 * ends at the first descriptor. */
QUILLORN_NO_CALL(fd_prestat_get, int32_t fd, int32_t stat) {
    (void)fd, (void)stat;
    return __WASI_ERRNO_BADF;
}

QUILLORN_NO_CALL(fd_prestat_dir_name, int32_t fd, int32_t path, int32_t size) {
    (void)fd, (void)path, (void)size;
    return __WASI_ERRNO_BADF;
}

QUILLORN_NO_CALL(path_filestat_get, int32_t fd, int32_t flags, int32_t path, int32_t size,
                 int32_t stat) {
    (void)fd, (void)flags, (void)path, (void)size, (void)stat;
    return __WASI_ERRNO_NOSYS;
}

QUILLORN_NO_CALL(path_open, int32_t fd, int32_t lookup, int32_t path, int32_t size, int32_t open,
                 int64_t base, int64_t inheriting, int32_t flags, int32_t opened) {
    (void)fd, (void)lookup, (void)path, (void)size, (void)open, (void)base, (void)inheriting,
        (void)flags, (void)opened;
    return __WASI_ERRNO_NOSYS;
}

/* The C++ streams (which the league file's TOML reader reads numbers with)
 * bring the standard output and the environment: there is none of either. */
QUILLORN_NO_CALL(fd_seek, int32_t fd, int64_t offset, int32_t whence, int32_t position) {
    (void)fd, (void)offset, (void)whence, (void)position;
    return __WASI_ERRNO_NOSYS;
}

QUILLORN_NO_CALL(fd_write, int32_t fd, int32_t iovs, int32_t count, int32_t written) {
    (void)fd, (void)iovs, (void)count, (void)written;
    return __WASI_ERRNO_NOSYS;
}

QUILLORN_NO_CALL(environ_sizes_get, int32_t count, int32_t size) {
    *(__wasi_size_t*)(uintptr_t)count = 0;
    *(__wasi_size_t*)(uintptr_t)size = 0;
    return __WASI_ERRNO_SUCCESS;
}

QUILLORN_NO_CALL(environ_get, int32_t environ, int32_t buffer) {
    (void)environ, (void)buffer;
    return __WASI_ERRNO_SUCCESS;
}

/* exit() and abort(): the module stops where it is (the page then tells that
 * it cannot go on). */
_Noreturn void __imported_wasi_snapshot_preview1_proc_exit(int32_t code) {
    (void)code;
    __builtin_trap();
}
