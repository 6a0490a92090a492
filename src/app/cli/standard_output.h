// quillorn-cli's standard output, written straight to its descriptor, and
// its standard error behind it.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace quillorn::cli {

// The most that listed paths wait for before they go out in one write: what
// a pipe takes in one piece on Linux (PIPE_BUF), so that a reader of the pipe
// never gets a line in part; about a hundred paths.
inline constexpr std::size_t listingBuffer = 4096;

// A piece (a file's bytes) goes out whole as soon as it is done; listed paths
// are gathered, whole lines only, and go out in one write when the next would
// pass listingBuffer, before any other piece, before any message (through
// MessagesAfterListing) and at the end of the run (flush). The first failure
// is kept, and every later write is refused.
class StandardOutput {
  public:
    explicit StandardOutput(int fd = 1) : fd_(fd) {}

    // All of bytes, after the lines listed before them. False when the write
    // failed (see failure()) or a signal that ends the run came before any of
    // it went out; a piece that was partly out when the signal came is
    // finished, so that no line is cut.
    bool write(std::string_view bytes);

    // A whole line (a written file's path and its separator), to go out with
    // the lines next to it. A line never goes out in part: a run killed
    // before the next flush loses whole lines only.
    void list(std::string_view line);

    // The lines listed so far, in one write. False as write.
    bool flush();

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

  private:
    bool writeAll(std::string_view bytes);

    int fd_;
    std::string listed_;
    std::string failure_;
};

// Standard error behind standard output: whatever is written to it sends out
// the lines listed so far first, so that a message comes after the paths of
// the files written before it, as it did when each went out at once.
class MessagesAfterListing : public std::streambuf {
  public:
    MessagesAfterListing(StandardOutput& out, std::streambuf& err) : out_(out), err_(err) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    StandardOutput& out_;
    std::streambuf& err_;
};

}  // namespace quillorn::cli
