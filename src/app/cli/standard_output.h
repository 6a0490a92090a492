// quillorn-cli's standard output, written straight to its descriptor.
#pragma once

#include <string>
#include <string_view>

namespace quillorn::cli {

// Each piece (a written file's path, or a file's bytes) goes out whole as
// soon as it is done, with no buffer left to flush at the end; the first
// failure is kept, and every later write is refused.
class StandardOutput {
  public:
    explicit StandardOutput(int fd = 1) : fd_(fd) {}

    // All of bytes. False when the write failed (see failure()) or a signal
    // that ends the run came before any of it went out; a piece that was
    // partly out when the signal came is finished, so that no line is cut.
    bool write(std::string_view bytes);

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

  private:
    int fd_;
    std::string failure_;
};

}  // namespace quillorn::cli
