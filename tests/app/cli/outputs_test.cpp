// quillorn-cli's output files: links, FIFOs, devices, modes, owners, ACLs and
// extended attributes, hard links, read-only files and folders, long names,
// one file under two names, files named like temporary ones, --no-clobber,
// and file systems that refuse unnamed files, renames that never replace,
// hard links or /proc. One row each, with the exit status, the messages,
// what is printed and every file of the folder afterwards: its type, its mode
// and, where it matters, its owner, ACL and bytes, so that no row may leave
// a temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// The folder of golden files is fixed at build time by the QUILLORN_GOLDEN_DIR macro. Save states
// are copied from it into a test's own folder, and expected bytes are read from it, so a test that
// wrote into it would spoil the expectations of other tests.
const fs::path golden = QUILLORN_GOLDEN_DIR;
// The bytes of a file that was there before the run. An entry that expects them afterwards proves
// the old file was left alone, and an entry that expects player or team proves it was replaced.
const std::string oldFile = "last week's file";

using test::CliRow;
using test::Entry;
using test::nobody;
using Row = CliRow;

// Sets the exact mode with chmod, since the mode of a newly written file depends on the umask, and
// gives the file to one id as both user and group. Giving it to somebody else takes root's rights.
// A failed ASSERT returns from this function alone, so the setup that called it runs on with the
// test already marked as failed.
void makeFile(const fs::path& path, const std::string& bytes, int mode, uid_t owner = 0) {
    writeFile(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
}

// Runs a command of the acl package or the attr package on a file of the
// test; the case is skipped where the file system or the machine has none.
void fileCommand(const std::string& command) {
    // GTEST_SKIP returns from this function but not from the setup that called it, so later
    // statements of that setup still run. The command goes through the shell, which is why callers
    // put the path in single quotes.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot run here: " << command;
}

// Its signature is that of a row's setup, so rows that need nothing but the save state pass it
// directly. copy_file throws when the source is missing or the target exists, so it can be called
// once per folder.
void copyState(const fs::path& dir) {
    fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
    // The copy takes over the permissions of the golden file, which depend on how the sources were
    // checked out. Setting 0644 here is what lets the shared state entry name a fixed mode.
    chmod((dir / "week03.sta").c_str(), 0644);
}

// Moves both the access and the modification time into the past, counted from now. The change time
// cannot be set this way and stays at the present.
void setAge(const fs::path& path, int seconds) {
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    utimes(path.c_str(), times);
}

// Builds the table in the order name, setup, arguments, exit status, standard error, standard
// output and entries of the folder. Rarer settings are assigned to a named Row before it is
// pushed. The expected texts are read here, while the setups are merely stored and run later, each
// in its own test's folder.
std::vector<Row> rows() {
    const std::string player = test::goldenFile("nesticle", "full", "player.txt");
    const std::string team = test::goldenFile("nesticle", "full", "team.txt");
    const std::vector<std::string> base = {"--emulator", "nesticle"};
    // Puts the emulator in front and the save state at the end. For example, --player-file p.txt
    // --no-team becomes --emulator nesticle --player-file p.txt --no-team week03.sta. Rows with a
    // list, a batch or --combined that need other operands spell out their arguments instead.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = base;
        a.insert(a.end(), more.begin(), more.end());
        a.push_back("week03.sta");
        return a;
    };
    // States the name, type and mode but no bytes. Rows about writing over a save state compare an
    // entry with the golden bytes as well, because a changed content would not show here.
    const Entry state{"week03.sta", 'f', 0644};
    // The entries of a row are not kept in name order: several rows put state before t.txt. A
    // comparison must therefore not lean on their order. A mode of -1 stands for one the row does
    // not state, as with links.
    std::vector<Row> table;

    // Links: the file named is replaced beside itself, and the link stays.
    table.push_back({"LinkIsFollowedAndStaysALink",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_directory(dir / "real");
                         // The mode 0640 differs from the 0644 that new files get in these rows,
                         // so the expected entry shows that the mode of the link's target was
                         // carried over and not just a default.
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
    // The second link is relative to its own folder: a leads to sub/b, and ../t.txt seen from sub
    // is t.txt beside a. Read from the working folder instead, it would land outside the test's
    // folder. The name printed is the one given, a, and not the file reached.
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
    // The refusal is about what the link leads to, but the message carries the name given on the
    // command line. Replacing the link itself by a file would show up as a changed p.txt entry.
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
    // Neither name ever reaches a file, so the system's own ELOOP text is expected, and both links
    // have to be there afterwards.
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
                         // mkfifo cuts its mode by the umask: with 022, the 0620 asked for would
                         // become 0600. The chmod after it restores the group's write bit that the
                         // expected entry names. Opening a FIFO for writing waits for a reader,
                         // and the row's last value gives the runner the name of the pipe.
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
    // Shared by the two device rows. On Linux, character device 1, 3 is the null device, which
    // takes what is written and keeps nothing, so the entry afterwards has no bytes to compare.
    // Its type 'c' shows that no regular file was put in its place.
    const auto nullDevice = [](const fs::path& dir) {
        copyState(dir);
        // Making a device node takes a privilege that root in a container may lack, so the case is
        // skipped there and not failed.
        if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
        // mknod is subject to the umask, which would usually take the write bit from others. The
        // row run as another user depends on that bit.
        chmod((dir / "null").c_str(), 0666);
    };
    // Both outputs name one path here and both are printed. For a regular file the same arguments
    // are a usage error, as OneFileNamedTwice shows; a device is written through and loses nothing
    // by a second write.
    table.push_back({"DeviceIsWrittenThrough",
                     nullDevice,
                     with({"--player-file", "null", "--team-file", "null"}),
                     0,
                     "",
                     "null\nnull\n",
                     {{"null", 'c', 0666}, state}});
    // The same setup and expectations as the row before, with only the user changed. The folder's
    // entry must stay the device even when the writer has no right beyond the 0666 of the node.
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
                         // The two files differ in mode and in owner, and neither mode is 0644. A
                         // replacement that took the default mode, mixed up the two files or
                         // stayed with the running root would each give a wrong entry.
                         makeFile(dir / "p.txt", oldFile, 0640, nobody);
                         makeFile(dir / "t.txt", oldFile, 0604);
                     },
                     with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                     0,
                     "",
                     "p.txt\nt.txt\n",
                     {{"p.txt", 'f', 0640, player, nobody}, state, {"t.txt", 'f', 0604, team, 0}}});
    // Root passes the permission check, so the read-only mode does not stop the replacement. The
    // new file must end with 0444 too, and not with a mode that was convenient while it was being
    // written.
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
    // A replacement gives the name p.txt a new file, so same.txt would go on showing the old
    // bytes. The refusal concerns that one output: t.txt is still written and printed, and the
    // status is 1 because something failed.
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
    // 251 letters and the four characters of .txt make 255, the longest file name common Linux
    // file systems take. A temporary name made by adding to the target's name would be too long
    // here.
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
            // The user owns the file, but 0444 gives the owner no write bit. A rename over it
            // needs rights on the folder alone and would succeed, so the expected refusal shows
            // that the file's own permission counts as well.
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
                       // The file is root's with 0644, so the other user may read it and no more.
                       // As above, the rights on the folder would be enough to rename over it, and
                       // yet it has to keep its bytes and its owner.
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
    // Two outputs in one closed folder fail for different reasons. The existing file is itself
    // writable, so its message adds why that is not enough; the new file gets the plain system
    // text. Nothing is printed because neither was written.
    Row readOnlyFolder{"WritableFileInAReadOnlyFolder",
                       [](const fs::path& dir) {
                           copyState(dir);
                           fs::create_directory(dir / "ro");
                           makeFile(dir / "ro/p.txt", oldFile, 0644, nobody);
                           // The folder is closed after the file has been put in. The mode 0555
                           // takes the write bit from its owner too, so handing it to the user
                           // under test does not open it again.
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

    // Files that are named like the program's temporary files are the user's:
    // old or new, in the folder written into, in the folder of a named file
    // and in the folder that a followed link leads into, they all stay.
    const auto lookAlikes = [](const fs::path& dir) {
        copyState(dir);
        fs::create_directories(dir / "sub");
        fs::create_directories(dir / "real");
        makeFile(dir / "real/p.txt", oldFile, 0644);
        fs::create_symlink("real/p.txt", dir / "p.txt");
        for (const char* folder : {"", "sub/", "real/"}) {
            for (const char* name : {".quillorn-tmp-0", ".quillorn-tmp-7", ".quillorn-tmp-12",
                                     ".quillorn-0123456789abcdef"}) {
                const fs::path path = dir / (std::string(folder) + name);
                writeFile(path, "the user's own");
                // An hour of age makes the files look like leftovers of an earlier run, so a
                // clean-up that goes by name and age would be caught taking them.
                setAge(path, 3600);
            }
        }
    };
    // Uses the same folders and names as the setup above, and the two lists have to be changed
    // together. The mode is -1 because the setup writes these files without setting one.
    std::vector<Entry> lookAlikesAfter;
    for (const char* folder : {"", "sub/", "real/"}) {
        for (const char* name : {".quillorn-tmp-0", ".quillorn-tmp-7", ".quillorn-tmp-12",
                                 ".quillorn-0123456789abcdef"}) {
            lookAlikesAfter.push_back({std::string(folder) + name, 'f', -1, "the user's own"});
        }
    }
    // Takes the first list by value and returns the extended copy, so lookAlikesAfter itself is
    // left unchanged.
    const auto plus = [](std::vector<Entry> a, const std::vector<Entry>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    table.push_back({"FilesNamedLikeTemporaryFilesStay", lookAlikes,
                     with({"--player-file", "p.txt", "--team-file", "sub/t.txt"}), 0, "",
                     "p.txt\nsub/t.txt\n",
                     plus(lookAlikesAfter, {{"p.txt", 'l', -1, "real/p.txt"},
                                            {"real", 'd'},
                                            {"real/p.txt", 'f', 0644, player},
                                            {"sub", 'd'},
                                            {"sub/t.txt", 'f', 0644, team},
                                            state})});

    // One call, one write per file: outputs named twice, or naming a save
    // state, are a usage error and nothing is written.
    const auto usage = [](const std::string& problem) {
        // Usage errors end with the hint at --help and come with status 2. A refusal of a single
        // output has neither: it gives one message and status 1, and the other output may still be
        // written.
        return "quillorn-cli: " + problem + "\nRun with --help for more information.\n";
    };
    // The path in the message is the one given to --team-file, spelled as the user typed it, so
    // ./x.txt is expected and not x.txt.
    const auto namedTwice = [&](const std::string& path) {
        return usage("--player-file and --team-file name one file, " + path +
                     ": a call writes each file once");
    };
    // Neither spelling exists yet, so there is no device and inode number to compare. The two have
    // to be recognised as one file from their folder and their name.
    table.push_back({"OneFileNamedTwice",
                     copyState,
                     with({"--player-file", "x.txt", "--team-file", "./x.txt"}),
                     2,
                     namedTwice("./x.txt"),
                     "",
                     {state}});
    table.push_back({"OneFileNamedTwiceThroughALink",
                     [](const fs::path& dir) {
                         copyState(dir);
                         // The file is there before the run, so its old bytes afterwards show that
                         // the clash was found before either output was written.
                         makeFile(dir / "p.txt", oldFile, 0644);
                         fs::create_symlink("p.txt", dir / "same.txt");
                     },
                     with({"--player-file", "p.txt", "--team-file", "same.txt"}),
                     2,
                     namedTwice("same.txt"),
                     "",
                     {{"p.txt", 'f', 0644, oldFile}, {"same.txt", 'l', -1, "p.txt"}, state}});
    // Two new files that are one: through a link to the folder, and through a
    // link to a file still to be made.
    table.push_back({"OneNewFileNamedTwiceThroughALinkedFolder",
                     [](const fs::path& dir) {
                         copyState(dir);
                         // The link names its own folder, so L/X.txt and X.txt are one file
                         // although no part of the two paths looks alike but the last.
                         fs::create_directory_symlink(".", dir / "L");
                     },
                     with({"--player-file", "L/X.txt", "--team-file", "X.txt"}),
                     2,
                     namedTwice("X.txt"),
                     "",
                     {{"L", 'l', -1, "."}, state}});
    // LY leads to a file that does not exist. Following it gives Y.txt, the same name as the other
    // output, so the check has to resolve dangling links as well.
    table.push_back({"OneNewFileNamedTwiceThroughALinkToIt",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_symlink("Y.txt", dir / "LY");
                     },
                     with({"--player-file", "LY", "--team-file", "Y.txt"}),
                     2,
                     namedTwice("Y.txt"),
                     "",
                     {{"LY", 'l', -1, "Y.txt"}, state}});
    // The player file alone would be fine, yet p.txt is missing from the entries: the clash ends
    // the whole call before its first write. The save state's entry is written out with its bytes,
    // because state would check just the mode.
    table.push_back({"OutputThatIsTheSaveState",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_symlink("week03.sta", dir / "link.sta");
                     },
                     with({"--player-file", "p.txt", "--team-file", "link.sta"}),
                     2,
                     usage("--team-file link.sta: is a save state of this call, and a save "
                           "state is never written over"),
                     "",
                     {{"link.sta", 'l', -1, "week03.sta"},
                      {"week03.sta", 'f', 0644, readFile(golden / "nesticle/week03.sta")}}});
    // --combined takes a prefix, not a file name: season stands for season_player.txt and
    // season_team.txt. The second is also given as a save state, so the message names the full
    // file name made from the prefix.
    table.push_back(
        {"CombinedFileThatIsASaveState",
         [](const fs::path& dir) {
             copyState(dir);
             fs::copy_file(dir / "week03.sta", dir / "season_team.txt");
         },
         {"--emulator", "nesticle", "--combined", "season", "week03.sta", "season_team.txt"},
         2,
         usage("--combined season_team.txt: is a save state of this call, and a save state "
               "is never written over"),
         "",
         {{"season_team.txt", 'f', 0644, readFile(golden / "nesticle/week03.sta")}, state}});
    // An output that is the call's --files-from list, under its name, through
    // a link, or as standard input: a usage error, the list left as it is.
    const Entry list{"list.txt", 'f', 0644, "week03.sta\n"};
    // The save state is named by the list and not on the command line. The rows that use it
    // therefore write out their arguments, since the helper with would add week03.sta a second
    // time.
    const auto withList = [&](const fs::path& dir) {
        copyState(dir);
        makeFile(dir / "list.txt", "week03.sta\n", 0644);
    };
    const auto listRefused = [&](const std::string& named) {
        return usage(named +
                     ": is the --files-from list of this call, and a list is never "
                     "written over");
    };
    // The list file is also the player output. t.txt would be free to write, but it is absent
    // afterwards, because a usage error stops the call as a whole.
    table.push_back({"PlayerFileThatIsTheList",
                     withList,
                     {"--emulator", "nesticle", "--files-from", "list.txt", "--player-file",
                      "list.txt", "--team-file", "t.txt"},
                     2,
                     listRefused("--player-file list.txt"),
                     "",
                     {list, state}});
    table.push_back(
        {"TeamFileThatLinksToTheList",
         [&](const fs::path& dir) {
             withList(dir);
             fs::create_symlink("list.txt", dir / "link.txt");
         },
         {"--emulator", "nesticle", "--files-from", "list.txt", "--team-file", "link.txt"},
         2,
         listRefused("--team-file link.txt"),
         "",
         {list, {"link.txt", 'l', -1, "list.txt"}, state}});
    // The prefix s gives s_team.txt, which is the list. s_player.txt would not clash with anything
    // and still is not made.
    table.push_back({"CombinedFileThatIsTheList",
                     [&](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "s_team.txt", "week03.sta\n", 0644);
                     },
                     {"--emulator", "nesticle", "--combined", "s", "--files-from", "s_team.txt"},
                     2,
                     listRefused("--combined s_team.txt"),
                     "",
                     {{"s_team.txt", 'f', 0644, "week03.sta\n"}, state}});
    // A suggested name that is the list: that file is not written, the other is.
    table.push_back({"SuggestedNameThatIsTheList",
                     [&](const fs::path& dir) {
                         // With no output named, the file names are made from the save state:
                         // week03.sta supplies the 03 in front. That is why this clash ends in
                         // status 1 with the player file written, where a clash the user typed is
                         // a usage error.
                         copyState(dir);
                         makeFile(dir / "03_NYG-DAL_team.txt", "week03.sta\n", 0644);
                     },
                     {"--emulator", "nesticle", "--files-from", "03_NYG-DAL_team.txt"},
                     1,
                     "quillorn-cli: 03_NYG-DAL_team.txt: is the --files-from list of this call, "
                     "and a list is never written over\n",
                     "03_NYG-DAL_player.txt\n",
                     {{"03_NYG-DAL_player.txt", 'f', 0644, player},
                      {"03_NYG-DAL_team.txt", 'f', 0644, "week03.sta\n"},
                      state}});
    // Standard output and FIFOs may be named twice: they carry what is written.
    table.push_back({"BothFilesToStandardOutput",
                     copyState,
                     with({"--player-file", "-", "--team-file", "/dev/stdout"}),
                     0,
                     "",
                     player + team,
                     {state}});
    // The content goes to standard output, so no file names are printed among it. Both operands
    // are the same save state, hence the same text twice, with one CR LF pair between the two
    // games and none after the last.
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
    // With -0 the printed names end in a NUL byte, so a newline inside a name stays unambiguous.
    // The length is given because a plain literal would stop at its first NUL: p, newline, q.txt
    // and NUL are 8 bytes, t.txt and NUL are 6, together 14.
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
             // Two files of the same name need two folders. Both are week03.sta, so both games
             // suggest 03_NYG-DAL_player.txt, and the first on the command line gets it.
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
    // A suggested name that links to the file an earlier save state wrote:
    // that file is not written a second time.
    table.push_back(
        {"SuggestedNameThatLinksToAnEarlierGamesFile",
         [](const fs::path& dir) {
             copyState(dir);
             fs::copy_file(dir / "week03.sta", dir / "week04.sta");
             // The link dangles at the start and becomes valid once week03.sta has been written.
             // When week04.sta then suggests 04_NYG-DAL_player.txt, following the link would
             // replace the first game's file, so the two are treated like save states that give
             // one name.
             fs::create_symlink("03_NYG-DAL_player.txt", dir / "04_NYG-DAL_player.txt");
         },
         {"--emulator", "nesticle", "--no-team", "week03.sta", "week04.sta"},
         1,
         "quillorn-cli: 04_NYG-DAL_player.txt: not written: week04.sta and week03.sta, earlier "
         "in this call, both give this name; to keep both, give them other names (one call "
         "each, with --player-file and --team-file) or write them into one pair of files with "
         "--combined\n",
         "03_NYG-DAL_player.txt\n",
         {{"03_NYG-DAL_player.txt", 'f', 0644, player},
          {"04_NYG-DAL_player.txt", 'l', -1, "03_NYG-DAL_player.txt"},
          state,
          {"week04.sta", 'f'}}});
    // A named file that is the other file's suggested name: written once.
    table.push_back({"NamedFileThatIsTheOtherFilesSuggestedName",
                     copyState,
                     with({"--player-file", "03_NYG-DAL_team.txt"}),
                     1,
                     "quillorn-cli: 03_NYG-DAL_team.txt: not written: it is a file written "
                     "earlier in this call\n",
                     "03_NYG-DAL_team.txt\n",
                     {{"03_NYG-DAL_team.txt", 'f', 0644, player}, state}});
    // week03.sta suggests 03_NYG-DAL_team.txt, which is the second operand, and is refused. The
    // second operand then needs a name itself: the two characters before its ending are "am",
    // neither is a digit, so the number is 0 and the file becomes 0_NYG-DAL_team.txt. It is
    // written with a warning, while the earlier refusal makes the status 1.
    table.push_back({"SuggestedNameThatIsASaveState",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::copy_file(dir / "week03.sta", dir / "03_NYG-DAL_team.txt");
                     },
                     {"--emulator", "nesticle", "--no-player", "week03.sta", "03_NYG-DAL_team.txt"},
                     1,
                     "quillorn-cli: 03_NYG-DAL_team.txt: is a save state of this call, and a save "
                     "state is never written over\n"
                     "quillorn-cli: warning: 03_NYG-DAL_team.txt: the game number 0 was made "
                     "from \"am\", the two characters before the file name's ending, a "
                     "character that is not a digit counting as 0\n",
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
    // In stats/season the part before the slash is a folder to be made and the rest is the prefix
    // of both file names.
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
    // A regular file stands where the folder would have to be, so making the folder fails with
    // ENOTDIR. The file in the way keeps its bytes, and the other output is written as usual.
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
    // Standard output that cannot be written: every file is, and the run says so once.
    Row fullOutput{
        "StandardOutputOnAFullDisk",
        [](const fs::path& dir) {
            copyState(dir);
            // On Linux, character device 1, 7 is the full device: each write to it fails with
            // ENOSPC. It stands in for a full disk under standard output while the folder itself
            // still has room.
            if (mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
        },
        with({"--player-file", "p.txt", "--team-file", "t.txt"}),
        1,
        "quillorn-cli: standard output: No space left on device\n",
        "",
        {{"full", 'c'}, {"p.txt", 'f', 0644, player}, {"t.txt", 'f', 0644, team}, state}};
    // The printed names go to the device, so the row expects an empty output. The path is
    // relative, like those of the output files.
    fullOutput.stdoutTo = "full";
    table.push_back(fullOutput);
    // Starts as a copy and replaces what differs. No device is needed, so the setup is the plain
    // one, and the entry for it has to go from the list as well.
    Row closedOutput = fullOutput;
    closedOutput.name = "StandardOutputClosed";
    closedOutput.err = "quillorn-cli: standard output: Bad file descriptor\n";
    closedOutput.entries = {{"p.txt", 'f', 0644, player}, {"t.txt", 'f', 0644, team}, state};
    closedOutput.setup = copyState;
    // In shell notation this closes standard output. The next file a program opens then gets the
    // lowest free descriptor, which can be 1, and printed names could end up inside it. The full
    // bytes of p.txt and t.txt in the entries would show that.
    closedOutput.stdoutTo = "&-";
    table.push_back(closedOutput);

    // What a replaced file keeps beyond its mode: its ACL and every other
    // extended attribute, and never wider access than it gave.
    const auto withAcl = [](const char* acl, int mode) {
        // The returned setup runs long after withAcl has ended, so it holds its own copies of acl
        // and mode. The pointer stays good because the callers pass string literals.
        return [acl, mode](const fs::path& dir) {
            copyState(dir);
            // The mode has to be set before the ACL. On a file with an ACL, chmod changes the mask
            // in place of the group's entry, which would alter what the named user may do.
            makeFile(dir / "p.txt", oldFile, mode);
            fileCommand("setfacl -m " + std::string(acl) + " '" + (dir / "p.txt").string() + "'");
        };
    };
    // Starting from 0600, setfacl adds a mask that joins the named user's r with the group's empty
    // rights, giving r. The group digit of the mode shows the mask, so the file reads 0640
    // although group::--- gives the group nothing. Keeping the mode without the ACL would
    // therefore let the group read.
    table.push_back({"ReplacedFileKeepsTheAclThatLetsOneUserRead",
                     withAcl("u:nobody:r", 0600),
                     with({"--player-file", "p.txt", "--no-team"}),
                     0,
                     "",
                     "p.txt\n",
                     {{"p.txt", 'f', 0640, player, 0,
                       "user::rw-\nuser:nobody:r--\ngroup::---\nmask::r--\nother::---\n\n"},
                      state}});
    // The mask joins the user's rw with the group's r, so 0640 turns into 0660 while the group's
    // own entry stays at r. A replacement that copied just the mode would give the group the right
    // to write.
    table.push_back({"ReplacedFileKeepsTheAclThatLetsOneUserWrite",
                     withAcl("u:nobody:rw", 0640),
                     with({"--player-file", "p.txt", "--no-team"}),
                     0,
                     "",
                     "p.txt\n",
                     {{"p.txt", 'f', 0660, player, 0,
                       "user::rw-\nuser:nobody:rw-\ngroup::r--\nmask::rw-\nother::---\n\n"},
                      state}});
    // A folder's default ACL goes to each new file in it, but not to the
    // replacement of a file that had none.
    table.push_back(
        {"ReplacedFileTakesNoAclFromItsFolder",
         [](const fs::path& dir) {
             copyState(dir);
             fs::create_directory(dir / "shared");
             makeFile(dir / "shared/p.txt", oldFile, 0600);
             // The default ACL is set after p.txt was made, so p.txt has none, and its replacement
             // must lose the one it gets by being created in this folder. The new t.txt keeps it:
             // group::r-x comes from the folder, the mask rw- cuts that to r--, and setfacl's
             // entry for nobody stays at rw.
             fileCommand("setfacl -d -m u:nobody:rw '" + (dir / "shared").string() + "'");
         },
         with({"--player-file", "shared/p.txt", "--team-file", "shared/t.txt"}),
         0,
         "",
         "shared/p.txt\nshared/t.txt\n",
         {{"shared", 'd'},
          {"shared/p.txt", 'f', 0600, player, 0, "user::rw-\ngroup::---\nother::---\n\n"},
          {"shared/t.txt", 'f', -1, team, 0,
           "user::rw-\nuser:nobody:rw-\ngroup::r-x\t#effective:r--\nmask::rw-\n"
           "other::r--\n\n"},
          state}});
    // Shared by a row where the attribute can be copied and one where it cannot, so the two differ
    // in nothing but the refused call.
    const auto withNote = [](const fs::path& dir) {
        copyState(dir);
        makeFile(dir / "p.txt", oldFile, 0644);
        fileCommand("setfattr -n user.note -v 'week 3' '" + (dir / "p.txt").string() + "'");
    };
    // The ACL is left at nullopt, as this row makes no claim about it. The value after it is the
    // expected content of user.note.
    table.push_back({"ReplacedFileKeepsItsExtendedAttributes",
                     withNote,
                     with({"--player-file", "p.txt", "--no-team"}),
                     0,
                     "",
                     "p.txt\n",
                     {{"p.txt", 'f', 0644, player, 0, std::nullopt, "week 3"}, state}});
    Row noteRefused{"FileWhoseAttributeCannotBeKeptIsLeftAsItIs",
                    withNote,
                    with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                    1,
                    "quillorn-cli: p.txt: its extended attribute user.note cannot be kept: "
                    "Operation not supported; it is left as it is\n",
                    "t.txt\n",
                    {{"p.txt", 'f', 0644, oldFile, 0, std::nullopt, "week 3"},
                     state,
                     {"t.txt", 'f', 0644, team}}};
    // Makes the setting of attributes fail for the program under test, while the setup has already
    // set the note. The old file then has to stay whole with its note, because replacing it would
    // lose the attribute. t.txt is new, has no attribute to carry over, and is written.
    noteRefused.run.refuse = "setxattr";
    table.push_back(noteRefused);
    // A link whose target cannot be read is told in the system's words, not
    // as a name too long; the other file is written.
    Row linkUnread{"LinkThatCannotBeReadIsToldAsTheSystemSaysIt",
                   [](const fs::path& dir) {
                       copyState(dir);
                       fs::create_symlink("new.txt", dir / "p.txt");
                   },
                   with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                   1,
                   "quillorn-cli: p.txt: Input/output error\n",
                   "t.txt\n",
                   {{"p.txt", 'l', -1, "new.txt"}, state, {"t.txt", 'f', 0644, team}}};
    // The link itself is sound; the failure is put into the call that reads it. p.txt must stay a
    // link, and no new.txt may appear.
    linkUnread.run.refuse = "readlink";
    table.push_back(linkUnread);
    // trusted.* attributes are listed to root alone: root keeps them, and
    // another user cannot see them, so its replacement goes without them
    // (and without a word), the user.* ones kept.
    const auto withLeague = [](uid_t owner) {
        return [owner](const fs::path& dir) {
            copyState(dir);
            makeFile(dir / "p.txt", oldFile, 0644, owner);
            fileCommand("setfattr -n trusted.league -v lakeside '" + (dir / "p.txt").string() +
                        "'");
            fileCommand("setfattr -n user.note -v 'week 3' '" + (dir / "p.txt").string() + "'");
        };
    };
    // The last two values of the entry are the contents expected in user.note and trusted.league,
    // and both have to reach the new file.
    Row leagueKept{"ReplacedFileKeepsItsTrustedAttributeAsRoot",
                   withLeague(0),
                   with({"--player-file", "p.txt", "--no-team"}),
                   0,
                   "",
                   "p.txt\n",
                   {{"p.txt", 'f', 0644, player, 0, std::nullopt, "week 3", "lakeside"}, state}};
    table.push_back(leagueKept);
    // The file belongs to the user who replaces it, so there is no question of permission. The
    // text for the missing attribute is the system's wording for ENODATA. Standard error is
    // expected to be empty, so the loss is not reported.
    Row leagueUnseen{
        "AnotherUserCannotSeeATrustedAttributeAndReplacesTheFileWithoutIt",
        withLeague(nobody),
        with({"--player-file", "p.txt", "--no-team"}),
        0,
        "",
        "p.txt\n",
        {{"p.txt", 'f', 0644, player, nobody, std::nullopt, "week 3", "none: No data available"},
         state}};
    leagueUnseen.unprivileged = true;
    table.push_back(leagueUnseen);

    // File systems that refuse what the writer would rather use (NFS, SMB
    // and FUSE refuse unnamed files and renames that never replace; some
    // take no hard links) and systems without /proc: new files and
    // replacements are written all the same, and nothing is left behind.
    const auto oneOldOneNew = [](const fs::path& dir) {
        copyState(dir);
        makeFile(dir / "t.txt", oldFile, 0640, nobody);
    };
    // One list serves the four rows below, because the result has to be the same whichever calls
    // are refused.
    const std::vector<Entry> newAndReplaced = {
        {"p.txt", 'f', 0644, player}, state, {"t.txt", 'f', 0640, team, nobody}};
    // Pairs the ending of a row's name with a comma-separated list of what is refused. The rows
    // take away one way after another: first unnamed files and renames that do not replace, then
    // hard links too, then the two ways of giving an unnamed file its name through its descriptor,
    // and finally those together with unnamed files.
    for (const auto& [name, refuse] : std::vector<std::pair<std::string, std::string>>{
             {"WhereUnnamedFilesAndRenamesThatNeverReplaceAreRefused", "tmpfile,noreplace"},
             {"WhereHardLinksAreRefusedToo", "tmpfile,noreplace,link"},
             {"WithoutProcAndWithoutALinkByDescriptor", "emptypath,proc"},
             {"WithoutProcWhereUnnamedFilesAreRefused", "tmpfile,proc,emptypath"}}) {
        Row refused{"NewAndReplacedFiles" + name,
                    oneOldOneNew,
                    with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                    0,
                    "",
                    "p.txt\nt.txt\n",
                    newAndReplaced};
        refused.run.refuse = refuse;
        table.push_back(refused);
    }
    // The same shortage for a user without root's rights. Both files are new, so there is no old
    // owner to keep, and both have to belong to that user.
    Row noProcNobody{
        "NewFilesWithoutProcAsAnotherUser",
        copyState,
        with({"--player-file", "p.txt", "--team-file", "t.txt"}),
        0,
        "",
        "p.txt\nt.txt\n",
        {{"p.txt", 'f', 0644, player, nobody}, state, {"t.txt", 'f', 0644, team, nobody}}};
    noProcNobody.unprivileged = true;
    noProcNobody.run.refuse = "proc,emptypath";
    table.push_back(noProcNobody);
    // A new file whose name a file took meanwhile, where links are refused:
    // the target made exclusively finds it there and leaves it.
    Row takenWithoutLinks{"NoClobberWhereHardLinksAreRefused",
                          [](const fs::path& dir) {
                              copyState(dir);
                              makeFile(dir / "p.txt", oldFile, 0644);
                          },
                          with({"-n", "--player-file", "p.txt", "--team-file", "t.txt"}),
                          1,
                          "quillorn-cli: p.txt: exists, and is not replaced\n",
                          "t.txt\n",
                          {{"p.txt", 'f', 0644, oldFile}, state, {"t.txt", 'f', 0644, team}}};
    // With all three refused, neither a link nor a rename can claim the name without the risk of
    // replacing something. Creating the target exclusively is still possible, since that fails
    // when the name is taken.
    takenWithoutLinks.run.refuse = "tmpfile,noreplace,link";
    table.push_back(takenWithoutLinks);

    // --no-clobber: whatever exists at a name is left as it is, as cp -n leaves it.
    table.push_back({"NoClobberLeavesAFileThatExists",
                     [](const fs::path& dir) {
                         copyState(dir);
                         makeFile(dir / "p.txt", oldFile, 0644);
                     },
                     with({"--no-clobber", "--player-file", "p.txt", "--team-file", "t.txt"}),
                     1,
                     "quillorn-cli: p.txt: exists, and is not replaced\n",
                     "t.txt\n",
                     {{"p.txt", 'f', 0644, oldFile}, state, {"t.txt", 'f', 0644, team}}});
    // t.txt links to real/none.txt, which does not exist. A check that follows links would find
    // nothing there and write through it. The name itself is taken, so it is left alone, and
    // real/none.txt must not appear among the entries.
    table.push_back({"NoClobberLeavesALinkAndWhatItNames",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::create_directory(dir / "real");
                         makeFile(dir / "real/p.txt", oldFile, 0644);
                         fs::create_symlink("real/p.txt", dir / "p.txt");
                         fs::create_symlink("real/none.txt", dir / "t.txt");
                     },
                     with({"-n", "--player-file", "p.txt", "--team-file", "t.txt"}),
                     1,
                     "quillorn-cli: p.txt: exists, and is not replaced\n"
                     "quillorn-cli: t.txt: exists, and is not replaced\n",
                     "",
                     {{"p.txt", 'l', -1, "real/p.txt"},
                      {"real", 'd'},
                      {"real/p.txt", 'f', 0644, oldFile},
                      {"t.txt", 'l', -1, "real/none.txt"},
                      state}});
    table.push_back({"NoClobberLeavesAFifo",
                     [](const fs::path& dir) {
                         copyState(dir);
                         // No reader is named in this row, unlike in FifoIsWrittenThrough. The
                         // pipe has to be refused by its existence, without an open for writing,
                         // which would wait for a reader.
                         ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
                         ASSERT_EQ(chmod((dir / "pipe").c_str(), 0644), 0);
                     },
                     with({"-n", "--player-file", "pipe", "--no-team"}),
                     1,
                     "quillorn-cli: pipe: exists, and is not replaced\n",
                     "",
                     {{"pipe", 'p', 0644}, state}});
    // The file of week03.sta exists and is kept, and the batch goes on to week04.sta, whose name
    // is free. The kept file alone makes the status 1, and just the new name is printed.
    table.push_back({"NoClobberInABatchWritesWhatIsNew",
                     [](const fs::path& dir) {
                         copyState(dir);
                         fs::copy_file(dir / "week03.sta", dir / "week04.sta");
                         makeFile(dir / "03_NYG-DAL_player.txt", oldFile, 0644);
                     },
                     {"--emulator", "nesticle", "-n", "--no-team", "week03.sta", "week04.sta"},
                     1,
                     "quillorn-cli: 03_NYG-DAL_player.txt: exists, and is not replaced\n",
                     "04_NYG-DAL_player.txt\n",
                     {{"03_NYG-DAL_player.txt", 'f', 0644, oldFile},
                      {"04_NYG-DAL_player.txt", 'f', 0644},
                      state,
                      {"week04.sta", 'f'}}});
    // A real FUSE file system, and a system without /proc.
    Row onFuse{"NewAndReplacedFilesOnAFuseMount",
               [](const fs::path& dir) {
                   copyState(dir);
                   makeFile(dir / "real/t.txt", oldFile, 0640);
               },
               with({"--player-file", "fuse/p.txt", "--team-file", "fuse/t.txt"}),
               0,
               "",
               "fuse/p.txt\nfuse/t.txt\n",
               {{"fuse", 'd'},
                {"fuse/p.txt", 'f', 0644, player},
                {"fuse/t.txt", 'f', 0640, team},
                {"real", 'd'},
                {"real/p.txt", 'f', 0644, player},
                {"real/t.txt", 'f', 0640, team},
                state}};
    // The folder fuse shows what lies in real, so both outputs appear in the entries under both
    // paths with the same bytes and modes. Checking real as well shows that the files arrived
    // below the mount and that no temporary file stayed there.
    onFuse.onFuse = true;
    table.push_back(onFuse);
    // --output-dir leads the suggested names onto the mount. The operands are two copies of one
    // save state, and 03 and 04 from their file names keep the outputs apart.
    Row batchOnFuse{
        "BatchOnAFuseMount",
        [](const fs::path& dir) {
            copyState(dir);
            fs::copy_file(dir / "week03.sta", dir / "week04.sta");
        },
        {"--emulator", "nesticle", "--no-team", "--output-dir", "fuse", "week03.sta", "week04.sta"},
        0,
        "",
        "fuse/03_NYG-DAL_player.txt\nfuse/04_NYG-DAL_player.txt\n",
        {{"fuse", 'd'},
         {"fuse/03_NYG-DAL_player.txt", 'f', 0644},
         {"fuse/04_NYG-DAL_player.txt", 'f', 0644},
         {"real", 'd'},
         {"real/03_NYG-DAL_player.txt", 'f', 0644},
         {"real/04_NYG-DAL_player.txt", 'f', 0644},
         state,
         {"week04.sta", 'f'}}};
    batchOnFuse.onFuse = true;
    table.push_back(batchOnFuse);
    // The owner of the new p.txt follows the user who runs the program. t.txt belongs to nobody in
    // both rounds: root has to hand the replacement over, whereas the other user already owns it.
    for (const bool unprivileged : {false, true}) {
        Row noProc{unprivileged ? "NewAndReplacedFilesWithoutProcAsAnotherUser"
                                : "NewAndReplacedFilesWithoutProc",
                   [](const fs::path& dir) {
                       copyState(dir);
                       makeFile(dir / "t.txt", oldFile, 0640, nobody);
                   },
                   with({"--player-file", "p.txt", "--team-file", "t.txt"}),
                   0,
                   "",
                   "p.txt\nt.txt\n",
                   {{"p.txt", 'f', 0644, player, unprivileged ? nobody : 0},
                    state,
                    {"t.txt", 'f', 0640, team, nobody}}};
        // A separate switch from the "proc" that other rows put into run.refuse, so the same
        // result is checked by a second route.
        noProc.withoutProc = true;
        noProc.unprivileged = unprivileged;
        table.push_back(noProc);
    }
    return table;
}

