// quillorn-cli's standard output: listed paths go out many to a write, whole
// lines only, before any other piece and before any message. Standard output
// is here one end of a SOCK_SEQPACKET pair, whose other end receives each
// write as one message, so that the writes are seen as they were made.
#include "app/cli/standard_output.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace quillorn::cli {
namespace {

// Both ends of a SOCK_SEQPACKET pair, with room for every write of a test,
// so that none waits for a reader.
struct Ends {
    Ends() {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        const int room = 1 << 20;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    }
    ~Ends() {
        for (const int fd : fds) {
            if (fd >= 0) close(fd);
        }
    }
    Ends(const Ends&) = delete;
    Ends& operator=(const Ends&) = delete;
    int fds[2] = {-1, -1};
};

class StandardOutputTest : public ::testing::Test {
  protected:
    // Each write made so far, in order.
    std::vector<std::string> writes() {
        std::vector<std::string> got;
        std::string message(1 << 16, '\0');
        for (;;) {
            const ssize_t n = recv(ends_.fds[1], message.data(), message.size(), MSG_DONTWAIT);
            if (n < 0) break;
            got.push_back(message.substr(0, static_cast<std::size_t>(n)));
        }
        return got;
    }

    Ends ends_;
    StandardOutput out{ends_.fds[0]};
};

// The paths of 2,000 save states' files, as a batch lists them.
std::vector<std::string> pathLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
        lines.push_back("stats/" + std::to_string(i % 100) + "_BUF-NYJ_" +
                        (i % 2 ? "team" : "player") + ".txt\n");
    }
    return lines;
}

TEST_F(StandardOutputTest, ListedPathsGoOutManyToAWriteInWholeLines) {
    std::string all;
    for (const std::string& line : pathLines()) {
        out.list(line);
        all += line;
    }
    ASSERT_TRUE(out.flush());
    const std::vector<std::string> made = writes();
    std::string joined;
    for (const std::string& write : made) {
        EXPECT_LE(write.size(), listingBuffer);
        EXPECT_TRUE(write.ends_with('\n')) << "a line went out in part";
        joined += write;
    }
    EXPECT_TRUE(joined == all) << "the lines that went out are not those listed, in order";
    // Each write as full as whole lines let it be: fewer than one for every
    // listingBuffer bytes less a line's.
    const std::size_t longest = pathLines().back().size() + 1;
    EXPECT_LE(made.size(), all.size() / (listingBuffer - longest) + 1);
}

TEST_F(StandardOutputTest, APieceAndAFlushSendTheListedLinesFirstAndNothingWhenThereAreNone) {
    ASSERT_TRUE(out.flush());
    EXPECT_TRUE(writes().empty()) << "a flush of nothing wrote";
    out.list("a.txt\n");
    out.list("b.txt\n");
    ASSERT_TRUE(out.write("the player file's bytes"));
    out.list(std::string_view("c.txt\0", 6));
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(writes(), (std::vector<std::string>{"a.txt\nb.txt\n", "the player file's bytes",
                                                  std::string("c.txt\0", 6)}));
}

TEST_F(StandardOutputTest, AMessageSendsTheListedLinesFirst) {
    std::ostringstream said;
    MessagesAfterListing afterListing(out, *said.rdbuf());
    std::ostream err(&afterListing);
    out.list("week03_player.txt\n");
    EXPECT_TRUE(writes().empty());
    err << "quillorn-cli: week04.sta: " << 42 << std::endl;
    EXPECT_EQ(writes(), std::vector<std::string>{"week03_player.txt\n"});
    EXPECT_EQ(said.str(), "quillorn-cli: week04.sta: 42\n");
    err.put('!');
    EXPECT_EQ(said.str(), "quillorn-cli: week04.sta: 42\n!");
}

TEST_F(StandardOutputTest, AFailedWriteIsKeptAndRefusesTheRest) {
    close(ends_.fds[1]);
    ends_.fds[1] = -1;
    out.list("a.txt\n");
    EXPECT_FALSE(out.flush());
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.failure(), std::string(std::strerror(EPIPE)));
    EXPECT_FALSE(out.write("more"));
}

}  // namespace
}  // namespace quillorn::cli
