#include "run/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>

#include <filesystem>
#include <system_error>

#include "input/file_system_path.h"
#else
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <initializer_list>
#endif

namespace quillorn {
namespace {

const char* const folderRefusal = "is a folder";
const char* const appearedRefusal =
    "was created by another program while this one was written, and is left as it is";
const char* const hardLinkRefusal =
    "has other hard links, which would keep the old data if it were replaced; remove them or "
    "choose another name";
const char* const folderNotWritable =
    "Permission denied (its folder takes no new file, and the file is only ever replaced whole)";

Failure failure(const std::string& path, std::string reason) {
    return {Failure::Kind::Write, path, std::move(reason), std::nullopt};
}

// The reason of the call that just failed, as the system tells it.
Failure systemFailure(const std::string& path, const char* fallback) {
    return failure(path, errno != 0 ? std::strerror(errno) : fallback);
}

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

// A name that no other program picks: for a temporary file beside a target.
std::string randomName() {
    std::random_device random;
    char name[32];
    std::snprintf(name, sizeof name, ".quillorn-%08x%08x", random(), random());
    return name;
}

int closeDescriptor(int fd) {
#ifdef _WIN32
    return _close(fd);
#else
    return ::close(fd);
#endif
}

// A plain descriptor, closed at the end of its scope unless closed before.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    // False with errno set when the system reports a late write error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || closeDescriptor(fd) == 0;
    }

  private:
    int fd_;
};

// All of bytes, or false with errno set. An interrupted write is a failed
// one: the only signals that interrupt are those a front-end catches to stop.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
#ifdef _WIN32
        const int chunk = bytes.size() > 1u << 30 ? 1 << 30 : static_cast<int>(bytes.size());
        const int done = _write(fd, bytes.data(), static_cast<unsigned>(chunk));