// GoogleTest makes a new fixture for each row, so a row starts in a temporary folder of its own
// and cannot see what another one left.
class OutputsTest : public ::testing::TestWithParam<Row> {
  protected:
    test::TempDir dir;
};

TEST_P(OutputsTest, GivesItsStatusMessagesAndFiles) {
    test::runRow(GetParam(), dir.path());
}

// rows() is called when GoogleTest registers the tests, before the first one runs, so the golden
// files are read even if a filter picks none of these rows. The row names become part of the test
// names: they must be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OutputsTest, ::testing::ValuesIn(rows()), test::rowName);

// What a folder's file system refused is tried once in a call, not once per
// file: ten save states into one folder, and one save state's two files in
// two folders.
TEST(OutputFolders, TryWhatAFileSystemRefusedOncePerFolder) {
    test::TempDir dir;
    std::vector<std::string> batch = {"extract", "--emulator", "nesticle", "--output-dir", "one"};
    // The numbers 10 to 19 have two digits each, so the ten copies of one save state suggest ten
    // different pairs of names and none is held back as a repeat.
    for (int game = 10; game < 20; ++game) {
        batch.push_back("week" + std::to_string(game) + ".sta");
        fs::copy_file(golden / "nesticle/week03.sta", dir / batch.back());
    }
    // Uses week10.sta, which the loop above has put into the folder. The folders a and b do not
    // exist yet and are made by the call.
    const std::vector<std::string> twoFolders = {"extract",       "--emulator", "nesticle",
                                                 "--player-file", "a/p.txt",    "--team-file",
                                                 "b/t.txt",       "week10.sta"};
    // Runs the program with two calls refused and returns the log of the refusals, one line for
    // each attempt. A second attempt in the same folder would add a line.
    const auto refusals = [&](const std::vector<std::string>& args) {
        test::RunOptions options;
        options.refuse = "tmpfile,noreplace";
        options.refusals = (dir / "refusals.txt").string();
        // Removes the log of the previous run, so that what is read back belongs to this run
        // alone.
        fs::remove(options.refusals);
        const test::CliResult r = test::runCli(QUILLORN_CLI, dir.path(), args, options);
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(options.refusals);
    };
    // Twenty files go into one folder, but each refused call appears once. What the first file
    // found out has to be remembered for the other nineteen.
    EXPECT_EQ(refusals(batch), "tmpfile\nnoreplace\n");
    // Ten games with a player and a team file each make 20, so there is no room in the count for a
    // leftover temporary file.
    EXPECT_EQ(test::listing(dir / "one").size(), 20u);
    // Each folder may lie on a different file system, so what was learnt in a says nothing about
    // b, and the pair of attempts is expected once for each.
    EXPECT_EQ(refusals(twoFolders), "tmpfile\nnoreplace\ntmpfile\nnoreplace\n");
    EXPECT_EQ(test::listing(dir / "a"), (std::vector<std::string>{"p.txt"}));
}

