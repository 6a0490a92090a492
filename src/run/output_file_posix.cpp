// The writer on Linux and other POSIX systems: every file made, named and
// removed relative to its folder's descriptor.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "run/output_file.h"
#include "run/output_file_parts.h"

namespace quillorn {

namespace writer {

std::ptrdiff_t writeSome(int fd, std::string_view bytes) {
    return ::write(fd, bytes.data(), bytes.size());
}

int openForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace writer

// Each folder written into, by its path as given, with what its file system
// was found to refuse. The folders of a call are few (one for a batch): the
// sixteen used last are kept open.
struct OutputFolders::State {
    struct Folder {
        std::string path;  // its path as the targets spell it ("" for the current folder)
        Descriptor fd;
        std::optional<FileIdentity> identity;  // looked at once, when a place is first needed
        bool noUnnamed = false;                // O_TMPFILE refused, or no way to name such a file
        bool noEmptyPathLink = false;          // linkat(AT_EMPTY_PATH) refused to this process
        bool noProcLink = false;               // no /proc/self/fd to link from
        bool noRenameNoReplace = false;        // renameat2(RENAME_NOREPLACE) refused
        bool noLinks = false;                  // hard links refused
    };
    std::vector<std::unique_ptr<Folder>> folders;
};

OutputFolders::OutputFolders() : state_(std::make_unique<State>()) {}
OutputFolders::~OutputFolders() = default;
OutputFolders::OutputFolders(OutputFolders&&) noexcept = default;
OutputFolders& OutputFolders::operator=(OutputFolders&&) noexcept = default;

namespace {

using namespace writer;
using Folder = OutputFolders::State::Folder;

const char* const hardLinkRefusal =
    "has other hard links, which would keep the old data if it were replaced; remove them or "
    "choose another name";
const char* const folderNotWritable =
    "Permission denied (its folder takes no new file, and the file is only ever replaced whole)";
const char* const replacedRefusal =
    "was replaced by another file while it was written, and is left as it is";

// The folder of a target, opened on its first use in the call (links
// followed); null with errno set when it cannot be opened.
Folder* openFolder(OutputFolders& folders, const std::string& path) {
    auto& held = folders.state().folders;
    for (auto& folder : held) {
        if (folder->path == path) return folder.get();
    }
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (held.size() >= 16) held.erase(held.begin());
    held.push_back(std::make_unique<Folder>());
    held.back()->path = path;
    held.back()->fd.reset(fd);
    return held.back().get();
}

// The place of name in folder: the folder's identity, looked at once.
std::optional<FilePlace> placeIn(Folder& folder, const std::string& name) {
    if (!folder.identity) {
        struct stat st;
        if (::fstat(folder.fd.get(), &st) != 0) return std::nullopt;
        folder.identity = identityOf(st);
    }
    return FilePlace{*folder.identity, name};
}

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

// Whether an error says that the file system or the process cannot do a
// call at all, rather than that this call failed.
bool refusedOutright(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
           error == EPERM;
}

// A file made under a name of its own in folder (a random temporary name, or
// the target itself made exclusively): removed when it goes out of scope,
// unless kept, and only while that name is still the file made.
class NamedFile {
  public:
    NamedFile(Folder& folder) : folder_(folder) {}
    ~NamedFile() { remove(); }
    NamedFile(const NamedFile&) = delete;
    NamedFile& operator=(const NamedFile&) = delete;

    // Creates name exclusively; false with errno set.
    bool create(const std::string& name, mode_t mode) {
        fd_.reset(::openat(folder_.fd.get(), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                           mode));
        if (fd_.get() < 0) return false;
        name_ = name;
        owned_ = true;
        struct stat st;
        if (::fstat(fd_.get(), &st) != 0) return false;
        identity_ = identityOf(st);
        return true;
    }
    // Under a random name.
    bool createTemporary(mode_t mode) {
        return underRandomName([&](const std::string& name) { return create(name, mode); })
            .has_value();
    }
    // Takes a name made elsewhere (a link of an unnamed file).
    void adopt(const std::string& name, const FileIdentity& identity) {
        name_ = name;
        owned_ = true;
        identity_ = identity;
    }

    Descriptor& fd() { return fd_; }
    const std::string& name() const { return name_; }
    void keep() { owned_ = false; }
    void remove() {
        if (!owned_) return;
        owned_ = false;
        struct stat st;
        if (::fstatat(folder_.fd.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            identityOf(st) == identity_)
            ::unlinkat(folder_.fd.get(), name_.c_str(), 0);
    }

  private:
    Folder& folder_;
    Descriptor fd_;
    std::string name_;
    bool owned_ = false;  // the name is this file's, to remove unless kept
    FileIdentity identity_;
};

// Gives the unnamed file fd the name in the folder dir, unless a file has it:
// 0, or the error (EEXIST: the name is taken; ENOENT: the process has no way
// to name it). Tries linkat(AT_EMPTY_PATH), which needs no /proc but may be
// refused to a process without the privilege, then /proc/self/fd; a way
// refused is marked in its flag (a bool, or an atomic one where several
// threads name files in one folder) and not tried again.
template <typename Flag>
int linkUnnamedIn(int dir, int fd, const std::string& name, Flag& noEmptyPathLink,
                  Flag& noProcLink) {
    if (!noEmptyPathLink) {
        if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
        noEmptyPathLink = true;
    }
    if (!noProcLink) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT) return errno;
        noProcLink = true;
    }
    return ENOENT;
}

int linkUnnamed(Folder& folder, int fd, const std::string& name) {
    return linkUnnamedIn(folder.fd.get(), fd, name, folder.noEmptyPathLink, folder.noProcLink);
}

// Closes the unnamed file, just named name in dir: false, the name removed
// again and failed set, on a late error of its file system.
bool closeNamed(int dir, Descriptor& file, const std::string& name, Failure& failed,
                const std::string& path) {
    errno = 0;
    if (file.close()) return true;
    const int error = errno;
    ::unlinkat(dir, name.c_str(), 0);
    errno = error;
    failed = systemFailure(path, "write failed");
    return false;
}

// Whether the error of an open with O_TMPFILE says that the file system makes
// no unnamed files.
bool noUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// What an attempt to make a new file gave.
enum class Made { Done, Taken, Failed };

// After a failure to make a file: Taken when the name is a file's already
// (then what is there decides: it may be a file to replace, or a device in
// a folder that takes no new file), else Failed with the failure of path.
Made takenOrFailed(const Folder& folder, const std::string& name, Failure& failed,
                   const std::string& path, const char* fallback) {
    const int error = errno;
    struct stat st;
    if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Made::Taken;
    errno = error;
    failed = systemFailure(path, fallback);
    return Made::Failed;
}

// Makes name in folder a new file of bytes, created exclusively where the
// file system can do no better. Taken when a file has the name.
Made createTarget(Folder& folder, const std::string& name, std::string_view bytes, Failure& failed,
                  const std::string& path) {
    EndSignalsHeld held;
    NamedFile file(folder);
    errno = 0;
    if (!file.create(name, 0666))
        return takenOrFailed(folder, name, failed, path, "cannot be created");
    errno = 0;
    if (!writeAll(file.fd().get(), bytes) || !file.fd().close()) {
        failed = systemFailure(path, "write failed");
        return Made::Failed;
    }
    file.keep();
    return Made::Done;
}

// Gives the complete file of the temporary name temp the name, unless a file
// has it: renameat2(RENAME_NOREPLACE), or where the file system refuses that,
// a hard link and the temporary name's removal. Refused: links refused too.
Made placeTemporary(Folder& folder, NamedFile& temp, const std::string& name,
                    std::string_view bytes, Failure& failed, const std::string& path) {
    const int dir = folder.fd.get();
    errno = 0;
    if (!folder.noRenameNoReplace) {
        if (::renameat2(dir, temp.name().c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) {
            temp.keep();
            return Made::Done;
        }
        if (errno == EEXIST) return Made::Taken;
        if (!refusedOutright(errno)) {
            failed = systemFailure(path, "cannot be named");
            return Made::Failed;
        }
        folder.noRenameNoReplace = true;
    }
    errno = 0;
    if (::linkat(dir, temp.name().c_str(), dir, name.c_str(), 0) == 0) {
        temp.remove();
        return Made::Done;
    }
    if (errno == EEXIST) return Made::Taken;
    if (!refusedOutright(errno) && errno != EMLINK) {
        failed = systemFailure(path, "cannot be named");
        return Made::Failed;
    }
    folder.noLinks = true;
    temp.remove();
    return createTarget(folder, name, bytes, failed, path);
}

// A new file of bytes at name in folder, in the best way its file system
// allows. Taken when a file has the name (nothing is left of the attempt but,
// in written, the unnamed file already written, where there is one, for a
// replacement in the same folder to take).
Made makeNew(Folder& folder, const std::string& name, std::string_view bytes, Failure& failed,
             const std::string& path, Descriptor* written = nullptr) {
    const int dir = folder.fd.get();
    if (!folder.noUnnamed) {
        errno = 0;
        Descriptor file(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.get() >= 0) {
            errno = 0;
            if (!writeAll(file.get(), bytes)) {
                failed = systemFailure(path, "write failed");
                return Made::Failed;
            }
            const int linked = linkUnnamed(folder, file.get(), name);
            if (linked == EEXIST) {
                if (written) *written = std::move(file);
                return Made::Taken;
            }
            if (linked == 0)
                return closeNamed(dir, file, name, failed, path) ? Made::Done : Made::Failed;
            if (linked != ENOENT) {
                errno = linked;
                failed = systemFailure(path, "cannot be named");
                return Made::Failed;
            }
        } else if (!noUnnamedFiles(errno)) {
            return takenOrFailed(folder, name, failed, path, "cannot be created");
        }
        folder.noUnnamed = true;
    }
    if (folder.noLinks) return createTarget(folder, name, bytes, failed, path);
    EndSignalsHeld held;
    NamedFile temp(folder);
    errno = 0;
    if (!temp.createTemporary(0666))
        return takenOrFailed(folder, name, failed, path, "cannot be created");
    errno = 0;
    if (!writeAll(temp.fd().get(), bytes) || !temp.fd().close()) {
        failed = systemFailure(path, "write failed");
        return Made::Failed;
    }
    return placeTemporary(folder, temp, name, bytes, failed, path);
}

// The names of the extended attributes of a file (list: llistxattr or
// flistxattr over it); none where the file system keeps none.
template <typename List>
std::optional<std::vector<std::string>> attributeNames(List list) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP || errno == ENOSYS) return std::vector<std::string>{};
            return std::nullopt;
        }
        if (size == 0) return std::vector<std::string>{};
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got < 0 && errno == ERANGE) continue;  // grown meanwhile
        if (got < 0) return std::nullopt;
        std::vector<std::string> out;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = names.find('\0', at);
            out.push_back(names.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
}