#else
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
#endif
        if (done <= 0) {
            if (done == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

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

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Gives the unnamed file open as fd the name to, unless a file has it.
bool linkUnnamed(int fd, const std::string& to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    const int error = errno;
    if (error != ENOENT) return false;
    // No /proc: the descriptor itself, for a process that may.
    if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return true;
    errno = error;
    return false;
}

// The file that becomes a target: made unnamed in its folder where the file
// system can, so that nothing of it outlives the process until it takes the
// target's name; else made under a random name, exclusively, and removed
// unless it took the target's name. Only a file this writer made is ever
// removed or renamed.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile() { removeTemporaryName(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // In the folder of target; mode is that of a new file before the umask.
    bool create(const std::string& target, mode_t mode) {
        folder_ = folderOf(target);
        fd_.reset(::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                         mode));
        if (fd_.get() < 0) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
            held_.emplace();
            for (int attempt = 0; attempt < 8 && fd_.get() < 0; ++attempt) {
                const std::string name = folder_ + randomName();
                fd_.reset(::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
                if (fd_.get() >= 0)
                    named_ = name;
                else if (errno != EEXIST)
                    return false;
            }
        }
        struct stat st;
        if (fd_.get() < 0 || ::fstat(fd_.get(), &st) != 0) return false;
        identity_ = identityOf(st);
        return true;
    }

    int fd() const { return fd_.get(); }

    // Takes the name target, which no file may have taken meanwhile.
    Status nameNew(const std::string& target, const std::string& path) {
        if (!named_) {
            errno = 0;
            if (!linkUnnamed(fd_.get(), target)) return placeFailure(path);
            if (!fd_.close()) {
                const Failure failed = systemFailure(path, "write failed");
                removeIfOurs(target);
                return failed;
            }
            return {};
        }
        errno = 0;
        if (!fd_.close()) return systemFailure(path, "write failed");
        // A hard link refuses an existing name; a file system without them
        // may still have a rename that does.
        if (::link(named_->c_str(), target.c_str()) == 0) return {};
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return placeFailure(path);
        if (::renameat2(AT_FDCWD, named_->c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
            return placeFailure(path);
        named_.reset();
        return {};
    }

    // Takes the place of target, once more found to be the file seen.
    Status replace(const std::string& target, const FileIdentity& seen, const std::string& path) {
        if (!named_) {
            held_.emplace();
            for (int attempt = 0; attempt < 8 && !named_; ++attempt) {
                const std::string name = folder_ + randomName();
                errno = 0;
                if (linkUnnamed(fd_.get(), name))
                    named_ = name;
                else if (errno != EEXIST)
                    return systemFailure(path, "cannot be named");
            }
            if (!named_) return failure(path, std::strerror(EEXIST));
        }
        errno = 0;
        if (!fd_.close()) return systemFailure(path, "write failed");
        if (Status same = stillTheFileSeen(target, seen); !same) return same;
        errno = 0;
        if (std::rename(named_->c_str(), target.c_str()) != 0)
            return systemFailure(path, "cannot be renamed");
        named_.reset();
        return {};
    }

  private:
    Failure placeFailure(const std::string& path) const {
        return errno == EEXIST ? failure(path, appearedRefusal)
                               : systemFailure(path, "cannot be named");
    }

    void removeIfOurs(const std::string& name) const {
        struct stat st;
        if (::lstat(name.c_str(), &st) == 0 && identityOf(st) == identity_) ::unlink(name.c_str());
    }

    void removeTemporaryName() {
        if (named_) removeIfOurs(*named_);
    }

    std::string folder_;
    Descriptor fd_;
    FileIdentity identity_;
    std::optional<EndSignalsHeld> held_;  // while it has, or may get, a name of its own
    std::optional<std::string> named_;    // that name
};

Status writeNew(const std::string& target, std::string_view bytes, const std::string& path) {
    NewFile file;
    errno = 0;
    if (!file.create(target, 0666)) return systemFailure(path, "cannot be created");
    errno = 0;
    if (!writeAll(file.fd(), bytes)) return systemFailure(path, "write failed");
    return file.nameNew(target, path);
}

Status replaceFile(const std::string& target, const struct stat& old, std::string_view bytes,
                   std::span<const FileIdentity> keep, const std::string& path) {
    const FileIdentity seen = identityOf(old);
    if (std::binary_search(keep.begin(), keep.end(), seen))
        return failure(path, std::string(keptFileRefusal));
    if (old.st_nlink > 1) return failure(path, hardLinkRefusal);
    // What open for writing would say: a mode that denies this user (root
    // passes), or a file system mounted read-only.
    errno = 0;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return systemFailure(path, "Permission denied");

    // Private until it has the old mode: the new content of a file that only
    // its owner may read is never readable by others on the way.
    NewFile file;
    errno = 0;
    if (!file.create(target, 0600)) {
        if (errno == EACCES || errno == EPERM) return failure(path, folderNotWritable);
        return systemFailure(path, "cannot be created");
    }
    const int fd = file.fd();
    errno = 0;
    if (!writeAll(fd, bytes)) return systemFailure(path, "write failed");
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // The owner first: changing it clears the set-user-id bits that the
        // mode below gives back.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    errno = 0;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return systemFailure(path, "cannot be kept");
    if (::fsync(fd) != 0) return systemFailure(path, "write failed");
    return file.replace(target, seen, path);
}

// A FIFO, character device or the like: opened as it is and written into.
// Signals are not held: opening a FIFO waits for a reader, and an end asked
// for meanwhile must end the wait.
Status writeDirectly(const std::string& path, std::string_view bytes) {
    errno = 0;
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return systemFailure(path, "cannot be opened");
    errno = 0;
    if (!writeAll(file.get(), bytes) || !file.close()) return systemFailure(path, "write failed");
    return {};
}

// Where the chain of symbolic links that starts at path ends: the path of the
// first name that is not a link, whether or not it exists.
Status followLinks(std::string& target, const std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        errno = 0;
        if (::lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? Status() : systemFailure(path, "cannot be read");
        if (!S_ISLNK(st.st_mode)) return {};
        std::string to(PATH_MAX, '\0');
        const ssize_t size = ::readlink(target.c_str(), to.data(), to.size());
        if (size < 0 || static_cast<std::size_t>(size) >= to.size())
            return failure(path, std::strerror(ENAMETOOLONG));
        to.resize(static_cast<std::size_t>(size));
        target = to.starts_with('/') ? to : folderOf(target) + to;
    }
    return failure(path, std::strerror(ELOOP));
}

}  // namespace

Status stillTheFileSeen(const std::string& path, const FileIdentity& seen) {
    struct stat st;
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        identityOf(st) != seen)
        return failure(path,
                       "was replaced by another file while it was written, and is left "
                       "as it is");
    return {};
}

