// writeFile's last look before a replace, and the files it must keep: the
// file first seen, then something else put in its place (a link, a FIFO,
// another file, nothing), which is refused and left as it is.
#include "run/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;

// Device and inode numbers together tell one file from another. A function that returns a value
// cannot use ASSERT, so if lstat fails the zeroed struct gives 0, 0 and the test goes on after
// reporting the failure.
FileIdentity identityOf(const fs::path& path) {  // links not followed
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

struct Swap {
    std::string name;
    std::function<void(const fs::path& file)> swap;  // what happens to the file after the look
    bool refused;
};

// A case by its name in test listings.
void PrintTo(const Swap& c, std::ostream* os) {
    *os << c.name;
}

class StillTheFileSeenTest : public ::testing::TestWithParam<Swap> {
  protected:
    test::TempDir dir;
};

TEST_P(StillTheFileSeenTest, RefusesWhatTookTheFilesPlace) {
    const Swap& s = GetParam();
    const fs::path file = dir / "p.txt";
    test::writeFile(file, "old");
    // The identity is taken before the swap, which stands for what another program may do between
    // the first look at a file and the last one before the replace.
    const FileIdentity seen = identityOf(file);
    s.swap(file);
    const Status still = stillTheFileSeen(file.string(), seen);
    EXPECT_EQ(still.ok(), !s.refused);
    if (!still.ok()) {
        EXPECT_EQ(still.failure().kind, Failure::Kind::Write);
        EXPECT_EQ(still.failure().path, file.string());
        EXPECT_EQ(still.failure().reason,
                  "was replaced by another file while it was written, and is left as it is");
    }
}

// What counts is the file, not its bytes: new bytes written in place are accepted, and another
// file with the same "old" in it is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StillTheFileSeenTest,
    ::testing::Values(Swap{"Unchanged", [](const fs::path&) {}, false},
                      Swap{"WrittenInPlace",
                           [](const fs::path& f) { test::writeFile(f, "new bytes"); }, false},
                      Swap{"LinkToItself",
                           [](const fs::path& f) {
                               // The link leads to the very file first seen, so a look that
                               // followed links would find the same numbers and let it pass.
                               fs::rename(f, f.string() + ".real");
                               fs::create_symlink("p.txt.real", f);
                           },
                           true},
                      Swap{"Fifo",
                           [](const fs::path& f) {
                               // A file system may give the freed inode number to whatever is made
                               // next, so a FIFO or a folder has to be refused even if its number
                               // matches.
                               fs::remove(f);
                               ASSERT_EQ(mkfifo(f.c_str(), 0644), 0);
                           },
                           true},
                      Swap{"AnotherFile",
                           [](const fs::path& f) {
                               // The new file is made while the old one still exists, so the two
                               // cannot share an inode number.
                               const fs::path other = f.string() + ".new";
                               test::writeFile(other, "old");
                               fs::rename(other, f);
                           },
                           true},
                      Swap{"Folder",
                           [](const fs::path& f) {
                               fs::remove(f);
                               fs::create_directory(f);
                           },
                           true},
                      Swap{"Removed", [](const fs::path& f) { fs::remove(f); }, true}),
    [](const ::testing::TestParamInfo<Swap>& info) { return info.param.name; });

TEST(WriteFile, KeepsTheFilesItIsToldToKeepAndReplacesOthers) {
    test::TempDir dir;
    const fs::path kept = dir / "kept.sta";
    const fs::path other = dir / "other.txt";
    test::writeFile(kept, "a save state");
    test::writeFile(other, "last week");
    const FileIdentity keep[] = {identityOf(kept)};
    Existing existing;
    // The callback hands out a view of the local array and owns nothing, so the array has to
    // outlive each writeFile call that uses it.
    existing.keep = [&keep] { return std::span<const FileIdentity>(keep); };
    OutputFolders folders;

    const Result<Written> refused = writeFile(kept.string(), "rows", folders, existing);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().reason, keptFileRefusal);
    EXPECT_EQ(test::readFile(kept), "a save state");

    // What was written is told by its place: its folder and its name there.
    const FilePlace here{identityOf(dir.path()), ""};
    const Result<Written> replaced = writeFile(other.string(), "rows", folders, existing);
    ASSERT_TRUE(replaced.ok());
    // A place is the folder's identity and the name in it, so it does not depend on how the path
    // was spelt.
    EXPECT_EQ(replaced->place, (FilePlace{here.folder, "other.txt"}));
    EXPECT_EQ(test::readFile(other), "rows");
    const Result<Written> made = writeFile((dir / "new.txt").string(), "rows", folders, existing);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->place, (FilePlace{here.folder, "new.txt"}));
    // Just these three names: no working file is left behind, neither by the refused write nor by
    // the two that were carried out.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"kept.sta", "new.txt", "other.txt"}));
}