// Gives the replacement fd every extended attribute of the file at path that
// can be read (its ACL, system.posix_acl_access, among them), and takes away
// those it got from its folder that the file lacks, so that it gives no wider
// access than the file did; the reason when one cannot be kept.
std::optional<std::string> keepAttributes(const std::string& path, int fd) {
    // The system lists trusted.* attributes only to a process with
    // CAP_SYS_ADMIN: a run without it cannot see them, so cannot keep or
    // name them, and the replacement goes without them (docs/outputs.md).
    errno = 0;
    const auto old = attributeNames(
        [&](char* list, std::size_t size) { return ::llistxattr(path.c_str(), list, size); });
    if (!old)
        return std::string("its extended attributes cannot be read: ") + std::strerror(errno) +
               "; it is left as it is";
    for (const std::string& name : *old) {
        std::string value;
        ssize_t size = 0;
        for (;;) {
            size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) break;
            value.assign(static_cast<std::size_t>(size), '\0');
            size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) break;
        }
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        }
        return "its extended attribute " + name + " cannot be kept: " + std::strerror(errno) +
               "; it is left as it is";
    }
    const auto inherited =
        attributeNames([fd](char* list, std::size_t size) { return ::flistxattr(fd, list, size); });
    for (const std::string& name : inherited.value_or(std::vector<std::string>{})) {
        if (std::find(old->begin(), old->end(), name) != old->end()) continue;
        if (::fremovexattr(fd, name.c_str()) != 0 && name.starts_with("system.posix_acl"))
            return "its folder's default ACL cannot be taken off its replacement: " +
                   std::string(std::strerror(errno)) + "; it is left as it is";
    }
    return std::nullopt;
}

