// quillorn-cli stopped by SIGINT, SIGTERM or SIGHUP at a random moment of a
// batch: no temporary file stays, every output file is either as it was or
// whole, and what the run printed is exactly the files it wrote, line by line.
// Killed by SIGKILL, the same but for the files written last, which may be
// written and not yet listed: the lines still gathered for one write (at most
// listingBuffer bytes of them) and the file being written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/cli/standard_output.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using test::readFile;

constexpr int saveStateCount = 3000;
constexpr int runs = 16;
constexpr int longestWaitMs = 600;  // before the signal; a run may end sooner
const std::string oldFile = "last week's file";

// Every file below dir (its folders' too) by its name relative to dir, with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_directory()) continue;
        files[entry.path().lexically_relative(dir).string()] = readFile(entry.path());
    }
    return files;
}

// The name a replacement has before it takes its target's: ".quillorn-" and
// 16 hexadecimal digits.
bool isReplacementName(const std::string& name) {
    constexpr std::string_view prefix = ".quillorn-";
    return name.size() == prefix.size() + 16 && name.starts_with(prefix) &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// Whether bytes are those of one of the expected files.
bool isAnOutputFile(const std::map<std::string, std::string>& expected, const std::string& bytes) {
    return std::any_of(expected.begin(), expected.end(),
                       [&bytes](const auto& file) { return file.second == bytes; });
}

// count synthetic Nesticle save states made in dir/states, by their paths
// from dir with from before each ("../" for a run in a folder of dir), sorted.
std::vector<std::string> madeStates(const fs::path& dir, int count, const std::string& from = "") {
    const test::CliResult made = test::runCli(
        QUILLORN_GEN, dir,
        {"season", "--emulator", "nesticle", "--count", std::to_string(count), "--dir", "states"});
    EXPECT_EQ(made.status, 0) << made.err;
    std::vector<std::string> states;
    for (const auto& entry : fs::directory_iterator(dir / "states"))
        states.push_back(from + entry.path().lexically_relative(dir).string());
    std::sort(states.begin(), states.end());
    return states;
}

// extract of states into out.
std::vector<std::string> extractInto(const std::string& out,
                                     const std::vector<std::string>& states) {
    std::vector<std::string> args{"extract", "--emulator", "nesticle", "--output-dir", out};
    args.insert(args.end(), states.begin(), states.end());
    return args;
}

// Whether files can be made unnamed in dir until they are whole (the test's
// own folder, on most file systems): only there does a kill leave nothing.
bool makesUnnamedFiles(const fs::path& dir) {
    const int unnamed = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed < 0) return false;
    close(unnamed);
    return true;
}

// Runs the program in dir and sends it signal after waitMs.
test::CliResult runAndSignal(const fs::path& dir, const std::vector<std::string>& args, int signal,
                             int waitMs) {
    const pid_t pid = test::startCli(QUILLORN_CLI, dir, args);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    kill(pid, signal);
    return test::finishCli(pid, dir);
}

