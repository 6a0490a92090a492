// A regular file opened read-only for reads at any offset: how a save state
// is opened, without blocking on a FIFO or a device.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"

#ifdef _WIN32
#include <fstream>
#endif

namespace quillorn {

class ReadOnlyFile {
  public:
    // Opens path, as given, if it is a regular file: a folder, a FIFO or a
    // device is refused. The open never waits (a FIFO without a writer is
    // opened at once and refused) and never makes a terminal the process's
    // own; the file opened is the one looked at, once. Fails as Open, with
    // the path and a short cause.
    static Result<ReadOnlyFile> open(const std::string& path);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // The size when opened, in bytes.
    std::int64_t size() const { return size_; }

    // Reads up to out.size() bytes at offset: the number read, fewer only at
    // the end of the file. A read that fails is a failure, never data: Read,
    // with the path and the system's words ("cannot be read: Input/output
    // error").
    Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> out);

    // The whole file, its size as opened, in one read (fewer bytes where it
    // shrank meanwhile): the one way a file is read whole. Fails as readAt.
    Result<std::vector<std::uint8_t>> readWhole();

  private:
    ReadOnlyFile() = default;

#ifdef _WIN32
    std::filebuf file_;
#else
    int fd_ = -1;
#endif
    std::int64_t size_ = 0;
    std::string path_;
};

// The text of a small file the user names beside the inputs (a labels or a
// league file): opened, refused as TooLarge with tooLarge past largest bytes
// (unread), else read whole. Fails as open and readWhole.
Result<std::string> readSmallText(const std::string& path, std::int64_t largest,
                                  std::string_view tooLarge);

}  // namespace quillorn
