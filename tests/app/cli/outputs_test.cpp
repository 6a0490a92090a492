// quillorn-cli's output files: links, FIFOs, devices, modes, owners, hard
// links, read-only files and folders, long names and temporary files left by
// killed runs. One row each, with the exit status, the messages, what is
// printed and every file of the folder afterwards: its type, its mode and,
// where it matters, its owner and bytes. No row may leave a temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/temp_files.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const fs::path golden = QUILLORN_GOLDEN_DIR;
const std::string oldFile = "last week's file";
constexpr uid_t nobody = 65534;

std::string goldenPlayer() {
    return readFile(golden / "nesticle/full/player.txt");
}
std::string goldenTeam() {
    return readFile(golden / "nesticle/full/team.txt");
}

// One entry of the folder afterwards.
struct Entry {
    std::string name;
    char type = 'f';                     // f file, l link, p FIFO, c character device, d folder
    int mode = -1;                       // the permission bits; -1: not looked at
    std::optional<std::string> bytes{};  // a file's bytes, a link's target, what a FIFO gave
    std::optional<uid_t> owner{};
};

struct Row {
    std::string name;
    std::function<void(const fs::path& dir)> setup;
    std::vector<std::string> args;  // after "extract"
    int status = 0;
    std::string err;               // exactly
    std::string out;               // exactly
    std::vector<Entry> entries{};  // every entry of the folder afterwards, in order
    bool unprivileged = false;     // run as nobody, in a folder that nobody owns
    std::string fifo{};            // a FIFO that the test reads while the program runs
    std::string stdoutTo{};        // a file of the folder that standard output goes to
    std::string held{};  // a folder that the test claims (shared flock) while the program runs
};

char typeOf(const fs::path& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return '?';
    if (S_ISLNK(st.st_mode)) return 'l';
    if (S_ISDIR(st.st_mode)) return 'd';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISCHR(st.st_mode)) return 'c';
    return S_ISREG(st.st_mode) ? 'f' : '?';
}

// Everything below dir but the test's own files, relative and sorted.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names.push_back(entry.path().lexically_relative(dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void makeFile(const fs::path& path, const std::string& bytes, int mode, uid_t owner = 0) {
    writeFile(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
}

void copyState(const fs::path& dir) {
    fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
    chmod((dir / "week03.sta").c_str(), 0644);
}

void setAge(const fs::path& path, int seconds) {
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    utimes(path.c_str(), times);
}