TEST(Interruption, LeavesWholeFilesNoTemporaryFileAndAListOfWhatWasWritten) {
    test::TempDir dir;
    const std::vector<std::string> states = madeStates(dir.path(), saveStateCount);
    const auto argsInto = [&](const std::string& out) { return extractInto(out, states); };

    // The files as a run that is left alone writes them.
    const test::CliResult whole = test::runCli(QUILLORN_CLI, dir.path(), argsInto("whole"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::map<std::string, std::string> expected = filesIn(dir / "whole");
    ASSERT_EQ(expected.size(), 2u * saveStateCount);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const bool killable = makesUnnamedFiles(dir.path());
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
    int stoppedEarly = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
        const int signal = signals[run % 4];
        if (signal == SIGKILL && !killable) continue;
        // Every other round of signals replaces files of last week instead of
        // making new ones.
        const std::string out = "out" + std::to_string(run);
        const bool replacing = run / 4 % 2 == 1;
        fs::create_directory(dir / out);
        if (replacing) {
            for (const auto& [name, bytes] : expected) test::writeFile(dir / out / name, oldFile);
        }
        const int waitMs = std::uniform_int_distribution<int>(0, longestWaitMs)(random);
        const test::CliResult s = runAndSignal(dir.path(), argsInto(out), signal, waitMs);

        if (s.status != 0) {
            EXPECT_EQ(s.status, 128 + signal) << s.err;
            ++stoppedEarly;
        }
        EXPECT_EQ(s.err, "");
        EXPECT_TRUE(s.out.empty() || s.out.back() == '\n') << "a line printed in part";
        std::set<std::string> listed;
        std::istringstream lines(s.out);
        for (std::string line; std::getline(lines, line);) {
            ASSERT_TRUE(line.starts_with(out + "/")) << line;
            listed.insert(line.substr(out.size() + 1));
        }
        std::set<std::string> written;
        int leftOver = 0;
        for (const auto& [name, bytes] : filesIn(dir / out)) {
            const auto it = expected.find(name);
            // A replacement is linked under a name of its own before it is
            // renamed over its target: a kill between the two leaves that
            // one file, whole, under its ".quillorn-" name.
            if (it == expected.end() && signal == SIGKILL && replacing && isReplacementName(name) &&
                isAnOutputFile(expected, bytes)) {
                ++leftOver;
                continue;
            }
            ASSERT_NE(it, expected.end()) << "not an output file (a temporary one?): " << name;
            if (bytes == it->second) {
                written.insert(name);
            } else {
                EXPECT_TRUE(replacing && bytes == oldFile) << "torn file: " << name;
            }
        }
        EXPECT_LE(leftOver, 1);
        if (signal == SIGKILL) {
            EXPECT_TRUE(
                std::includes(written.begin(), written.end(), listed.begin(), listed.end()));
            // What the unlisted files' lines would have been: one write's
            // worth, and the line of the file being written when it came.
            std::size_t unlistedBytes = 0;
            std::size_t longestLine = 0;
            for (const std::string& name : written) {
                const std::size_t line = out.size() + 1 + name.size() + 1;
                longestLine = std::max(longestLine, line);
                if (!listed.contains(name)) unlistedBytes += line;
            }
            EXPECT_LE(unlistedBytes, cli::listingBuffer + longestLine)
                << written.size() - listed.size() << " files written and not listed";
        } else {
            EXPECT_EQ(listed, written);
        }
        if (!replacing && s.status == 0) {
            EXPECT_EQ(written.size(), expected.size());
        }
        fs::remove_all(dir / out);
    }
    // Seen only when the machine is far faster than this test expects.
    if (stoppedEarly == 0) GTEST_SKIP() << "every run ended before its signal";
}

// A site whose pages are made and named on several threads (its folders new)
// and listed in order on one: whenever a signal comes, every page there is
// whole and listed, and nothing else is there; after SIGKILL, every page
// listed is there.
TEST(Interruption, EveryPageOfASiteMadeOnThreadsIsWholeAndListed) {
    test::TempDir dir;
    const std::vector<std::string> states = madeStates(dir.path(), 2000);
    const auto argsInto = [&](const std::string& site) {
        std::vector<std::string> args{"season",       "--emulator", "nesticle", "--output-dir",
                                      site + "-book", "--site",     site};
        args.insert(args.end(), states.begin(), states.end());
        return args;
    };
    const auto began = std::chrono::steady_clock::now();
    const test::CliResult whole = test::runCli(QUILLORN_CLI, dir.path(), argsInto("whole"));
    // The site is the run's second half or so, however fast this build is.
    const int wholeMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - began)
                                             .count());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::map<std::string, std::string> expected = filesIn(dir / "whole");
    ASSERT_GT(expected.size(), 2000u);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const bool killable = makesUnnamedFiles(dir.path());
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
    int stoppedInSite = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
        const int signal = signals[run % 4];
        if (signal == SIGKILL && !killable) continue;
        const std::string site = "site" + std::to_string(run);
        const int waitMs = std::uniform_int_distribution<int>(wholeMs * 2 / 5, wholeMs)(random);
        const test::CliResult s = runAndSignal(dir.path(), argsInto(site), signal, waitMs);
        if (s.status != 0) {
            EXPECT_EQ(s.status, 128 + signal) << s.err;
        }
        EXPECT_EQ(s.err, "");
        std::set<std::string> listed;
        std::istringstream lines(s.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(site + "/")) listed.insert(line.substr(site.size() + 1));
        }
        std::set<std::string> there;
        if (fs::exists(dir / site)) {
            for (const auto& [name, bytes] : filesIn(dir / site)) {
                const auto it = expected.find(name);
                ASSERT_NE(it, expected.end()) << "not a file of the site: " << name;
                EXPECT_EQ(bytes, it->second) << "torn file: " << name;
                there.insert(name);
            }
        }
        if (signal == SIGKILL) {
            EXPECT_TRUE(std::includes(there.begin(), there.end(), listed.begin(), listed.end()));
        } else {
            EXPECT_EQ(listed, there);
        }
        if (s.status != 0 && !there.empty() && there.size() < expected.size()) ++stoppedInSite;
    }
    // Seen only when the machine is far faster or slower than this test expects.
    if (stoppedInSite == 0) GTEST_SKIP() << "no signal came while the site was written";
}

// Waiting for a FIFO's reader, the run ends at once for the signal, silently,
// and the FIFO stays a FIFO.
TEST(Interruption, EndsAWaitForAFifosReader) {
    test::TempDir dir;
    fs::copy_file(fs::path(QUILLORN_GOLDEN_DIR) / "nesticle/week03.sta", dir / "week03.sta");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const test::CliResult s = runAndSignal(dir.path(),
                                           {"extract", "--emulator", "nesticle", "--player-file",
                                            "pipe", "--team-file", "t.txt", "week03.sta"},
                                           SIGINT, 200);
    EXPECT_EQ(s.status, 128 + SIGINT);
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_FALSE(fs::exists(dir / "t.txt"));
}

