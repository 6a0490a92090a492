#include "run/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace quillorn {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string errnoText(const char* fallback) {
    return errno != 0 ? std::strerror(errno) : fallback;
}

// Opens a new file for writing in byte mode; fails with EEXIST when path
// exists already.
std::FILE* createExclusive(const std::string& path) {
#ifdef _WIN32
    // The C library that comes with Windows knows no "x" mode.
    const int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = _fdopen(fd, "wb");
    if (f == nullptr) {
        const int error = errno;
        _close(fd);
        errno = error;
    }
    return f;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

long processId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

// A temporary file beside the target, created exclusively so that no other
// file is ever overwritten by it.
File createTemporaryBeside(const std::string& target, TempNameCounter& names, std::string& tempPath,
                           std::string& reason) {
    if (names.processId == 0) names.processId = processId();
    const std::string stem = target + ".tmp" + std::to_string(names.processId) + "-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = stem + std::to_string(names.next++);
        errno = 0;
        if (std::FILE* f = createExclusive(tempPath)) return File(f);
        if (errno != EEXIST) break;
    }
    reason = errnoText("cannot be created");
    return nullptr;
}

// Whatever failed, a target that is a folder is told as such. Asked only
// after a failure, so that a write that works costs no look at the target.
std::string failure(const std::string& path, std::string reason) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "is a folder";
    return reason;
}

}  // namespace

std::string writeFileReplacing(const std::string& path, std::string_view bytes) {
    TempNameCounter names;
    return writeFileReplacing(path, bytes, names);
}

std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               TempNameCounter& names) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string reason;
    std::string tempPath;
    File file = createTemporaryBeside(path, names, tempPath, reason);
    if (!file) return failure(path, std::move(reason));
    // Unbuffered: the whole file goes out in a single write.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fflush(file.get()) == 0 && ok;
    if (!ok) reason = errnoText("write failed");
    errno = 0;
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        reason = errnoText("write failed");
    }
    if (ok) {
#ifdef _WIN32
        // The C library's rename will not replace a file there.
        fs::rename(fs::path(tempPath), fs::path(path), ec);
        if (!ec) return {};
        reason = ec.message();
#else
        errno = 0;
        if (std::rename(tempPath.c_str(), path.c_str()) == 0) return {};
        reason = errnoText("cannot be renamed");
#endif
    }
    fs::remove(fs::path(tempPath), ec);
    return failure(path, std::move(reason));
}

}  // namespace quillorn
