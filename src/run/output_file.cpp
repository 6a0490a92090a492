// The writer's parts that every platform shares; the rest, and every call
// that differs between them, is in output_file_posix.cpp and
// output_file_win32.cpp.
#include "run/output_file.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>

#include "input/errno_text.h"
#include "run/output_file_parts.h"

namespace quillorn {
namespace writer {

Failure failure(const std::string& path, std::string reason) {
    return {Failure::Kind::Write, path, std::move(reason), std::nullopt};
}

Failure systemFailure(const std::string& path, const char* fallback) {
    return failure(path, errnoText(errno, fallback));
}

std::string randomName() {
    std::random_device random;
    char name[32];
    // The name takes 26 characters, 10 of prefix and twice 8 hex digits, so it fits in 32 with its
    // end.
    std::snprintf(name, sizeof name, ".quillorn-%08x%08x", random(), random());
    return name;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::ptrdiff_t done = writeSome(fd, bytes);
        if (done <= 0) {
            // A write that takes nothing sets no error of its own, so EIO gives the caller a
            // reason to report.
            if (done == 0) errno = EIO;
            return false;
        }
        // After a short write the rest follows: of 10 bytes with 4 taken, the next turn writes 6.
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

Result<Written> writeDirectly(const std::string& path, std::string_view bytes) {
    errno = 0;
    Descriptor file(openForWriting(path));
    if (file.get() < 0) return systemFailure(path, "cannot be opened");
    errno = 0;
    // Some file systems report a write's error only at close, so its result counts too. After a
    // failed writeAll this close is skipped, and errno stays the write's.
    if (!writeAll(file.get(), bytes) || !file.close()) return systemFailure(path, "write failed");
    return Written{};
}

}  // namespace writer

Result<Written> writeFile(const std::string& path, std::string_view bytes) {
    OutputFolders folders;
    return writeFile(path, bytes, folders);
}

}  // namespace quillorn
