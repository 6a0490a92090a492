// quillorn-floor: only the system work that any extraction of a batch must do,
// to time the command line against. For each save state it opens the file,
// reads it whole, and closes it; then, for each of the two output files, it
// makes an unnamed file in the target's folder (O_TMPFILE), writes fixed
// bytes of the usual size in one go and gives it the target's name (linkat),
// or, for a target that exists, a name of its own and then the target's
// (renameat), as quillorn-cli does: each output folder is opened once
// (O_PATH), every file is made and named relative to its descriptor, and an
// unnamed file is named by linkat(AT_EMPTY_PATH) (through /proc/self/fd only
// where that is refused to the process, as quillorn-cli falls back). Nothing
// is parsed and nothing is formatted.
//
//   quillorn-floor [--names FILE] [--output-dir DIR] [--player-bytes N]
//                  [--team-bytes N] [--fsync] SAVESTATE...
//
// --fsync waits for each file to reach the disk before it is named, as
// quillorn-cli does before it replaces an existing file.
//
// --names gives the target paths, two lines per save state (player file,
// then team file), as quillorn-cli prints them, so that the floor renames
// over exactly the files a real run would; save states past the last names
// are read and nothing is written for them, as for those quillorn-cli
// refuses to write over an earlier one's files. Without it the targets are
// DIR/<save state's name>_player.txt and _team.txt.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A file descriptor, closed when it goes out of scope unless closed before.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

struct Options {
    std::string namesFile;
    std::string outputDir = ".";
    std::size_t playerBytes = 5000;
    std::size_t teamBytes = 200;
    bool fsync = false;
    std::vector<std::string> saveStates;
};

// Reads the whole file into buffer, growing it only for a file larger than
// any seen before; false when it cannot be opened or read.
bool readWhole(const std::string& path, std::vector<char>& buffer) {
    Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return false;
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t got = ::read(in.get(), buffer.data() + used, buffer.size() - used);
        if (got < 0) return false;
        used += static_cast<std::size_t>(got);
        // A short read of a regular file is its end.
        if (got == 0 || used < buffer.size()) return true;
    }
}

// The output folders, each opened once, by path, and how files are named in
// them.
class Folders {
  public:
    // The descriptor of the folder of target ("." for none); -1 when it
    // cannot be opened.
    int of(const std::string& folder) {
        auto found = folders_.find(folder);
        if (found == folders_.end()) {
            const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            found = folders_.emplace(folder, fd).first;
        }
        return found->second.get();
    }
    // Names the unnamed file fd name in folder dir: 0, or the errno.
    int link(int fd, int dir, const std::string& name) {
        if (!noEmptyPath_) {
            if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
            if (errno != ENOENT && errno != EPERM) return errno;
            noEmptyPath_ = true;  // refused to this process: /proc from now on
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        return ::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                           : errno;
    }

  private:
    std::map<std::string, Descriptor> folders_;
    bool noEmptyPath_ = false;
};

// An unnamed file in target's folder, written in one go and named target;
// over an existing target, through a name of its own and a rename.
bool writeReplacing(Folders& folders, const std::string& target, std::string_view bytes,
                    unsigned long& counter, bool fsync) {
    const std::size_t slash = target.find_last_of('/');
    const int dir = folders.of(slash == std::string::npos ? "." : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (dir < 0) return false;
    Descriptor out(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!out.valid()) return false;
    if (::write(out.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;
    if (fsync && ::fsync(out.get()) != 0) return false;
    const int linked = folders.link(out.get(), dir, name);
    if (linked == 0) return out.close();
    if (linked != EEXIST) return false;
    const std::string temp = ".floor-" + std::to_string(counter++);
    if (folders.link(out.get(), dir, temp) != 0) return false;
    const bool ok = out.close() && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    if (!ok) ::unlinkat(dir, temp.c_str(), 0);
    return ok;
}

std::vector<std::string> readNames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) names.push_back(line);
    return names;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int usage() {
    std::fputs(
        "usage: quillorn-floor [--names FILE] [--output-dir DIR] [--player-bytes N]\n"
        "                      [--team-bytes N] [--fsync] SAVESTATE...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--names" && hasValue) {
            options.namesFile = argv[++i];
        } else if (arg == "--output-dir" && hasValue) {
            options.outputDir = argv[++i];
        } else if (arg == "--player-bytes" && hasValue) {
            options.playerBytes = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--team-bytes" && hasValue) {
            options.teamBytes = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--fsync") {
            options.fsync = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            options.saveStates.emplace_back(arg);
        }
    }
    if (options.saveStates.empty()) return usage();

    const std::vector<std::string> names =
        options.namesFile.empty() ? std::vector<std::string>() : readNames(options.namesFile);
    const std::string player(options.playerBytes, 'p');
    const std::string team(options.teamBytes, 't');
    std::vector<char> buffer(64 * 1024);
    unsigned long counter = 0;
    Folders folders;
    int status = 0;
    for (std::size_t i = 0; i < options.saveStates.size(); ++i) {
        const std::string& saveState = options.saveStates[i];
        if (!readWhole(saveState, buffer)) {
            std::fprintf(stderr, "quillorn-floor: %s: %s\n", saveState.c_str(),
                         std::strerror(errno));
            status = 1;
            continue;
        }
        if (!names.empty() && 2 * i + 1 >= names.size()) continue;
        const std::string stem = options.outputDir + "/" + baseName(saveState);
        const std::string playerPath = names.empty() ? stem + "_player.txt" : names[2 * i];
        const std::string teamPath = names.empty() ? stem + "_team.txt" : names[2 * i + 1];
        if (!writeReplacing(folders, playerPath, player, counter, options.fsync) ||
            !writeReplacing(folders, teamPath, team, counter, options.fsync)) {
            std::fprintf(stderr, "quillorn-floor: %s: %s\n", saveState.c_str(),
                         std::strerror(errno));
            status = 1;
        }
    }
    return status;
}
