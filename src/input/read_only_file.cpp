/*
 * Opens a regular file, notes its size and path, and serves reads at a given offset, with a
 * standard file buffer on Windows and a plain descriptor elsewhere. Both variants refuse what is
 * not a regular file before any byte is read, and report trouble as a Failure that carries the
 * path. readWhole builds on readAt, and readSmallText on open and readWhole, so neither needs
 * platform code. Each object owns its open file, and a move hands that over.
 */
#include "input/read_only_file.h"

#include <cerrno>
#include <utility>

#include "input/errno_text.h"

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

Failure openFailure(const std::string& path, std::string reason) {
    return {Failure::Kind::Open, path, std::move(reason), std::nullopt};
}

Failure readFailure(const std::string& path, int error) {
    return {Failure::Kind::Read, path, "cannot be read: " + errnoText(error, "read failed"),
            std::nullopt};
}

const char* notRegularReason(bool folder) {
    return folder ? "is a folder, not a save state" : "is not a regular file";
}

}  // namespace

#ifdef _WIN32

// Windows has no FIFOs in the file system; the standard library will do.
Result<ReadOnlyFile> ReadOnlyFile::open(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path native = fileSystemPath(path);
    std::error_code ec;
    const fs::file_status status = fs::status(native, ec);
    if (ec) return openFailure(path, ec.message());
    if (!fs::is_regular_file(status))
        return openFailure(path, notRegularReason(fs::is_directory(status)));
    const std::uintmax_t size = fs::file_size(native, ec);
    if (ec) return openFailure(path, ec.message());
    ReadOnlyFile file;
    file.file_.pubsetbuf(nullptr, 0);  // reads go straight into the caller's buffer
    // Cleared first because the library's open reports failure only by its return value, and an
    // older error left in errno would otherwise be named as the cause.
    errno = 0;
    if (!file.file_.open(native, std::ios::in | std::ios::binary))
        return openFailure(path, errnoText(errno, "cannot be opened"));
    file.size_ = static_cast<std::int64_t>(size);
    file.path_ = path;
    return file;
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : file_(std::move(other.file_)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    file_ = std::move(other.file_);
    size_ = std::exchange(other.size_, 0);
    path_ = std::move(other.path_);
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() = default;

Result<std::size_t> ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) {
    // Offsets at or past the size as opened yield no bytes, without a seek.
    if (offset >= size_) return std::size_t{0};
    errno = 0;
    // A failed seek may leave errno at 0, so EIO stands in to give the failure a cause.
    if (file_.pubseekpos(offset, std::ios::in) != std::streampos(offset))
        return readFailure(path_, errno != 0 ? errno : EIO);
    const std::streamsize got =
        file_.sgetn(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return got > 0 ? static_cast<std::size_t>(got) : std::size_t{0};
}

#else

Result<ReadOnlyFile> ReadOnlyFile::open(const std::string& path) {
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // it makes no difference to reading a regular file. One look, at the file
    // opened: what is not a regular file is refused before any read.
    struct stat st {};
    // Made before the open so that each early return below closes the descriptor through the
    // destructor.
    ReadOnlyFile file;
    file.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd_ < 0) return openFailure(path, errnoText(errno, "cannot be opened"));
    if (::fstat(file.fd_, &st) != 0) return openFailure(path, errnoText(errno, "cannot be opened"));
    if (!S_ISREG(st.st_mode)) return openFailure(path, notRegularReason(S_ISDIR(st.st_mode)));
    file.size_ = static_cast<std::int64_t>(st.st_size);
    file.path_ = path;
    return file;
}

// The source is left with -1, which its destructor skips; otherwise the descriptor would be closed
// twice. 0 is a valid descriptor, hence the tests for >= 0.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
        path_ = std::move(other.path_);
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t> ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    // One pread may give less than asked: if 10 bytes are wanted at 100 and 6 come, the next call
    // asks for 4 at 106.
    while (done < out.size()) {
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        // A signal interrupted the call before any data came; the same stretch is asked for again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return readFailure(path_, errno);
        // End of the file; going on would loop forever, as done no longer grows.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

#endif

Result<std::vector<std::uint8_t>> ReadOnlyFile::readWhole() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
    const Result<std::size_t> got = readAt(0, bytes);
    if (!got) return got.failure();
    // Drops the zero-filled tail: opened at 100 bytes but read as 60, the result holds 60. Growth
    // since the open is not seen.
    bytes.resize(*got);
    return bytes;
}

Result<std::string> readSmallText(const std::string& path, std::int64_t largest,
                                  std::string_view tooLarge) {
    Result<ReadOnlyFile> file = ReadOnlyFile::open(path);
    if (!file) return file.failure();
    // Tested before readWhole, which allocates the full size; a file of exactly largest bytes is
    // accepted.
    if (file->size() > largest)
        return Failure{Failure::Kind::TooLarge, path, std::string(tooLarge), {}};
    const Result<std::vector<std::uint8_t>> bytes = file->readWhole();
    if (!bytes) return bytes.failure();
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace quillorn