// What the program prints on its own, when standard output cannot take it:
// the failure is told and the status is 1, not 0.
struct PrintCase {
    std::string name;
    std::vector<std::string> args;
    std::string redirect;  // of standard output, in a shell: ">full" or ">&-"
    // The system's error text that the message ends with, for instance "Bad file descriptor" for a
    // closed output.
    std::string reason;
};

// A case by its name in test listings.
void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives each case an empty folder, in which the shell resolves the relative name "full" of the
// redirection.
class UnwritableOutputTest : public ::testing::TestWithParam<PrintCase> {
  protected:
    test::TempDir dir;
};

TEST_P(UnwritableOutputTest, IsToldWithStatusOne) {
    const PrintCase& c = GetParam();
    // The device has to exist before the shell runs: otherwise >full would create a regular file
    // and the printing would succeed. Cases that close the output skip this step and need no
    // special rights.
    if (c.redirect == ">full" && mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    // With sh -c, the first argument after the script becomes $0 and the rest become $@. So $0 is
    // the program, the quotes keep its arguments whole, and the redirection stands at the end. For
    // --version the shell runs: exec program --version >full. Because of exec, the status is the
    // program's own.
    std::vector<std::string> args{"-c", "exec \"$0\" \"$@\" " + c.redirect, QUILLORN_CLI};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::CliResult r = test::runCli("/bin/sh", dir.path(), args);
    EXPECT_EQ(r.status, 1);
    // The whole of standard error is compared, so a failure told twice, or an extra word from the
    // shell, fails the case as well.
    EXPECT_EQ(r.err, "quillorn-cli: standard output: " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutputTest,
    ::testing::Values(
        PrintCase{"VersionToAFullDevice", {"--version"}, ">full", "No space left on device"},
        PrintCase{"HelpToAFullDevice", {"--help"}, ">full", "No space left on device"},
        PrintCase{
            "ExtractHelpToAFullDevice", {"extract", "--help"}, ">full", "No space left on device"},
        PrintCase{"VersionToAClosedOutput", {"--version"}, ">&-", "Bad file descriptor"},
        PrintCase{"HelpToAClosedOutput", {"--help"}, ">&-", "Bad file descriptor"}),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillorn
