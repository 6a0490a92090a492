// A file descriptor, closed at the end of its scope unless closed before: the
// one owner of a descriptor for the writer and the command line alike.
#pragma once

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quillorn {

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    int get() const { return fd_; }
    // Closes the one held, and holds fd instead.
    void reset(int fd = -1) {
        close();
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // False with errno set when the system reports a late write error.
    bool close() {
        const int fd = release();
#ifdef _WIN32
        return fd < 0 || _close(fd) == 0;
#else
        return fd < 0 || ::close(fd) == 0;
#endif
    }

  private:
    int fd_;
};

}  // namespace quillorn