// raced, where given, is set when what took the file's place is another
// regular file of one name: another program's replacement of it, which a
// new look may replace in turn.
Status stillTheFileSeenIn(int dir, const std::string& name, const FileIdentity& seen,
                          const std::string& path, bool* raced = nullptr) {
    struct stat st;
    const bool there = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && S_ISREG(st.st_mode) && identityOf(st) == seen) return {};
    if (raced) *raced = there && S_ISREG(st.st_mode) && st.st_nlink == 1;
    return failure(path, replacedRefusal);
}

// One regular file to be replaced: old, name in folder (target as a path,
// links followed; path as the caller named it, for messages).
struct Replacement {
    Folder& folder;
    const std::string& name;
    const std::string& target;
    const struct stat& old;
    const std::string& path;
};

// Whether the file may be replaced: not a file kept (a save state of the
// call), not one the caller refuses (existing.mayReplace), with no other hard
// link, and writable to this user; its place when it may.
Result<FilePlace> replacementAllowed(const Replacement& r, const Existing& existing) {
    if (existing.keep) {
        const std::span<const FileIdentity> keep = existing.keep();
        if (std::binary_search(keep.begin(), keep.end(), identityOf(r.old)))
            return failure(r.path, std::string(keptFileRefusal));
    }
    std::optional<FilePlace> place = placeIn(r.folder, r.name);
    if (!place) return systemFailure(r.path, "cannot be read");
    if (existing.mayReplace) {
        if (Status may = existing.mayReplace(*place); !may) return may.failure();
    }
    if (r.old.st_nlink > 1) return failure(r.path, hardLinkRefusal);
    // What open for writing would say: a mode that denies this user (root
    // passes), or a file system mounted read-only.
    errno = 0;
    if (::faccessat(r.folder.fd.get(), r.name.c_str(), W_OK, AT_EACCESS) != 0)
        return systemFailure(r.path, "Permission denied");
    return std::move(*place);
}

// Gives the replacement fd what the old file has: the owner first (changing
// it clears the set-user-id bits that the mode gives back, and the
// capabilities that the attributes do), the mode, the extended attributes;
// then makes it durable.
Status takeOldFilesPlace(const Replacement& r, int fd) {
    if ((r.old.st_uid != ::geteuid() || r.old.st_gid != ::getegid()) &&
        ::fchown(fd, r.old.st_uid, r.old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), r.old.st_gid);
    errno = 0;
    if (::fchmod(fd, r.old.st_mode & 07777) != 0) return systemFailure(r.path, "cannot be kept");
    if (const std::optional<std::string> lost = keepAttributes(r.target, fd))
        return failure(r.path, *lost);
    errno = 0;
    if (::fsync(fd) != 0) return systemFailure(r.path, "write failed");
    return {};
}

// The failure of a replacement that cannot be created in the folder.
Failure createFailure(const std::string& path) {
    return errno == EACCES || errno == EPERM ? failure(path, folderNotWritable)
                                             : systemFailure(path, "cannot be created");
}

