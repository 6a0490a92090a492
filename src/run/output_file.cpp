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

// Tries random names in folder until make(name) succeeds, or fails for a
// reason other than a name that is taken (errno tells it).
template <typename Make>
std::optional<std::string> underRandomName(const std::string& folder, Make make) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = folder + randomName();
        if (make(name)) return name;
        if (errno != EEXIST) break;
    }
    return std::nullopt;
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

// A FIFO, character device or the like: opened as it is and written into.
// Signals are not held: opening a FIFO waits for a reader, and an end asked
// for meanwhile must end the wait.
Result<Written> writeDirectly(const std::string& path, std::string_view bytes) {
    errno = 0;
#ifdef _WIN32
    Descriptor file(_open(path.c_str(), _O_WRONLY | _O_BINARY));
#else
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
#endif
    if (file.get() < 0) return systemFailure(path, "cannot be opened");
    errno = 0;
    if (!writeAll(file.get(), bytes) || !file.close()) return systemFailure(path, "write failed");
    return Written{};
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
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The file that becomes a target: made unnamed in its folder where the file
// system can, so that nothing of it outlives the process until it takes the
// target's name; else under a random name, exclusively, with the end signals
// held until that name is gone. Only a file this writer made is removed.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile() {
        if (named_) removeIfOurs(*named_);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // In the folder of target; mode is that of a new file before the umask.
    bool create(const std::string& target, mode_t mode) {
        folder_ = folderOf(target);
        const char* folder = folder_.empty() ? "." : folder_.c_str();
        fd_.reset(::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (fd_.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            held_.emplace();
            named_ = underRandomName(folder_, [&](const std::string& name) {
                fd_.reset(::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
                return fd_.get() >= 0;
            });
            return named_ && knowItself();
        }
        return fd_.get() >= 0 && knowItself();
    }

    // The file's device and inode, under whichever name it gets.
    const FileIdentity& identity() const { return identity_; }

    int fd() const { return fd_.get(); }

    // Takes the name target: a new name, which no file may have taken
    // meanwhile, or that of the file replaced, still the one seen.
    Status name(const std::string& target, const std::optional<FileIdentity>& replaced,
                const std::string& path) {
        errno = 0;
        if (!replaced && !named_) {
            if (!linkUnnamed(fd_.get(), target)) return placeFailure(path);
            if (fd_.close()) return {};
            return systemFailure(path, "write failed");  // a late error of a file system
        }
        if (!named_) {
            held_.emplace();
            named_ = underRandomName(
                folder_, [&](const std::string& name) { return linkUnnamed(fd_.get(), name); });
            if (!named_) return systemFailure(path, "cannot be named");
        }
        if (!fd_.close()) return systemFailure(path, "write failed");
        if (replaced) {
            if (Status same = stillTheFileSeen(target, *replaced); !same) return same;
            if (std::rename(named_->c_str(), target.c_str()) != 0)
                return systemFailure(path, "cannot be renamed");
        } else if (::renameat2(AT_FDCWD, named_->c_str(), AT_FDCWD, target.c_str(),
                               RENAME_NOREPLACE) != 0) {
            return placeFailure(path);
        }
        named_.reset();
        return {};
    }

  private:
    static Failure placeFailure(const std::string& path) {
        return errno == EEXIST ? failure(path, appearedRefusal)
                               : systemFailure(path, "cannot be named");
    }

    // Its identity, for the name of its own that only it may lose.
    bool knowItself() {
        struct stat st;
        if (::fstat(fd_.get(), &st) != 0) return false;
        identity_ = identityOf(st);
        return true;
    }

    void removeIfOurs(const std::string& name) const {
        struct stat st;
        if (::lstat(name.c_str(), &st) == 0 && identityOf(st) == identity_) ::unlink(name.c_str());
    }

    std::string folder_;
    Descriptor fd_;
    FileIdentity identity_;
    std::optional<EndSignalsHeld> held_;  // while it has, or may get, a name of its own
    std::optional<std::string> named_;    // that name
};

// A new file (old null), or one that replaces the regular file old, with its
// mode and, where the process may, its owner and group.
Result<Written> writeRegular(const std::string& target, const struct stat* old,
                             std::string_view bytes, std::span<const FileIdentity> keep,
                             const std::string& path) {
    std::optional<FileIdentity> seen;
    if (old) {
        seen = identityOf(*old);
        if (std::binary_search(keep.begin(), keep.end(), *seen))
            return failure(path, std::string(keptFileRefusal));
        if (old->st_nlink > 1) return failure(path, hardLinkRefusal);
        // What open for writing would say: a mode that denies this user (root
        // passes), or a file system mounted read-only.
        errno = 0;
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return systemFailure(path, "Permission denied");
    }
    // A replacement is private until it has the old mode: the new content of
    // a file that only its owner may read is never readable by others.
    NewFile file;
    errno = 0;
    if (!file.create(target, old ? 0600 : 0666)) {
        if (old && (errno == EACCES || errno == EPERM)) return failure(path, folderNotWritable);
        return systemFailure(path, "cannot be created");
    }
    const int fd = file.fd();
    errno = 0;
    if (!writeAll(fd, bytes)) return systemFailure(path, "write failed");
    if (old) {
        // The owner first: changing it clears the set-user-id bits that the
        // mode below gives back.
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        errno = 0;
        if (::fchmod(fd, old->st_mode & 07777) != 0) return systemFailure(path, "cannot be kept");
        if (::fsync(fd) != 0) return systemFailure(path, "write failed");
    }
    if (Status named = file.name(target, seen, path); !named) return named.failure();
    return Written{file.identity()};
}

}  // namespace

Result<std::string> linkTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        errno = 0;
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return target;
            return systemFailure(path, "cannot be read");
        }
        if (!S_ISLNK(st.st_mode)) return target;
        std::string to(PATH_MAX, '\0');
        const ssize_t size = ::readlink(target.c_str(), to.data(), to.size());
        if (size < 0 || static_cast<std::size_t>(size) >= to.size())
            return failure(path, std::strerror(ENAMETOOLONG));
        to.resize(static_cast<std::size_t>(size));
        target = to.starts_with('/') ? to : folderOf(target) + to;
    }
    return failure(path, std::strerror(ELOOP));
}