std::vector<Row> rows() {
    const std::string player = goldenPlayer();
    const std::string team = goldenTeam();
    const std::vector<std::string> base = {"--emulator", "nesticle"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = base;
        a.insert(a.end(), more.begin(), more.end());
        a.push_back("week03.sta");
        return a;
    };
    const Entry state{"week03.sta", 'f', 0644};
    std::vector<Row> table;

    // Links: the file named is replaced beside itself, and the link stays.
    table.push_back({"LinkIsFollowedAndStaysALink",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_directory(dir / "real");
                         makeFile(dir / "real/p.txt", oldFile, 0640);
                         fs::create_symlink("real/p.txt", dir / "p.txt");
                     },
                     with({"--player-file", "p.txt", "--no-team"}),
                     0,
                     "",
                     "p.txt\n",
                     {{"p.txt", 'l', -1, "real/p.txt"},
                      {"real", 'd'},
                      {"real/p.txt", 'f', 0640, player},
                      state}});
    table.push_back({"ChainOfLinksEndingInAFileStillToBeMade",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_directory(dir / "sub");
                         fs::create_symlink("sub/b", dir / "a");
                         fs::create_symlink("../t.txt", dir / "sub/b");
                     },
                     with({"--player-file", "a", "--no-team"}),
                     0,
                     "",
                     "a\n",
                     {{"a", 'l', -1, "sub/b"},
                      {"sub", 'd'},
                      {"sub/b", 'l', -1, "../t.txt"},
                      {"t.txt", 'f', 0644, player},
                      state}});
    table.push_back({"LinkToAFolder",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_directory(dir / "folder");
                         fs::create_symlink("folder", dir / "p.txt");
                     },
                     with({"--player-file", "p.txt", "--no-team"}),
                     1,
                     "quillorn-cli: p.txt: is a folder\n",
                     "",
                     {{"folder", 'd'}, {"p.txt", 'l', -1, "folder"}, state}});
    table.push_back({"LinkLoop",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_symlink("q.txt", dir / "p.txt");
                         fs::create_symlink("p.txt", dir / "q.txt");
                     },
                     with({"--player-file", "p.txt", "--no-team"}),
                     1,
                     "quillorn-cli: p.txt: Too many levels of symbolic links\n",
                     "",
                     {{"p.txt", 'l', -1, "q.txt"}, {"q.txt", 'l', -1, "p.txt"}, state}});

    // Files that are not regular files are written into as they are.
    table.push_back({"FifoIsWrittenThrough",
                     [](const fs::path& dir) {
                         copyState(dir);
                         ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0620), 0);
                         ASSERT_EQ(chmod((dir / "pipe").c_str(), 0620), 0);
                     },
                     with({"--player-file", "pipe", "--no-team"}),
                     0,
                     "",
                     "pipe\n",
                     {{"pipe", 'p', 0620, player}, state},
                     false,
                     "pipe"});
    const auto nullDevice = [](const fs::path& dir) {
        copyState(dir);
        if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
        chmod((dir / "null").c_str(), 0666);
    };
    table.push_back({"DeviceIsWrittenThrough",
                     nullDevice,
                     with({"--player-file", "null", "--team-file", "null"}),
                     0,
                     "",
                     "null\nnull\n",
                     {{"null", 'c', 0666}, state}});
    Row deviceAsNobody{"DeviceIsWrittenThroughByAnyUser",
                       nullDevice,
                       with({"--player-file", "null", "--team-file", "null"}),
                       0,
                       "",
                       "null\nnull\n",
                       {{"null", 'c', 0666}, state}};
    deviceAsNobody.unprivileged = true;
    table.push_back(deviceAsNobody);

    // What a replaced file keeps.
    table.push_back({"ReplacedFileKeepsItsModeOwnerAndGroup",
                     [](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "p.txt", oldFile, 0640, nobody);
                         makeFile(dir / "t.txt", oldFile, 0604);
                     },
                     with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                     0,
                     "",
                     "p.txt\nt.txt\n",
                     {{"p.txt", 'f', 0640, player, nobody}, state, {"t.txt", 'f', 0604, team, 0}}});
    table.push_back({"ReadOnlyFileIsReplacedByRootAndStaysReadOnly",
                     [](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "p.txt", oldFile, 0444);
                     },
                     with({"--player-file", "p.txt", "--no-team"}),
                     0,
                     "",
                     "p.txt\n",
                     {{"p.txt", 'f', 0444, player}, state}});
    table.push_back({"FileWithOtherHardLinksIsRefused",
                     [](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "p.txt", oldFile, 0644);
                         fs::create_hard_link(dir / "p.txt", dir / "same.txt");
                     },
                     with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                     1,
                     "quillorn-cli: p.txt: has other hard links, which would keep the old data "
                     "if it were replaced; remove them or choose another name\n",
                     "t.txt\n",
                     {{"p.txt", 'f', 0644, oldFile},
                      {"same.txt", 'f', 0644, oldFile},
                      {"t.txt", 'f', 0644, team},
                      state}});
    const std::string longName = std::string(251, 'n') + ".txt";
    table.push_back({"NameOfTheLongestLength",
                     copyState,
                     with({"--player-file", longName, "--no-team"}),
                     0,
                     "",
                     longName + "\n",
                     {{longName, 'f', 0644, player}, state}});

    // The same cases as a user other than root, in a folder of that user.
    Row readOnlyFile{
        "ReadOnlyFileIsRefusedAsAnotherUser",
        [](const fs::path& dir) {
            copyState(dir);
            makeFile(dir / "p.txt", oldFile, 0444, nobody);
        },
        with({"--player-file", "p.txt", "--team-file", "t.txt"}),
        1,
        "quillorn-cli: p.txt: Permission denied\n",
        "t.txt\n",
        {{"p.txt", 'f', 0444, oldFile, nobody}, {"t.txt", 'f', 0644, team, nobody}, state}};
    readOnlyFile.unprivileged = true;
    table.push_back(readOnlyFile);
    Row othersFile{"FileOfAnotherUserThatThisUserMayNotWrite",
                   [](const fs::path& dir) {
                       copyState(dir);
                       makeFile(dir / "p.txt", oldFile, 0644, 0);
                   },
                   with({"--player-file", "p.txt", "--no-team"}),
                   1,
                   "quillorn-cli: p.txt: Permission denied\n",
                   "",
                   {{"p.txt", 'f', 0644, oldFile, 0}, state}};
    othersFile.unprivileged = true;
    table.push_back(othersFile);
    // Writable by all: replaced, with the mode kept but not the owner, which
    // only root may give away.
    Row sharedFile{"FileOfAnotherUserThatAllMayWrite",
                   [](const fs::path& dir) {
                       copyState(dir);
                       makeFile(dir / "p.txt", oldFile, 0666, 0);
                   },
                   with({"--player-file", "p.txt", "--no-team"}),
                   0,
                   "",
                   "p.txt\n",
                   {{"p.txt", 'f', 0666, player, nobody}, state}};
    sharedFile.unprivileged = true;
    table.push_back(sharedFile);
    Row readOnlyFolder{"WritableFileInAReadOnlyFolder",
                       [](const fs::path& dir) {
                           copyState(dir);
                           fs::create_directory(dir / "ro");
                           makeFile(dir / "ro/p.txt", oldFile, 0644, nobody);
                           ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
                           ASSERT_EQ(chown((dir / "ro").c_str(), nobody, nobody), 0);
                       },
                       with({"--player-file", "ro/p.txt", "--team-file", "ro/t.txt"}),
                       1,
                       "quillorn-cli: ro/p.txt: Permission denied (its folder takes no new file, "
                       "and the file is only ever replaced whole)\n"
                       "quillorn-cli: ro/t.txt: Permission denied\n",
                       "",
                       {{"ro", 'd', 0555}, {"ro/p.txt", 'f', 0644, oldFile, nobody}, state}};
    readOnlyFolder.unprivileged = true;
    table.push_back(readOnlyFolder);

    // Temporary files of killed runs: those older than a minute go when no
    // other writer is at work in the folder; the rest, and names that only
    // look alike, stay.
    const std::string look = std::string(tempFilePrefix) + "x";
    const auto leftBehind = [=](const fs::path& dir) {
        copyState(dir);
        fs::create_directory(dir / "sub");
        const std::pair<fs::path, int> ages[] = {
            {dir / tempFileName(0), 120},         {dir / tempFileName(1), 5},
            {dir / tempFileName(5), 120},         {dir / look, 120},
            {dir / "sub" / tempFileName(0), 120},
        };
        for (const auto& [path, age] : ages) {
            writeFile(path, "half a file");
            setAge(path, age);
        }
    };
    table.push_back({"TemporaryFilesLeftByKilledRunsAreRemoved",
                     leftBehind,
                     with({"--player-file", "p.txt", "--no-team"}),
                     0,
                     "",
                     "p.txt\n",
                     {{tempFileName(1), 'f', -1, "half a file"},
                      {look, 'f', -1, "half a file"},
                      {"p.txt", 'f', 0644, player},
                      {"sub", 'd'},
                      {"sub/" + tempFileName(0), 'f', -1, "half a file"},
                      state}});
    // Another writer at work in the folder (its claim held by the test): no
    // temporary file can be told from one of its own, and all stay.
    Row inUse{"TemporaryFilesOfAFolderInUseStay",
              leftBehind,
              with({"--player-file", "p.txt", "--no-team"}),
              0,
              "",
              "p.txt\n",
              {{tempFileName(0), 'f', -1, "half a file"},
               {tempFileName(1), 'f', -1, "half a file"},
               {tempFileName(5), 'f', -1, "half a file"},
               {look, 'f', -1, "half a file"},
               {"p.txt", 'f', 0644, player},
               {"sub", 'd'},
               {"sub/" + tempFileName(0), 'f', -1, "half a file"},
               state}};
    inUse.held = ".";
    table.push_back(inUse);

    // One call, one write per file: outputs named twice, or naming a save
    // state, are a usage error and nothing is written.
    const std::string again = "\nRun with --help for more information.\n";
    table.push_back({"OneFileNamedTwice",
                     copyState,
                     with({"--player-file", "x.txt", "--team-file", "./x.txt"}),
                     2,
                     "--player-file and --team-file name one file, ./x.txt: a call writes each "
                     "file once" +
                         again,
                     "",
                     {state}});
    table.push_back({"OneFileNamedTwiceThroughALink",
                     [](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "p.txt", oldFile, 0644);
                         fs::create_symlink("p.txt", dir / "same.txt");
                     },
                     with({"--player-file", "p.txt", "--team-file", "same.txt"}),
                     2,
                     "--player-file and --team-file name one file, same.txt: a call writes each "
                     "file once" +
                         again,
                     "",
                     {{"p.txt", 'f', 0644, oldFile}, {"same.txt", 'l', -1, "p.txt"}, state}});
    table.push_back({"OutputThatIsTheSaveState",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_symlink("week03.sta", dir / "link.sta");
                     },
                     with({"--player-file", "p.txt", "--team-file", "link.sta"}),
                     2,
                     "--team-file names the save state week03.sta: a save state is never "
                     "written" +
                         again,
                     "",
                     {{"link.sta", 'l', -1, "week03.sta"},
                      {"week03.sta", 'f', 0644, readFile(golden / "nesticle/week03.sta")}}});
    table.push_back(
        {"CombinedFileThatIsASaveState",
         [](const fs::path& dir) {
             copyState(dir);
             fs::copy_file(dir / "week03.sta", dir / "season_team.txt");
         },
         {"--emulator", "nesticle", "--combined", "season", "week03.sta", "season_team.txt"},
         2,
         "--combined names the save state season_team.txt: a save state is never "
         "written" +
             again,
         "",
         {{"season_team.txt", 'f', 0644, readFile(golden / "nesticle/week03.sta")}, state}});
    // Standard output and FIFOs may be named twice: they carry what is written.
    table.push_back({"BothFilesToStandardOutput",
                     copyState,
                     with({"--player-file", "-", "--team-file", "/dev/stdout"}),
                     0,
                     "",
                     player + team,
                     {state}});
    table.push_back(
        {"CombinedFileToStandardOutput",
         [](const fs::path& dir) {
             copyState(dir);
             fs::create_directory(dir / "b");
             fs::copy_file(dir / "week03.sta", dir / "b/week03.sta");
             chmod((dir / "b/week03.sta").c_str(), 0644);
         },
         {"--emulator", "nesticle", "--combined", "-", "--no-team", "week03.sta", "b/week03.sta"},
         0,
         "",
         player + "\r\n" + player,
         {{"b", 'd'}, {"b/week03.sta", 'f', 0644}, state}});
    table.push_back({"ListOfPathsEndedByNulBytes",
                     copyState,
                     with({"-0", "--player-file", "p\nq.txt", "--team-file", "t.txt"}),
                     0,
                     "",
                     std::string("p\nq.txt\0t.txt\0", 14),
                     {{"p\nq.txt", 'f', 0644, player}, {"t.txt", 'f', 0644, team}, state}});
    // Two save states of one name in one batch: the later one is not written.
    table.push_back(
        {"TwoSaveStatesThatGiveOneName",
         [](const fs::path& dir) {
             copyState(dir);
             fs::create_directory(dir / "b");
             fs::copy_file(dir / "week03.sta", dir / "b/week03.sta");
             chmod((dir / "b/week03.sta").c_str(), 0644);
         },
         {"--emulator", "nesticle", "--no-team", "week03.sta", "b/week03.sta"},
         1,
         "quillorn-cli: 03_NYG-DAL_player.txt: not written: b/week03.sta and week03.sta, earlier "
         "in this call, both give this name; to keep both, give them other names (one call "
         "each, with --player-file and --team-file) or write them into one pair of files with "
         "--combined\n",
         "03_NYG-DAL_player.txt\n",
         {{"03_NYG-DAL_player.txt", 'f', 0644, player},
          {"b", 'd'},
          {"b/week03.sta", 'f', 0644},
          state}});
    table.push_back({"SuggestedNameThatIsASaveState",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::copy_file(dir / "week03.sta", dir / "03_NYG-DAL_team.txt");
                     },
                     {"--emulator", "nesticle", "--no-player", "week03.sta", "03_NYG-DAL_team.txt"},
                     1,
                     "quillorn-cli: 03_NYG-DAL_team.txt: not written over: it is the save state "
                     "03_NYG-DAL_team.txt of this call\n",
                     "0_NYG-DAL_team.txt\n",
                     {{"03_NYG-DAL_team.txt", 'f', 0644, readFile(golden / "nesticle/week03.sta")},
                      {"0_NYG-DAL_team.txt", 'f', 0644},
                      state}});
    // Missing folders are made, as --output-dir is.
    table.push_back({"MissingFoldersOfNamedFilesAreMade",
                     copyState,
                     with({"--player-file", "new/a/p.txt", "--team-file", "new/b/t.txt"}),
                     0,
                     "",
                     "new/a/p.txt\nnew/b/t.txt\n",
                     {{"new", 'd'},
                      {"new/a", 'd'},
                      {"new/a/p.txt", 'f', 0644, player},
                      {"new/b", 'd'},
                      {"new/b/t.txt", 'f', 0644, team},
                      state}});
    table.push_back({"MissingFolderOfCombinedFilesIsMade",
                     copyState,
                     {"--emulator", "nesticle", "--combined", "stats/season", "week03.sta"},
                     0,
                     "",
                     "stats/season_player.txt\nstats/season_team.txt\n",
                     {{"stats", 'd'},
                      {"stats/season_player.txt", 'f', 0644, player},
                      {"stats/season_team.txt", 'f', 0644, team},
                      state}});
    table.push_back({"FolderThatCannotBeMade",
                     [](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "blocker", oldFile, 0644);
                     },
                     with({"--player-file", "blocker/p.txt", "--team-file", "t.txt"}),
                     1,
                     "quillorn-cli: blocker/p.txt: its folder cannot be made: Not a directory\n",
                     "t.txt\n",
                     {{"blocker", 'f', 0644, oldFile}, {"t.txt", 'f', 0644, team}, state}});
    // Standard output that cannot be written: the files are, and the run says so.
    Row fullOutput{"StandardOutputOnAFullDisk",
                   [](const fs::path& dir) {
                       copyState(dir);
                       if (mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                           GTEST_SKIP()
                               << "cannot make a device node here: " << std::strerror(errno);
                   },
                   with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                   1,
                   "quillorn-cli: standard output: No space left on device\n",
                   "",
                   {{"full", 'c'}, {"p.txt", 'f', 0644, player}, state}};
    fullOutput.stdoutTo = "full";
    table.push_back(fullOutput);
    return table;
}