// Makes the complete replacement of bytes under a temporary name in temp
// (held from then on holding the end signals): the unnamed file given
// (already written) or made, out of everyone's reach until it has the old
// mode, linked under a random name; else, where no unnamed file can be
// made or named, a file under a random name that is private (0600) until
// then. Returns the replacement's descriptor, still open.
Result<Descriptor> makeReplacement(const Replacement& r, std::string_view bytes, Descriptor unnamed,
                                   NamedFile& temp, std::optional<EndSignalsHeld>& held) {
    Folder& folder = r.folder;
    Descriptor file = std::move(unnamed);
    if (file.get() < 0 && !folder.noUnnamed) {
        errno = 0;
        file.reset(::openat(folder.fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (file.get() < 0 && !noUnnamedFiles(errno)) return createFailure(r.path);
        errno = 0;
        if (file.get() >= 0 && !writeAll(file.get(), bytes))
            return systemFailure(r.path, "write failed");
    }
    if (file.get() >= 0) {
        if (Status done = takeOldFilesPlace(r, file.get()); !done) return done.failure();
        held.emplace();
        int linked = ENOENT;
        const std::optional<std::string> named = underRandomName([&](const std::string& n) {
            linked = linkUnnamed(folder, file.get(), n);
            errno = linked;
            return linked == 0;
        });
        if (named) {
            struct stat st;
            if (::fstat(file.get(), &st) != 0) return systemFailure(r.path, "cannot be named");
            temp.adopt(*named, identityOf(st));
            return file;
        }
        if (linked != ENOENT) {
            errno = linked;
            return systemFailure(r.path, "cannot be named");
        }
        folder.noUnnamed = true;  // no way to name an unnamed file: a named one, then
        file.reset(-1);
    }
    if (!held) held.emplace();
    errno = 0;
    if (!temp.createTemporary(0600)) return createFailure(r.path);
    errno = 0;
    if (!writeAll(temp.fd().get(), bytes)) return systemFailure(r.path, "write failed");
    if (Status done = takeOldFilesPlace(r, temp.fd().get()); !done) return done.failure();
    return std::move(temp.fd());
}

// Replaces the file of r with bytes, once replacementAllowed says it may be:
// the replacement made beside it with its mode, attributes and, where the
// process may, its owner and group, and renamed over it while it is still
// the file seen. unnamed: the replacement, already written unnamed in that
// folder, where there is one. raced: set when another program replaced the
// file meanwhile (see stillTheFileSeenIn).
Result<Written> replaceRegular(const Replacement& r, std::string_view bytes,
                               const Existing& existing, Descriptor unnamed, bool& raced) {
    Result<FilePlace> place = replacementAllowed(r, existing);
    if (!place) return place.failure();
    std::optional<EndSignalsHeld> held;
    NamedFile temp(r.folder);
    Result<Descriptor> file = makeReplacement(r, bytes, std::move(unnamed), temp, held);
    if (!file) return file.failure();
    errno = 0;
    if (!file->close()) return systemFailure(r.path, "write failed");
    const int dir = r.folder.fd.get();
    if (Status same = stillTheFileSeenIn(dir, r.name, identityOf(r.old), r.path, &raced); !same)
        return same.failure();
    errno = 0;
    if (::renameat(dir, temp.name().c_str(), dir, r.name.c_str()) != 0)
        return systemFailure(r.path, "cannot be renamed");
    temp.keep();
    return Written{std::move(*place)};
}

// Writes a target whose name was taken, or that may be a link: looks at what
// is there and writes it as the rules say. unnamed: the file already written
// unnamed in the folder of path, for the replacement of a file there.
// raced: as replaceRegular sets it.
Result<Written> writeExisting(const std::string& path, std::string_view bytes,
                              OutputFolders& folders, const Existing& existing, Descriptor unnamed,
                              bool& raced) {
    struct stat st;
    errno = 0;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return systemFailure(path, "cannot be read");
        return failure(path, appearedRefusal);  // gone again: another program is at work there
    }
    if (!existing.replace) return failure(path, std::string(existsRefusal));
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        unnamed.reset(-1);  // what the link names may be in another folder
        // Links the kernel alone can follow, such as /dev/stdout to a pipe,
        // name no file: they are written through, as what they lead to is no
        // regular file.
        errno = 0;
        const bool exists = ::stat(path.c_str(), &st) == 0;
        if (!exists && errno != ENOENT) return systemFailure(path, "cannot be read");
        if (!exists || S_ISREG(st.st_mode)) {
            Result<std::string> followed = linkTarget(path);
            if (!followed) return followed.failure();
            target = std::move(*followed);
        }
        if (!exists) {
            const std::string folderPath = folderOf(target);
            Folder* folder = openFolder(folders, folderPath);
            if (!folder) return systemFailure(path, "cannot be opened");
            const std::string name = target.substr(folderPath.size());
            Failure failed;
            switch (makeNew(*folder, name, bytes, failed, path)) {
                case Made::Done:
                    return Written{placeIn(*folder, name)};
                case Made::Taken:
                    return failure(path, appearedRefusal);
                case Made::Failed:
                    return failed;
            }
        }
        struct stat named;
        if (S_ISREG(st.st_mode) &&
            (::lstat(target.c_str(), &named) != 0 || identityOf(named) != identityOf(st)))
            return failure(path, "is a link to a file that cannot be reached by name");
    }
    if (S_ISDIR(st.st_mode)) return failure(path, folderRefusal);
    if (!S_ISREG(st.st_mode)) return writeDirectly(path, bytes);
    const std::string folderPath = folderOf(target);
    Folder* folder = openFolder(folders, folderPath);
    if (!folder) return systemFailure(path, "cannot be opened");
    const std::string name = target.substr(folderPath.size());
    return replaceRegular({*folder, name, target, st, path}, bytes, existing, std::move(unnamed),
                          raced);
}

}  // namespace

