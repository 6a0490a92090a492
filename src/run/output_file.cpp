#include "run/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "input/file_system_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillorn {
namespace {

std::string errnoText(const char* fallback) {
    return errno != 0 ? std::strerror(errno) : fallback;
}

// A new file open for writing in byte mode, closed at the end of its scope.
// Plain descriptors: one write and no stream buffer for each output file.
class NewFile {
  public:
    // Creates path exclusively; fails with EEXIST when it exists already.
    explicit NewFile(const std::string& path) {
#ifdef _WIN32
        // The C library that comes with Windows knows no "x" mode for fopen.
        fd_ = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
    }
    ~NewFile() {
        close();
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool isOpen() const {
        return fd_ >= 0;
    }

    // All of bytes, or false with errno set.
    bool write(std::string_view bytes) {
        while (!bytes.empty()) {
#ifdef _WIN32
            const int chunk = bytes.size() > 1u << 30 ? 1 << 30 : static_cast<int>(bytes.size());
            const int done = _write(fd_, bytes.data(), static_cast<unsigned>(chunk));
#else
            const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
            if (done < 0 && errno == EINTR) continue;
#endif
            if (done <= 0) {
                if (done == 0) errno = EIO;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(done));
        }
        return true;
    }

    // False with errno set when the system reports a late write error.
    bool close() {
        if (fd_ < 0) return true;
#ifdef _WIN32
        const int result = _close(fd_);
#else
        const int result = ::close(fd_);
#endif
        fd_ = -1;
        return result == 0;
    }

  private:
    int fd_ = -1;
};

long processId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

// Whatever failed, a target that is a folder is told as such. Asked only
// after a failure, so that a write that works costs no look at the target.
std::string failure(const std::string& path, std::string reason) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileSystemPath(path), ec)) return "is a folder";
    return reason;
}

}  // namespace

std::string writeFileReplacing(const std::string& path, std::string_view bytes) {
    TempNameCounter names;
    return writeFileReplacing(path, bytes, names);
}

std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               TempNameCounter& names) {
    // A temporary file beside the target, created exclusively so that no
    // other file is ever overwritten by it.
    if (names.processId == 0) names.processId = processId();
    std::string tempPath = path + ".tmp" + std::to_string(names.processId) + "-";
    const std::size_t stemSize = tempPath.size();
    std::string reason;
    for (int attempt = 0;; ++attempt) {
        tempPath.resize(stemSize);
        tempPath += std::to_string(names.next++);
        errno = 0;
        NewFile file(tempPath);
        if (!file.isOpen()) {
            if (errno == EEXIST && attempt < 16) continue;
            return failure(path, errnoText("cannot be created"));
        }
        errno = 0;
        if (!file.write(bytes)) {
            reason = errnoText("write failed");
        } else if (errno = 0; !file.close()) {
            reason = errnoText("write failed");
        }
        break;
    }
    if (reason.empty()) {
#ifdef _WIN32
        // The C library's rename will not replace a file there.
        std::error_code ec;
        std::filesystem::rename(fileSystemPath(tempPath), fileSystemPath(path), ec);
        if (!ec) return {};
        reason = ec.message();
#else
        errno = 0;
        if (std::rename(tempPath.c_str(), path.c_str()) == 0) return {};
        reason = errnoText("cannot be renamed");
#endif
    }
    std::remove(tempPath.c_str());
    return failure(path, std::move(reason));
}

}  // namespace quillorn
