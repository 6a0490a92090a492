// A file descriptor of the command line's own (a folder being made, a list
// being read), closed when it goes.
#pragma once

#include <unistd.h>

namespace quillorn::cli {

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    // Closes the one held, and holds fd instead.
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace quillorn::cli
