// A call's outputs told apart by place: the folder and the name of what this
// call wrote, so that what another program does to those files meanwhile
// never makes the call refuse a file it did not write, nor write one twice.
#include "app/cli/call_outputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;

class CallOutputsTest : public ::testing::Test {
  protected:
    // What the call lists goes to a file of the test's own folder.
    CallOutputsTest()
        : listed_(open((dir / ".listed").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)),
          out_(listed_) {}
    ~CallOutputsTest() override { close(listed_); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    test::TempDir dir;
    std::vector<std::string_view> saveStates{"week03.sta", "week04.sta"};
    int listed_;
    StandardOutput out_;
    std::ostringstream err;
};

// Another program moves the file this call wrote to a name the call writes
// next: that file has the identity of the first, but is at another place.
TEST_F(CallOutputsTest, AFileMovedByAnotherProgramIsNoFileOfThisCall) {
    CallOutputs outputs(saveStates, out_, err, false, '\n');
    ASSERT_TRUE(outputs.write(path("a.txt"), "from week 3", "week03.sta", false)) << err.str();
    fs::rename(dir / "a.txt", dir / "b.txt");
    EXPECT_TRUE(outputs.write(path("b.txt"), "from week 4", "week04.sta", false)) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(test::readFile(dir / "b.txt"), "from week 4");
}

// Another program replaces the file this call wrote (its inode is freed, and
// may be the next new file's): a later save state of the same name is still
// refused, and the call's later new files are written.
TEST_F(CallOutputsTest, AFileReplacedByAnotherProgramIsStillThisCallsName) {
    CallOutputs outputs(saveStates, out_, err, false, '\n');
    ASSERT_TRUE(outputs.write(path("a.txt"), "from week 3", "week03.sta", false));
    test::writeFile(dir / "other", "another program's");
    fs::rename(dir / "other", dir / "a.txt");
    for (int i = 0; i < 20; ++i) {
        const std::string name = "new" + std::to_string(i) + ".txt";
        EXPECT_TRUE(outputs.write(path(name), "new", "week04.sta", false)) << err.str();
    }
    EXPECT_FALSE(outputs.write(path("a.txt"), "from week 4", "week04.sta", false));
    EXPECT_EQ(err.str(), "quillorn-cli: " + path("a.txt") +
                             ": not written: week04.sta and week03.sta, earlier in this call, both "
                             "give this name; to keep both, give them other names (one call each, "
                             "with --player-file and --team-file) or write them into one pair of "
                             "files with --combined\n");
    EXPECT_EQ(test::readFile(dir / "a.txt"), "another program's");
}

}  // namespace
}  // namespace quillorn::cli