// A file that the caller refuses, or any file at all when nothing may be
// replaced, is left as it is; a name that nothing has is written all the same.
TEST(WriteFile, LeavesWhatTheCallerRefusesAndWhatExistsWithoutReplace) {
    test::TempDir dir;
    test::writeFile(dir / "old.txt", "last week");
    ASSERT_EQ(symlink("old.txt", (dir / "link.txt").c_str()), 0);
    OutputFolders folders;
    Existing refuseAll;
    std::vector<FilePlace> asked;
    // The return type is written out so that the Failure is turned into a Status. Recording each
    // place shows both how often the caller is asked and about which file.
    refuseAll.mayReplace = [&](const FilePlace& place) -> Status {
        asked.push_back(place);
        return Failure{Failure::Kind::Write, "", "refused", {}};
    };
    Result<Written> written = writeFile((dir / "link.txt").string(), "rows", folders, refuseAll);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.failure().reason, "refused");
    // Asked once, about the file that the link names.
    EXPECT_EQ(asked, (std::vector<FilePlace>{{identityOf(dir.path()), "old.txt"}}));

    Existing noReplace;
    noReplace.replace = false;
    // A link to an existing file counts as existing too. It is neither written through nor
    // replaced: old.txt keeps its text, and both names are still there at the end.
    for (const char* name : {"old.txt", "link.txt"}) {
        written = writeFile((dir / name).string(), "rows", folders, noReplace);
        ASSERT_FALSE(written.ok()) << name;
        EXPECT_EQ(written.failure().reason, existsRefusal) << name;
    }
    EXPECT_EQ(test::readFile(dir / "old.txt"), "last week");
    written = writeFile((dir / "new.txt").string(), "rows", folders, noReplace);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(test::readFile(dir / "new.txt"), "rows");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.txt", "new.txt", "old.txt"}));
}

TEST(WriteFile, TellsWhatCannotBeWrittenAsAWriteFailureOfItsPath) {
    test::TempDir dir;
    const std::string missing = (dir / "no/such/folder/p.txt").string();
    const Result<Written> written = writeFile(missing, "rows");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.failure().kind, Failure::Kind::Write);
    EXPECT_EQ(written.failure().path, missing);
    EXPECT_EQ(written.failure().reason, "No such file or directory");
    // Missing folders are not made on the way: after the failure the temporary folder is still
    // empty.
    EXPECT_TRUE(dir.names().empty());
}

// A folder made by the call takes new files from several threads at once,
// each whole under its name and told by its place; nothing else is left in it.
TEST(NewFolder, TakesWholeFilesFromManyThreadsAtOnce) {
    test::TempDir dir;
    std::optional<NewFolder> site = NewFolder::make((dir / "site").string());
    ASSERT_TRUE(site);
    std::optional<NewFolder> games = site->makeFolder("games");
    ASSERT_TRUE(games);
    constexpr int threads = 8, each = 100;
    std::vector<std::vector<Result<std::optional<Written>>>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                const std::string name = std::to_string(t) + "_" + std::to_string(i) + ".html";
                made[t].push_back(
                    games->create(name, std::string(1000 + i, 'a' + t), "site/games/" + name));
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    const FileIdentity folder = identityOf(dir / "site" / "games");
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < each; ++i) {
            const std::string name = std::to_string(t) + "_" + std::to_string(i) + ".html";
            const Result<std::optional<Written>>& m = made[t][i];
            ASSERT_TRUE(m.ok()) << name << ": " << m.failure().reason;
            ASSERT_TRUE(m->has_value()) << name;
            EXPECT_EQ((*m)->place, (FilePlace{folder, name}));
            EXPECT_EQ(test::readFile(dir / "site" / "games" / name),
                      std::string(1000 + i, 'a' + t));
        }
    }
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir / "site" / "games"), fs::directory_iterator()),
        threads * each);
}

// Only a folder the call makes is one: a folder, file or link already at
// the path is none, and nothing is done to it; a name taken in a new folder
// (another program's) is left for the writer, untouched.
TEST(NewFolder, IsNoneForWhatIsThereAndLeavesATakenName) {
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    test::writeFile(dir / "file", "a file");
    fs::create_directory_symlink("folder", dir / "link");
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    for (const char* name : {"folder", "file", "link", "dangling", "missing/below"})
        EXPECT_FALSE(NewFolder::make((dir / name).string())) << name;
    EXPECT_EQ(test::readFile(dir / "file"), "a file");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));

    std::optional<NewFolder> site = NewFolder::make((dir / "site").string());
    ASSERT_TRUE(site);
    EXPECT_FALSE(site->makeFolder("a/b"));
    EXPECT_FALSE(site->makeFolder(".."));
    test::writeFile(dir / "site" / "index.html", "another program's");
    const Result<std::optional<Written>> taken = site->create("index.html", "page", "index.html");
    ASSERT_TRUE(taken.ok());
    EXPECT_FALSE(taken->has_value());
    EXPECT_EQ(test::readFile(dir / "site" / "index.html"), "another program's");
    EXPECT_FALSE(site->makeFolder("index.html"));
    const Result<std::optional<Written>> below = site->create("../file", "page", "../file");
    ASSERT_TRUE(below.ok());
    EXPECT_FALSE(below->has_value());
    EXPECT_EQ(test::readFile(dir / "file"), "a file");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "site"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quillorn