class OutputsTest : public ::testing::TestWithParam<Row> {
  protected:
    test::TempDir dir;
};

TEST_P(OutputsTest, GivesItsStatusMessagesAndFiles) {
    const Row& row = GetParam();
    row.setup(dir.path());
    if (::testing::Test::IsSkipped()) return;
    std::vector<std::string> args{"extract"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    std::string cli = QUILLORN_CLI;
    if (!row.stdoutTo.empty()) {
        args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" >" + row.stdoutTo, cli});
        cli = "/bin/sh";
    }
    if (row.unprivileged) {
        if (getuid() != 0) GTEST_SKIP() << "needs root, to become another user";
        ASSERT_EQ(chown(dir.path().c_str(), nobody, nobody), 0);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", cli});
        cli = "/usr/bin/setpriv";
        if (!fs::exists(cli)) GTEST_SKIP() << "setpriv is not installed";
    }
    // A reader waiting on the FIFO before the program opens it; what the
    // program writes fits the pipe, so it never waits for the test.
    int fifo = -1;
    if (!row.fifo.empty()) {
        fifo = open((dir / row.fifo).c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fifo, 0);
    }
    int held = -1;
    if (!row.held.empty()) {
        held = open((dir / row.held).c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(flock(held, LOCK_SH), 0);
    }
    const std::vector<std::string> before = listing(dir.path());

    const test::CliResult r = test::runCli(cli.c_str(), dir.path(), args);

    if (held >= 0) close(held);
    std::string fromFifo;
    if (fifo >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fifo, buffer, sizeof buffer)) > 0;) fromFifo.append(buffer, n);
        close(fifo);
    }
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, row.out);
    const std::vector<std::string> after = listing(dir.path());
    for (const std::string& name : after) {
        if (fs::path(name).filename().string().starts_with(tempFilePrefix)) {
            EXPECT_NE(std::find(before.begin(), before.end(), name), before.end())
                << "temporary file left: " << name;
        }
    }
    std::vector<std::string> expectedNames;
    for (const Entry& e : row.entries) expectedNames.push_back(e.name);
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(after, expectedNames);
    for (const Entry& e : row.entries) {
        const fs::path path = dir / e.name;
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << e.name;
        EXPECT_EQ(typeOf(path), e.type) << e.name;
        if (e.mode >= 0) {
            EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(e.mode)) << e.name;
        }
        if (e.owner) {
            EXPECT_EQ(st.st_uid, *e.owner) << e.name;
            EXPECT_EQ(st.st_gid, *e.owner) << e.name;
        }
        if (!e.bytes) continue;
        const std::string bytes = e.type == 'l'   ? fs::read_symlink(path).string()
                                  : e.type == 'p' ? fromFifo
                                                  : readFile(path);
        EXPECT_EQ(bytes, *e.bytes) << e.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputsTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace quillorn