struct NewFolder::State {
    Descriptor fd;
    FileIdentity identity;
    // The ways of naming an unnamed file that were refused, as Folder's.
    mutable std::atomic<bool> noEmptyPathLink = false;
    mutable std::atomic<bool> noProcLink = false;
};

NewFolder::NewFolder(std::shared_ptr<const State> state) : state_(std::move(state)) {}

namespace {

// The folder name made in dir (AT_FDCWD: name is a path) and opened: none
// when it was there already or cannot be made, or is not empty once opened
// (another program's put in its place meanwhile).
std::shared_ptr<const NewFolder::State> madeFolder(int dir, const std::string& name) {
    if (name.empty() || ::mkdirat(dir, name.c_str(), 0777) != 0) return nullptr;
    auto state = std::make_shared<NewFolder::State>();
    state->fd.reset(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (state->fd.get() < 0 || ::fstat(state->fd.get(), &st) != 0) return nullptr;
    state->identity = identityOf(st);
    // Empty: nothing but "." and "..", read through a descriptor of its own
    // (reading moves a descriptor's place).
    DIR* listing = ::fdopendir(::dup(state->fd.get()));
    if (!listing) return nullptr;
    bool empty = true;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view n = entry->d_name;
        if (n != "." && n != "..") empty = false;
    }
    ::closedir(listing);
    if (!empty) return nullptr;
    return state;
}

}  // namespace

std::optional<NewFolder> NewFolder::make(const std::string& path) {
    std::shared_ptr<const State> state = madeFolder(AT_FDCWD, path);
    if (!state) return std::nullopt;
    return NewFolder(std::move(state));
}

std::optional<NewFolder> NewFolder::makeFolder(const std::string& name) const {
    if (name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
    std::shared_ptr<const State> state = madeFolder(state_->fd.get(), name);
    if (!state) return std::nullopt;
    return NewFolder(std::move(state));
}

Result<std::optional<Written>> NewFolder::create(const std::string& name, std::string_view bytes,
                                                 const std::string& path) const {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::optional<Written>();
    const int dir = state_->fd.get();
    errno = 0;
    Descriptor file(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        if (noUnnamedFiles(errno)) return std::optional<Written>();
        return systemFailure(path, "cannot be created");
    }
    errno = 0;
    if (!writeAll(file.get(), bytes)) return systemFailure(path, "write failed");
    const int linked =
        linkUnnamedIn(dir, file.get(), name, state_->noEmptyPathLink, state_->noProcLink);
    if (linked == EEXIST || linked == ENOENT) return std::optional<Written>();
    if (linked != 0) {
        errno = linked;
        return systemFailure(path, "cannot be named");
    }
    Failure failed;
    if (!closeNamed(dir, file, name, failed, path)) return failed;
    return std::optional<Written>(Written{FilePlace{state_->identity, name}});
}

Status stillTheFileSeen(const std::string& path, const FileIdentity& seen) {
    return stillTheFileSeenIn(AT_FDCWD, path, seen, path);
}

Result<Written> writeFile(const std::string& path, std::string_view bytes, OutputFolders& folders,
                          const Existing& existing) {
    const std::string folderPath = folderOf(path);
    const std::string name = path.substr(folderPath.size());
    errno = 0;
    Folder* folder = openFolder(folders, folderPath);
    if (!folder) return systemFailure(path, "cannot be opened");
    if (name.empty() || name == "." || name == "..") return failure(path, folderRefusal);
    Failure failed;
    Descriptor unnamed;
    switch (makeNew(*folder, name, bytes, failed, path, &unnamed)) {
        case Made::Done:
            return Written{placeIn(*folder, name)};
        case Made::Taken:  // a file has the name: now it is looked at
            break;
        case Made::Failed:
            return failed;
    }
    if (!existing.replace) return failure(path, std::string(existsRefusal));
    // A file that another program replaces meanwhile (another run writing the
    // same files, say) is looked at anew and replaced in turn, a few times.
    for (int attempt = 0;; ++attempt) {
        bool raced = false;
        Result<Written> written =
            writeExisting(path, bytes, folders, existing, std::move(unnamed), raced);
        if (written || !raced || attempt == 3) return written;
    }
}

}  // namespace quillorn
