// What the POSIX and the Windows writers share: their refusals, random names,
// descriptors and the write of bytes. Known to the writer alone.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "input/failure.h"
#include "run/output_file.h"

namespace quillorn::writer {

inline constexpr const char* folderRefusal = "is a folder";
inline constexpr const char* appearedRefusal =
    "was created by another program while this one was written, and is left as it is";

Failure failure(const std::string& path, std::string reason);

// The reason of the call that just failed, as the system tells it.
Failure systemFailure(const std::string& path, const char* fallback);

// A name that no other program picks: for a temporary file beside a target.
std::string randomName();

// Tries random names until make(name) succeeds, or fails for a reason other
// than a name that is taken (errno tells it).
template <typename Make>
std::optional<std::string> underRandomName(Make make) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = randomName();
        if (make(name)) return name;
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

// A plain descriptor, closed at the end of its scope unless closed before.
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
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // False with errno set when the system reports a late write error.
    bool close();

  private:
    int fd_;
};

// All of bytes, or false with errno set. An interrupted write is a failed
// one: the only signals that interrupt are those a front-end catches to stop.
bool writeAll(int fd, std::string_view bytes);

// A FIFO, character device or the like: opened as it is and written into.
// Signals are not held: opening a FIFO waits for a reader, and an end asked
// for meanwhile must end the wait.
Result<Written> writeDirectly(const std::string& path, std::string_view bytes);

}  // namespace quillorn::writer
