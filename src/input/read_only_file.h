// A regular file opened read-only for reads at any offset: how every reader of
// save states opens its file, without blocking on a FIFO or a device.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#ifdef _WIN32
#include <fstream>
#endif

namespace quillorn {

class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile() { close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens path if it is a regular file: a folder, a FIFO or a device is
    // refused without being opened. The file that was opened is tested again,
    // and the open never waits, so one put in the file's place after the first
    // look is refused, not waited on. On failure returns false and fills
    // reason with a short cause.
    bool open(const std::string& path, std::string& reason);
    void close();
    bool isOpen() const;

    // The size when opened, in bytes.
    std::int64_t size() const { return size_; }

    // Reads up to out.size() bytes at offset; the number read, 0 at the end
    // or on a read error.
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> out);

  private:
#ifdef _WIN32
    std::filebuf file_;
#else
    int fd_ = -1;
#endif
    std::int64_t size_ = 0;
};

}  // namespace quillorn
