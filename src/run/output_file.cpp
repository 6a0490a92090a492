#include "run/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>

#include "input/file_system_path.h"
#include "run/temp_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace quillorn {
namespace {

std::string errnoText(const char* fallback) {
    return errno != 0 ? std::strerror(errno) : fallback;
}

const char* const folderRefusal = "is a folder";
const char* const hardLinkRefusal =
    "has other hard links, which would keep the old data if it were replaced; remove them or "
    "choose another name";
const char* const folderNotWritable =
    "Permission denied (its folder takes no new file, and the file is only ever replaced whole)";

// The folder part of path, with its separator ("a/b" gives "a/", "b" gives ""),
// so that folder + name is a path again.
std::string folderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\:");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file open for writing in byte mode, closed at the end of its scope.
// Plain descriptors: one write and no stream buffer for each output file.
class OpenFile {
  public:
    OpenFile() = default;
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // All of bytes, or false with errno set. An interrupted write is a failed
    // one: the only signals that interrupt are those a front-end catches to
    // stop, and it then wants the write to end, not to go on.
    bool write(std::string_view bytes) {
        while (!bytes.empty()) {
#ifdef _WIN32
            const int chunk = bytes.size() > 1u << 30 ? 1 << 30 : static_cast<int>(bytes.size());
            const int done = _write(fd_, bytes.data(), static_cast<unsigned>(chunk));
#else
            const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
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

#ifndef _WIN32
// Holds back the signals that ask a program to end, for as long as it lives,
// and lets them through afterwards (a pending one then takes effect at once).
class EndSignalsHeld {
  public:
    EndSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};
#else
struct EndSignalsHeld {};  // Windows has no such signals to hold
#endif

// A temporary file beside a target: created exclusively (so that no other
// file is ever overwritten by it) and removed again unless it was renamed.
class TempFile {
  public:
    // Makes the file in folder; mode is that of a new file before the umask.
    TempFile(const std::string& folder, int mode, FolderClaims& claims) {
        if (std::find(claims.folders.begin(), claims.folders.end(), folder) ==
            claims.folders.end()) {
            claims.locks.push_back(claimFolder(folder));
            claims.folders.push_back(folder);
        }
        errno = 0;
        NewTempFile made = createTempFile(folder, mode);
        if (made.fd < 0) {
            error_ = errno;
            reason_ = errnoText("cannot be created");
            return;
        }
        file_ = std::make_unique<OpenFile>(made.fd);
        path_ = std::move(made.path);
    }
    ~TempFile() {
        file_.reset();
        if (!path_.empty()) std::remove(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& creationFailure() const { return reason_; }
    int creationError() const { return error_; }
    OpenFile& file() { return *file_; }
    const std::string& path() const { return path_; }
    // Renamed over its target: nothing left to remove.
    void renamed() { path_.clear(); }

  private:
    std::string path_;
    std::unique_ptr<OpenFile> file_;
    std::string reason_;
    int error_ = 0;
};

enum class Placed { Done, Failed, TargetAppeared };

struct Outcome {
    Placed placed = Placed::Done;
    std::string reason;
};

Outcome failed(std::string reason) {
    return {Placed::Failed, std::move(reason)};
}

#ifndef _WIN32

// Gives the temporary file the target's name only if no file has taken it.
// TargetAppeared when one has; file systems without that kind of rename get
// a plain one (the target was looked at just before).
Outcome renameIntoFreeName(TempFile& temp, const std::string& target) {
#ifdef RENAME_NOREPLACE
    errno = 0;
    if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
        0) {
        temp.renamed();
        return {};
    }
    if (errno == EEXIST) return {Placed::TargetAppeared, {}};
    if (errno != EINVAL && errno != ENOSYS) return failed(errnoText("cannot be renamed"));
#endif
    errno = 0;
    if (std::rename(temp.path().c_str(), target.c_str()) != 0)
        return failed(errnoText("cannot be renamed"));
    temp.renamed();
    return {};
}

// Temporary file creation failed: told as the target's own failure.
std::string creationFailure(const TempFile& temp, bool replacing) {
    const int error = temp.creationError();
    if (replacing && (error == EACCES || error == EPERM)) return folderNotWritable;
    return temp.creationFailure();
}

// A file that does not exist yet: written whole under a temporary name, then
// given its own. No fsync: until the rename there is no file to lose.
Outcome writeNewFile(const std::string& target, std::string_view bytes, FolderClaims& claims) {
    const EndSignalsHeld held;
    TempFile temp(folderOf(target), 0666, claims);
    if (!temp.isOpen()) return failed(creationFailure(temp, false));
    errno = 0;
    if (!temp.file().write(bytes) || !temp.file().close()) return failed(errnoText("write failed"));
    return renameIntoFreeName(temp, target);
}

// A regular file that exists: its place is taken by a complete new file with
// its mode and, where the process may, its owner and group.
Outcome replaceFile(const std::string& target, const struct stat& old, std::string_view bytes,
                    FolderClaims& claims, const ReplaceCheck& mayReplace) {
    if (mayReplace) {
        std::string refusal = mayReplace(
            {static_cast<std::uint64_t>(old.st_dev), static_cast<std::uint64_t>(old.st_ino)});
        if (!refusal.empty()) return failed(std::move(refusal));
    }
    if (old.st_nlink > 1) return failed(hardLinkRefusal);
    // What open for writing would say: a mode that denies this user (root
    // passes), or a file system mounted read-only.
    errno = 0;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return failed(errnoText("Permission denied"));

    const EndSignalsHeld held;
    // Private until it has the old mode: the new content of a file that only
    // its owner may read is never readable by others on the way.
    TempFile temp(folderOf(target), 0600, claims);
    if (!temp.isOpen()) return failed(creationFailure(temp, true));
    OpenFile& file = temp.file();
    errno = 0;
    if (!file.write(bytes)) return failed(errnoText("write failed"));
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // The owner first: changing it clears the set-user-id bits that the
        // mode below gives back.
        if (::fchown(file.fd(), old.st_uid, old.st_gid) != 0)
            (void)::fchown(file.fd(), static_cast<uid_t>(-1), old.st_gid);
    }
    errno = 0;
    if (::fchmod(file.fd(), old.st_mode & 07777) != 0) return failed(errnoText("cannot be kept"));
    if (::fsync(file.fd()) != 0 || !file.close()) return failed(errnoText("write failed"));
    errno = 0;
    if (std::rename(temp.path().c_str(), target.c_str()) != 0)
        return failed(errnoText("cannot be renamed"));
    temp.renamed();
    return {};
}

// A FIFO, character device or the like: opened as it is and written into.
// Signals are not held: opening a FIFO waits for a reader, and an end asked
// for meanwhile must end the wait.
Outcome writeDirectly(const std::string& target, std::string_view bytes) {
    errno = 0;
    OpenFile file(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return failed(errnoText("cannot be opened"));
    errno = 0;
    if (!file.write(bytes) || !file.close()) return failed(errnoText("write failed"));
    return {};
}

// Where the chain of symbolic links that starts at path ends: the path of the
// first name that is not a link, whether or not it exists.
bool followLinks(std::string& path, std::string& reason) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;  // a link to a file still to be made
            reason = errnoText("cannot be read");
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
        if (size < 0 || static_cast<std::size_t>(size) >= target.size()) {
            reason = errnoText("File name too long");
            return false;
        }
        target.resize(static_cast<std::size_t>(size));
        path = target.starts_with('/') ? target : folderOf(path) + target;
    }
    reason = std::strerror(ELOOP);
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One decision on what path is, and the write that suits it.
Outcome writeOnce(const std::string& path, std::string_view bytes, FolderClaims& claims,
                  const ReplaceCheck& mayReplace) {
    struct stat st;
    errno = 0;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return failed(errnoText("cannot be read"));
        return writeNewFile(path, bytes, claims);
    }
    if (!S_ISLNK(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return failed(folderRefusal);
        if (!S_ISREG(st.st_mode)) return writeDirectly(path, bytes);
        return replaceFile(path, st, bytes, claims, mayReplace);
    }

    // A symbolic link: what it names decides, and that file is the one
    // replaced, beside itself. Links the kernel alone can follow, such as
    // /dev/stdout to a pipe, name no file: they are written through.
    errno = 0;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return failed(errnoText("cannot be read"));
    if (exists && S_ISDIR(st.st_mode)) return failed(folderRefusal);
    if (exists && !S_ISREG(st.st_mode)) return writeDirectly(path, bytes);
    std::string target = path;
    std::string reason;
    if (!followLinks(target, reason)) return failed(std::move(reason));
    if (!exists) return writeNewFile(target, bytes, claims);
    struct stat named;
    if (::lstat(target.c_str(), &named) != 0 || !sameFile(st, named))
        return failed("is a link to a file that cannot be reached by name");
    return replaceFile(target, named, bytes, claims, mayReplace);
}

#else  // _WIN32

// Windows: no links or special files to speak of, a read-only attribute for a
// mode, and a rename that refuses an existing name unless asked to replace it.
Outcome writeOnce(const std::string& path, std::string_view bytes, FolderClaims& claims,
                  const ReplaceCheck&) {
    struct _stat64 st;
    const bool exists = _stat64(path.c_str(), &st) == 0;
    if (exists && (st.st_mode & _S_IFDIR)) return failed(folderRefusal);
    if (exists && !(st.st_mode & _S_IFREG)) {
        OpenFile file(_open(path.c_str(), _O_WRONLY | _O_BINARY));
        if (!file.isOpen()) return failed(errnoText("cannot be opened"));
        errno = 0;
        if (!file.write(bytes) || !file.close()) return failed(errnoText("write failed"));
        return {};
    }
    if (exists && !(st.st_mode & _S_IWRITE)) return failed(std::strerror(EACCES));
    TempFile temp(folderOf(path), 0, claims);
    if (!temp.isOpen()) return failed(temp.creationFailure());
    errno = 0;
    if (!temp.file().write(bytes)) return failed(errnoText("write failed"));
    if (exists && _commit(temp.file().fd()) != 0) return failed(errnoText("write failed"));
    if (!temp.file().close()) return failed(errnoText("write failed"));
    if (!exists) {
        if (std::rename(temp.path().c_str(), path.c_str()) == 0) {
            temp.renamed();
            return {};
        }
        if (errno == EEXIST || errno == EACCES) return {Placed::TargetAppeared, {}};
        return failed(errnoText("cannot be renamed"));
    }
    // The C library's rename will not replace a file there.
    std::error_code ec;
    std::filesystem::rename(fileSystemPath(temp.path()), fileSystemPath(path), ec);
    if (ec) return failed(ec.message());
    temp.renamed();
    return {};
}

#endif

}  // namespace

FolderClaims::~FolderClaims() {
    for (const int lock : locks) closeClaim(lock);
}

std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               FolderClaims& claims) {
    return writeFileReplacing(path, bytes, claims, ReplaceCheck());
}

std::string writeFileReplacing(const std::string& path, std::string_view bytes,
                               FolderClaims& claims, const ReplaceCheck& mayReplace) {
    // A file that appears between the look at the target and the rename is
    // looked at again, so that it is never replaced unseen.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Outcome outcome = writeOnce(path, bytes, claims, mayReplace);
        if (outcome.placed != Placed::TargetAppeared) return std::move(outcome.reason);
    }
    return "keeps being created by another program";
}

}  // namespace quillorn
