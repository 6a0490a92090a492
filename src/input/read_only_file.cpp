#include "input/read_only_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <filesystem>
#include <system_error>

#include "input/file_system_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillorn {
namespace {

std::string errnoText(const char* fallback) {
    return errno != 0 ? std::strerror(errno) : fallback;
}

// Looks before opening: a folder, a FIFO or a device is refused without ever
// being opened, since opening one could block or have effects of its own.
bool isRegularFile(const std::string& path, std::string& reason) {
#ifdef _WIN32
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(fileSystemPath(path), ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    const bool folder = fs::is_directory(status);
    const bool regular = fs::is_regular_file(status);
#else
    struct stat st {};
    errno = 0;
    if (::stat(path.c_str(), &st) != 0) {
        reason = errnoText("cannot be looked at");
        return false;
    }
    const bool folder = S_ISDIR(st.st_mode);
    const bool regular = S_ISREG(st.st_mode);
#endif
    if (folder) {
        reason = "is a folder, not a save state";
        return false;
    }
    if (!regular) {
        reason = "is not a regular file";
        return false;
    }
    return true;
}

}  // namespace

#ifdef _WIN32

// Windows has no FIFOs in the file system; the standard library will do.
bool ReadOnlyFile::open(const std::string& path, std::string& reason) {
    close();
    if (!isRegularFile(path, reason)) return false;
    const std::filesystem::path native = fileSystemPath(path);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(native, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    file_.pubsetbuf(nullptr, 0);  // reads go straight into the caller's buffer
    errno = 0;
    if (!file_.open(native, std::ios::in | std::ios::binary)) {
        reason = errnoText("cannot be opened");
        return false;
    }
    size_ = static_cast<std::int64_t>(size);
    return true;
}

void ReadOnlyFile::close() {
    if (file_.is_open()) file_.close();
    size_ = 0;
}

bool ReadOnlyFile::isOpen() const {
    return file_.is_open();
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) {
    if (file_.pubseekpos(offset, std::ios::in) != std::streampos(offset)) return 0;
    const std::streamsize got =
        file_.sgetn(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

#else

bool ReadOnlyFile::open(const std::string& path, std::string& reason) {
    close();
    if (!isRegularFile(path, reason)) return false;
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // it makes no difference to reading a regular file.
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoText("cannot be opened");
        return false;
    }
    struct stat st {};
    errno = 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = errno != 0 ? std::strerror(errno)
                 : S_ISDIR(st.st_mode) ? "is a folder, not a save state"
                                       : "is not a regular file";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::int64_t>(st.st_size);
    return true;
}

void ReadOnlyFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool ReadOnlyFile::isOpen() const {
    return fd_ >= 0;
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

#endif

}  // namespace quillorn
