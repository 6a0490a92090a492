// Runs quillorn-cli as a child process, as a user would from a shell, and
// the tables of cases that do: one row type, the folder's listing afterwards
// and the golden files, for every suite that runs the program.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quillorn::test {

struct CliResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    long maxRssKiB = 0;  // the most memory the run held
};

// How a run is started, beyond its arguments.
struct RunOptions {
    rlim_t fileSizeLimit = 0;       // > 0: caps the files it may write
    std::string refuse{};           // calls refused, as refusing_calls.c lists them
    std::string readErrorSuffix{};  // reads of a file whose path ends so fail with EIO
    std::string refusals{};         // a file that each call refused is told to, a line each
    std::string preload{};          // the interposed library's path, when not the built one
};

// Starts cli in dir with args, its standard output and error going to the
// files .stdout and .stderr there, as options say. A run that would wait
// forever is ended by an alarm after a minute (status 142).
inline pid_t startCli(const char* cli, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, const RunOptions& options) {
    const std::filesystem::path outPath = dir / ".stdout", errPath = dir / ".stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (options.fileSizeLimit > 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
#ifdef QUILLORN_REFUSING_CALLS
        if (!options.refuse.empty() || !options.readErrorSuffix.empty()) {
            setenv("LD_PRELOAD",
                   options.preload.empty() ? QUILLORN_REFUSING_CALLS : options.preload.c_str(), 1);
            setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
            setenv("QUILLORN_REFUSE", options.refuse.c_str(), 1);
            setenv("QUILLORN_EIO_SUFFIX", options.readErrorSuffix.c_str(), 1);
            setenv("QUILLORN_REFUSALS", options.refusals.c_str(), 1);
        }
#endif
        alarm(60);
        std::vector<char*> argv{const_cast<char*>(cli)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(cli, argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the run that startCli started in dir, and gives what it did.
inline CliResult finishCli(pid_t pid, const std::filesystem::path& dir) {
    const std::filesystem::path outPath = dir / ".stdout", errPath = dir / ".stderr";
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    CliResult r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(outPath),
                readFile(errPath), usage.ru_maxrss};
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

inline pid_t startCli(const char* cli, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return startCli(cli, dir, args, RunOptions{fileSizeLimit});
}

// Runs cli in dir with args to its end (see startCli).
inline CliResult runCli(const char* cli, const std::filesystem::path& dir,
                        const std::vector<std::string>& args, const RunOptions& options) {
    return finishCli(startCli(cli, dir, args, options), dir);
}

inline CliResult runCli(const char* cli, const std::filesystem::path& dir,
                        const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return runCli(cli, dir, args, RunOptions{fileSizeLimit});
}

#ifdef QUILLORN_GOLDEN_DIR
// A golden file: tests/golden/STATE/VARIANT/FILE ("nesticle", "full", "player.txt").
inline std::string goldenFile(const std::string& state, const std::string& variant,
                              const std::string& file) {
    return readFile(std::filesystem::path(QUILLORN_GOLDEN_DIR) / state / variant / file);
}
#endif

// Everything below dir (links not followed), relative and sorted; folders
// end in "/".
inline std::vector<std::string> listing(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string name = entry.path().lexically_relative(dir).string();
        if (fs::is_directory(entry.symlink_status())) name += "/";
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One entry of a folder after a run.
struct Entry {
    std::string name;
    char type = 'f';  // f file, l link, p FIFO, c character device, d folder; '?' any
    int mode = -1;    // the permission bits; -1: not looked at
    std::optional<std::string> bytes{};  // a file's bytes, a link's target, what a FIFO gave
    std::optional<uid_t> owner{};        // its owner and group
    std::optional<std::string> acl{};    // what getfacl -c says of it
    std::optional<std::string> note{};   // its extended attribute user.note
    // Its extended attribute trusted.league, as root sees it ("none: " and
    // why where it has none).
    std::optional<std::string> league{};
};

// One run of quillorn-cli extract, and all it must do.
struct CliRow {
    std::string name;
    std::function<void(const std::filesystem::path& dir)> setup;
    std::vector<std::string> args;  // after "extract"
    int status = 0;
    std::string err;               // exactly
    std::string out;               // exactly
    std::vector<Entry> entries{};  // every entry of the folder afterwards
    bool unprivileged = false;     // run as nobody, in a folder that nobody owns
    std::string fifo{};            // a FIFO that the test reads while the program runs
    std::string stdoutTo{};        // what standard output goes to: a file of the folder, or "&-"
    RunOptions run{};
    bool smallDisk = false;            // a 64 KiB file system at full/
    bool onFuse = false;               // fuse/ is real/ mounted with bindfs, a FUSE file system
    bool withoutProc = false;          // run in a mount namespace of its own, /proc covered up
    long memoryLimitKiB = 256 * 1024;  // the most the run may hold
};

// A case by its name in test listings.
inline void PrintTo(const CliRow& row, std::ostream* os) {
    *os << row.name;
}

inline std::string rowName(const ::testing::TestParamInfo<CliRow>& info) {
    return info.param.name;
}

inline char typeOf(const std::filesystem::path& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return '?';
    if (S_ISLNK(st.st_mode)) return 'l';
    if (S_ISDIR(st.st_mode)) return 'd';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISCHR(st.st_mode)) return 'c';
    return S_ISREG(st.st_mode) ? 'f' : '?';
}

// What getfacl says of path, its header left out.
inline std::string aclOf(const std::filesystem::path& path) {
    std::string out;
    if (FILE* pipe = popen(("getfacl -cp '" + path.string() + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::string noteOf(const std::filesystem::path& path, const char* name = "user.note") {
    char value[256];
    const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("none: ") + std::strerror(errno)
                    : std::string(value, static_cast<std::size_t>(size));
}

// A file system mounted over a folder for as long as it lives: a 64 KiB
// tmpfs, or real/ (beside it) through bindfs, a FUSE file system that takes
// no unnamed file and no rename that never replaces.
class TestMount {
  public:
    enum class Kind { SmallDisk, Fuse };
    TestMount(Kind kind, const std::filesystem::path& dir)
        : at_(dir / (kind == Kind::Fuse ? "fuse" : "full")) {
        std::filesystem::create_directories(at_);
        if (kind == Kind::SmallDisk) {
            if (mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") != 0)
                why_ = "cannot mount a tmpfs here (needs root)";
            return;
        }
        std::filesystem::create_directories(dir / "real");
        if (!std::filesystem::exists("/dev/fuse")) {
            why_ = "no /dev/fuse on this machine";
        } else if (std::system(("bindfs '" + (dir / "real").string() + "' '" + at_.string() + "'")
                                   .c_str()) != 0) {
            why_ = "bindfs cannot mount here (is it installed, and may this user mount?)";
        }
    }
    ~TestMount() {
        if (why_.empty()) umount2(at_.c_str(), MNT_DETACH);
    }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    // Why it is not mounted; empty when it is.
    const std::string& why() const { return why_; }

  private:
    std::filesystem::path at_;
    std::string why_;
};

constexpr uid_t nobody = 65534;

#ifdef QUILLORN_CLI
// Runs row in dir (a fresh folder of the test) and checks its status, its
// messages, what it printed and every entry of the folder afterwards.
inline void runRow(const CliRow& row, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::optional<TestMount> mounted;
    if (row.smallDisk || row.onFuse) {
        mounted.emplace(row.onFuse ? TestMount::Kind::Fuse : TestMount::Kind::SmallDisk, dir);
        if (!mounted->why().empty()) GTEST_SKIP() << mounted->why();
    }
    row.setup(dir);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    std::vector<std::string> args{"extract"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    std::string cli = QUILLORN_CLI;
    if (!row.stdoutTo.empty()) {
        args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" >" + row.stdoutTo, cli});
        cli = "/bin/sh";
    }
    RunOptions run = row.run;
#ifdef QUILLORN_REFUSING_CALLS
    // Another user may not reach the build's folder (a clone in root's home):
    // the interposed library goes where it can read it.
    std::optional<TempDir> library;
    if (row.unprivileged && (!run.refuse.empty() || !run.readErrorSuffix.empty())) {
        library.emplace();
        fs::permissions(library->path(), fs::perms::owner_all | fs::perms::group_exec |
                                             fs::perms::group_read | fs::perms::others_exec |
                                             fs::perms::others_read);
        run.preload = (library->path() / "refusing_calls.so").string();
        fs::copy_file(QUILLORN_REFUSING_CALLS, run.preload);
    }
#endif
    if (row.unprivileged) {
        if (getuid() != 0) GTEST_SKIP() << "needs root, to become another user";
        ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", cli});
        cli = "/usr/bin/setpriv";
        if (!fs::exists(cli)) GTEST_SKIP() << "setpriv is not installed";
    }
    if (row.withoutProc) {
        if (getuid() != 0) GTEST_SKIP() << "needs root, to make a mount namespace";
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizers' own runtime needs /proc";
#endif
        args.insert(args.begin(), {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                   "mount -t tmpfs none /proc && exec \"$0\" \"$@\"", cli});
        cli = "/usr/bin/unshare";
        if (!fs::exists(cli)) GTEST_SKIP() << "unshare is not installed";
        // A chroot whose root is no mount point cannot make its mounts private.
        const CliResult probe =
            runCli(cli.c_str(), dir, {"--mount", "--propagation", "private", "/bin/true"});
        if (probe.status != 0) GTEST_SKIP() << "no mount namespace of its own here: " << probe.err;
    }
    // A reader waiting on the FIFO before the program opens it; what the
    // program writes fits the pipe, so it never waits for the test.
    int fifo = -1;
    if (!row.fifo.empty()) {
        fifo = open((dir / row.fifo).c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fifo, 0);
    }

    const CliResult r = runCli(cli.c_str(), dir, args, run);

    std::string fromFifo;
    if (fifo >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fifo, buffer, sizeof buffer)) > 0;) fromFifo.append(buffer, n);
        close(fifo);
    }
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, row.out);
    EXPECT_LT(r.maxRssKiB, row.memoryLimitKiB);
    std::vector<std::string> expectedNames;
    for (const Entry& e : row.entries) expectedNames.push_back(e.name + (e.type == 'd' ? "/" : ""));
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(listing(dir), expectedNames);
    for (const Entry& e : row.entries) {
        const fs::path path = dir / e.name;
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << e.name;
        if (e.type != '?') {
            EXPECT_EQ(typeOf(path), e.type) << e.name;
        }
        if (e.mode >= 0) {
            EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(e.mode)) << e.name;
        }
        if (e.owner) {
            EXPECT_EQ(st.st_uid, *e.owner) << e.name;
            EXPECT_EQ(st.st_gid, *e.owner) << e.name;
        }
        if (e.acl) {
            EXPECT_EQ(aclOf(path), *e.acl) << e.name;
        }
        if (e.note) {
            EXPECT_EQ(noteOf(path), *e.note) << e.name;
        }
        if (e.league) {
            EXPECT_EQ(noteOf(path, "trusted.league"), *e.league) << e.name;
        }
        if (!e.bytes) continue;
        const char type = typeOf(path);
        const std::string bytes = type == 'l'   ? fs::read_symlink(path).string()
                                  : type == 'p' ? fromFifo
                                                : readFile(path);
        EXPECT_EQ(bytes, *e.bytes) << e.name;
    }
}
#endif

}  // namespace quillorn::test
