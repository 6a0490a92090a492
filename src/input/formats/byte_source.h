// Random access to the bytes of a save state, from memory or from a file,
// without ever holding more than the caller's own small buffers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "input/read_only_file.h"

namespace quillorn::formats {

class ByteSource {
  public:
    // Reads the bytes in place; they must outlive the source.
    explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    ByteSource() = default;

    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens a regular file read-only, as the save-state reader does. On
    // failure returns false and fills reason with a short cause.
    bool open(const std::string& path, std::string& reason);

    std::int64_t size() const {
        return fromFile_ ? file_.size() : static_cast<std::int64_t>(bytes_.size());
    }

    // Copies out.size() bytes from offset; false when they do not all lie
    // within the source or the file cannot be read.
    bool read(std::int64_t offset, std::span<std::uint8_t> out);

  private:
    std::span<const std::uint8_t> bytes_;
    ReadOnlyFile file_;
    bool fromFile_ = false;
};

// Little-endian numbers as the formats store them.
inline std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
inline std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace quillorn::formats