Status writeFile(const std::string& path, std::string_view bytes,
                 std::span<const FileIdentity> keep) {
    struct stat st;
    errno = 0;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return systemFailure(path, "cannot be read");
        return writeNew(path, bytes, path);
    }
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        // What the link names decides. Links the kernel alone can follow,
        // such as /dev/stdout to a pipe, name no file: they are written
        // through, as what they lead to is no regular file.
        errno = 0;
        const bool exists = ::stat(path.c_str(), &st) == 0;
        if (!exists && errno != ENOENT) return systemFailure(path, "cannot be read");
        if (!exists || S_ISREG(st.st_mode)) {
            if (Status followed = followLinks(target, path); !followed) return followed;
        }
        if (!exists) return writeNew(target, bytes, path);
        struct stat named;
        if (S_ISREG(st.st_mode) &&
            (::lstat(target.c_str(), &named) != 0 || identityOf(named) != identityOf(st)))
            return failure(path, "is a link to a file that cannot be reached by name");
    }
    if (S_ISDIR(st.st_mode)) return failure(path, folderRefusal);
    if (!S_ISREG(st.st_mode)) return writeDirectly(path, bytes);
    return replaceFile(target, st, bytes, keep, path);
}

#else  // _WIN32

// Windows: no links or special files to speak of, a read-only attribute for a
// mode, and a rename that refuses an existing name unless asked to replace it.
// The temporary file is removed, unless it took the target's name, when the
// write ends.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        for (int attempt = 0; attempt < 8 && fd_.get() < 0; ++attempt) {
            path_ = folderOf(target) + randomName();
            fd_.reset(_open(path_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                            _S_IREAD | _S_IWRITE));
            if (fd_.get() < 0 && errno != EEXIST) break;
        }
        if (fd_.get() < 0) path_.clear();
    }
    ~TemporaryFile() {
        fd_.close();
        if (!path_.empty()) std::remove(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    Descriptor& file() { return fd_; }
    const std::string& path() const { return path_; }
    void placed() { path_.clear(); }

  private:
    Descriptor fd_;
    std::string path_;
};

}  // namespace

Status writeFile(const std::string& path, std::string_view bytes, std::span<const FileIdentity>) {
    struct _stat64 st;
    const bool exists = _stat64(path.c_str(), &st) == 0;
    if (exists && (st.st_mode & _S_IFDIR)) return failure(path, folderRefusal);
    if (exists && !(st.st_mode & _S_IFREG)) {
        errno = 0;
        Descriptor file(_open(path.c_str(), _O_WRONLY | _O_BINARY));
        if (file.get() < 0) return systemFailure(path, "cannot be opened");
        errno = 0;
        if (!writeAll(file.get(), bytes) || !file.close())
            return systemFailure(path, "write failed");
        return {};
    }
    if (exists && !(st.st_mode & _S_IWRITE)) return failure(path, std::strerror(EACCES));
    errno = 0;
    TemporaryFile temp(path);
    if (temp.path().empty()) return systemFailure(path, "cannot be created");
    Descriptor& file = temp.file();
    errno = 0;
    if (!writeAll(file.get(), bytes) || (exists && _commit(file.get()) != 0) || !file.close())
        return systemFailure(path, "write failed");
    if (!exists) {
        errno = 0;
        if (std::rename(temp.path().c_str(), path.c_str()) != 0) {
            if (errno == EEXIST || errno == EACCES) return failure(path, appearedRefusal);
            return systemFailure(path, "cannot be renamed");
        }
        temp.placed();
        return {};
    }
    // The C library's rename will not replace a file there.
    std::error_code ec;
    std::filesystem::rename(fileSystemPath(temp.path()), fileSystemPath(path), ec);
    if (ec) return failure(path, ec.message());
    temp.placed();
    return {};
}

Status stillTheFileSeen(const std::string&, const FileIdentity&) {
    return {};
}

#endif

}  // namespace quillorn
