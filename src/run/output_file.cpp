#include "run/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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

// A temporary file beside the target, created exclusively so that no other
// file is ever overwritten by it.
File createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& tempPath,
                           std::string& reason) {
    std::random_device seed;
    std::minstd_rand rng(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target;
        tempPath += ".tmp" + std::to_string(rng() % 1000000);
        errno = 0;
        if (std::FILE* f = createExclusive(tempPath.string())) return File(f);
        if (errno != EEXIST) break;
    }
    reason = errnoText("cannot be created");
    return nullptr;
}

}  // namespace

std::string writeFileReplacing(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) return "is a folder";

    std::string reason;
    fs::path tempPath;
    File file = createTemporaryBeside(target, tempPath, reason);
    if (!file) return reason;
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
        fs::rename(tempPath, target, ec);
        if (!ec) return {};
        reason = ec.message();
    }
    fs::remove(tempPath, ec);
    return reason;
}

}  // namespace quillorn