// Writing a site, whose pages are made on threads beside the writes, the run
// ends at once for the signal while it waits for a FIFO's reader (a FIFO at
// the first page's name; the threads, pages made ahead, waiting for room),
// and the FIFO stays a FIFO.
TEST(Interruption, EndsAWaitForAFifosReaderAmongASitesPages) {
    test::TempDir dir;
    std::vector<std::string> args{"season", "--emulator", "nesticle", "--output-dir",
                                  "book",   "--site",     "site"};
    const std::vector<std::string> states = madeStates(dir.path(), 40);
    args.insert(args.end(), states.begin(), states.end());
    fs::create_directory(dir / "site");
    ASSERT_EQ(mkfifo((dir / "site" / "index.html").c_str(), 0600), 0);
    const pid_t pid = test::startCli(QUILLORN_CLI, dir.path(), args);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    // Ended within ten seconds (left waitable for finishCli), else killed.
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        siginfo_t info{};
        ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) kill(pid, SIGKILL);
    const test::CliResult s = test::finishCli(pid, dir.path());
    EXPECT_TRUE(ended) << "still waiting for the FIFO's reader ten seconds after SIGINT";
    EXPECT_EQ(s.status, 128 + SIGINT) << s.err;
    EXPECT_TRUE(fs::is_fifo(dir / "site" / "index.html"));
}

// The output folder renamed away and a link put at its path mid-batch, where
// the file system makes no unnamed files: every file is made, named and
// cleaned up in the folder the run opened, so no temporary file is stranded
// in either folder, and the batch ends whole in the folder it opened.
TEST(Interruption, AFolderSwappedMidBatchStrandsNoTemporaryFile) {
    test::TempDir dir;
    const std::vector<std::string> args = extractInto("out", madeStates(dir.path(), 2000));
    std::mt19937 random(std::random_device{}());
    for (const char* refuse : {"tmpfile", "tmpfile,noreplace", "tmpfile,noreplace,link"}) {
        SCOPED_TRACE(refuse);
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "elsewhere");
        test::RunOptions options;
        options.refuse = refuse;
        const pid_t pid = test::startCli(QUILLORN_CLI, dir.path(), args, options);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 200)(random)));
        fs::rename(dir / "out", dir / "moved");
        fs::create_directory_symlink("elsewhere", dir / "out");
        const test::CliResult r = test::finishCli(pid, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // All in the folder the run opened: the one renamed away, or the one
        // the link leads to where the swap came before the run had opened it.
        std::map<std::string, std::size_t> files;
        for (const char* folder : {"moved", "elsewhere"}) {
            for (const auto& entry : fs::directory_iterator(dir / folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.starts_with(".quillorn-")) << folder << "/" << name;
                ++files[folder];
            }
        }
        EXPECT_EQ(files.size(), 1u);
        EXPECT_EQ(files.empty() ? 0 : files.begin()->second, 2u * 2000);
        for (const char* name : {"out", "moved", "elsewhere"}) fs::remove_all(dir / name);
    }
}

// Four runs at once over the same save states into one folder: each replaces
// what the others wrote, file by file. None refuses a file (another run's
// replacement is no file of this call, and a file replaced meanwhile is
// looked at anew), none leaves a temporary file, and every file is whole.
TEST(Interruption, RunsAtOnceOnTheSameFilesRefuseNone) {
    test::TempDir dir;
    const std::vector<std::string> states = madeStates(dir.path(), 2000, "../");
    const std::vector<std::string> args = extractInto("../out", states);
    const std::vector<std::string> alone = extractInto("../whole", states);
    fs::create_directories(dir / "run0");
    ASSERT_EQ(test::runCli(QUILLORN_CLI, dir / "run0", alone).status, 0);
    const std::map<std::string, std::string> expected = filesIn(dir / "whole");
    fs::create_directory(dir / "out");
    std::vector<pid_t> runs;
    for (int run = 1; run <= 4; ++run) {
        fs::create_directories(dir / ("run" + std::to_string(run)));
        runs.push_back(test::startCli(QUILLORN_CLI, dir / ("run" + std::to_string(run)), args));
    }
    for (int run = 1; run <= 4; ++run) {
        const test::CliResult r = test::finishCli(runs[static_cast<std::size_t>(run - 1)],
                                                  dir / ("run" + std::to_string(run)));
        EXPECT_EQ(r.status, 0) << "run " << run << ": " << r.err;
        EXPECT_EQ(r.err, "") << "run " << run;
    }
    EXPECT_EQ(filesIn(dir / "out"), expected);
}

}  // namespace
}  // namespace quillorn
