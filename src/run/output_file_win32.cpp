// The writer on Windows: no links or special files to speak of, a read-only
// attribute for a mode, no inode to tell files apart, and a rename that
// refuses an existing name unless asked to replace it. Every file is made
// under a random name beside its target.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "input/file_system_path.h"
#include "run/output_file.h"
#include "run/output_file_parts.h"

namespace quillorn {

struct OutputFolders::State {};

OutputFolders::OutputFolders() : state_(std::make_unique<State>()) {}
OutputFolders::~OutputFolders() = default;
OutputFolders::OutputFolders(OutputFolders&&) noexcept = default;
OutputFolders& OutputFolders::operator=(OutputFolders&&) noexcept = default;

namespace writer {

std::ptrdiff_t writeSome(int fd, std::string_view bytes) {
    // _write takes an unsigned count, and at most INT_MAX bytes at once.
    const unsigned chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<unsigned>(bytes.size());
    return _write(fd, bytes.data(), chunk);
}

int openForWriting(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_BINARY);
}

}  // namespace writer

using namespace writer;

Result<Written> writeFile(const std::string& path, std::string_view bytes, OutputFolders&,
                          const Existing& existing) {
    struct _stat64 st;
    const bool exists = _stat64(path.c_str(), &st) == 0;
    if (exists && !existing.replace) return failure(path, std::string(existsRefusal));
    if (exists && (st.st_mode & _S_IFDIR)) return failure(path, folderRefusal);
    if (exists && !(st.st_mode & _S_IFREG)) return writeDirectly(path, bytes);
    if (exists && !(st.st_mode & _S_IWRITE)) return failure(path, std::strerror(EACCES));
    Descriptor file;
    errno = 0;
    const std::string folder = folderOf(path);
    const std::optional<std::string> temp = underRandomName([&](const std::string& name) {
        file.reset(_open((folder + name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                         _S_IREAD | _S_IWRITE));
        return file.get() >= 0;
    });
    if (!temp) return systemFailure(path, "cannot be created");
    const std::string tempPath = folder + *temp;
    const auto place = [&]() -> Status {
        errno = 0;
        if (!writeAll(file.get(), bytes) || (exists && _commit(file.get()) != 0) || !file.close())
            return systemFailure(path, "write failed");
        if (!exists) {
            if (std::rename(tempPath.c_str(), path.c_str()) == 0) return {};
            return errno == EEXIST || errno == EACCES ? failure(path, appearedRefusal)
                                                      : systemFailure(path, "cannot be renamed");
        }
        std::error_code ec;  // the C library's rename will not replace a file
        std::filesystem::rename(fileSystemPath(tempPath), fileSystemPath(path), ec);
        return ec ? failure(path, ec.message()) : Status();
    };
    if (Status placed = place(); !placed) {
        file.close();
        std::remove(tempPath.c_str());
        return placed.failure();
    }
    return Written{};
}

// Windows makes no unnamed files: a tree's files are written by writeFile
// alone, one at a time.
struct NewFolder::State {};

NewFolder::NewFolder(std::shared_ptr<const State> state) : state_(std::move(state)) {}

std::optional<NewFolder> NewFolder::make(const std::string&) {
    return std::nullopt;
}

std::optional<NewFolder> NewFolder::makeFolder(const std::string&) const {
    return std::nullopt;
}

Result<std::optional<Written>> NewFolder::create(const std::string&, std::string_view,
                                                 const std::string&) const {
    return std::optional<Written>();
}

Status stillTheFileSeen(const std::string&, const FileIdentity&) {
    return {};
}

}  // namespace quillorn