Status stillTheFileSeen(const std::string& path, const FileIdentity& seen) {
    struct stat st;
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        identityOf(st) != seen)
        return failure(path,
                       "was replaced by another file while it was written, and is left "
                       "as it is");
    return {};
}

Result<Written> writeFile(const std::string& path, std::string_view bytes,
                          std::span<const FileIdentity> keep) {
    struct stat st;
    errno = 0;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return systemFailure(path, "cannot be read");
        return writeRegular(path, nullptr, bytes, keep, path);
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
            Result<std::string> followed = linkTarget(path);
            if (!followed) return followed.failure();
            target = std::move(*followed);
        }
        if (!exists) return writeRegular(target, nullptr, bytes, keep, path);
        struct stat named;
        if (S_ISREG(st.st_mode) &&
            (::lstat(target.c_str(), &named) != 0 || identityOf(named) != identityOf(st)))
            return failure(path, "is a link to a file that cannot be reached by name");
    }
    if (S_ISDIR(st.st_mode)) return failure(path, folderRefusal);
    if (!S_ISREG(st.st_mode)) return writeDirectly(path, bytes);
    return writeRegular(target, &st, bytes, keep, path);
}

#else  // _WIN32

}  // namespace

// Windows: no links or special files to speak of, a read-only attribute for a
// mode, no inode to tell files apart, and a rename that refuses an existing
// name unless asked to replace it. The temporary file has a random name.
Result<Written> writeFile(const std::string& path, std::string_view bytes,
                          std::span<const FileIdentity>) {
    struct _stat64 st;
    const bool exists = _stat64(path.c_str(), &st) == 0;
    if (exists && (st.st_mode & _S_IFDIR)) return failure(path, folderRefusal);
    if (exists && !(st.st_mode & _S_IFREG)) return writeDirectly(path, bytes);
    if (exists && !(st.st_mode & _S_IWRITE)) return failure(path, std::strerror(EACCES));
    Descriptor file;
    errno = 0;
    const std::optional<std::string> temp =
        underRandomName(folderOf(path), [&](const std::string& name) {
            file.reset(_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                             _S_IREAD | _S_IWRITE));
            return file.get() >= 0;
        });
    if (!temp) return systemFailure(path, "cannot be created");
    const auto place = [&]() -> Status {
        errno = 0;
        if (!writeAll(file.get(), bytes) || (exists && _commit(file.get()) != 0) || !file.close())
            return systemFailure(path, "write failed");
        if (!exists) {
            if (std::rename(temp->c_str(), path.c_str()) == 0) return {};
            return errno == EEXIST || errno == EACCES ? failure(path, appearedRefusal)
                                                      : systemFailure(path, "cannot be renamed");
        }
        std::error_code ec;  // the C library's rename will not replace a file
        std::filesystem::rename(fileSystemPath(*temp), fileSystemPath(path), ec);
        return ec ? failure(path, ec.message()) : Status();
    };
    if (Status placed = place(); !placed) {
        file.close();
        std::remove(temp->c_str());
        return placed.failure();
    }
    return Written{};
}

Status stillTheFileSeen(const std::string&, const FileIdentity&) {
    return {};
}

#endif

}  // namespace quillorn
