// Random access to the bytes of a save state: from memory, from a file, from a
// part of another source, or from a container that must be inflated first.
// Sources stack, so one format reader reads the core's data however many
// containers are wrapped around it, and none of them holds more than a small,
// bounded buffer whatever the file states.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/read_only_file.h"

namespace quillorn::formats {

// No save state of any emulator comes near this (the largest real one is
// under 128 KiB); a file, or a size stated in one, that passes it is refused
// at once rather than walked or inflated.
inline constexpr std::int64_t largestSaveState = std::int64_t{64} << 20;

class ByteSource {
  public:
    ByteSource() = default;
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    virtual std::int64_t size() const = 0;

    // Copies out.size() bytes from offset; false when they do not all lie
    // within the source or cannot be read.
    virtual bool read(std::int64_t offset, std::span<std::uint8_t> out) = 0;
};

// Bytes in memory, read in place; they must outlive the source.
class SpanSource final : public ByteSource {
  public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file, read through one buffer of up to 64 KiB: the many small
// header reads of a walk cost one system call per 64 KiB, and a file of the
// usual size is read at its first look.
class FileSource final : public ByteSource {
  public:
    // Opens a regular file read-only, as the save-state reader does. On
    // failure returns false and fills reason with a short cause.
    bool open(const std::string& path, std::string& reason);

    std::int64_t size() const override { return file_ ? file_->size() : 0; }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

    // True once a read found the file shorter than it was when opened.
    bool shrank() const { return shrank_; }

  private:
    bool readFile(std::int64_t offset, std::span<std::uint8_t> out);

    std::optional<ReadOnlyFile> file_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferAt_ = 0;
    std::size_t buffered_ = 0;
    bool shrank_ = false;
};

// The bytes [begin, begin + size) of another source, which must outlive it.
class WindowSource final : public ByteSource {
  public:
    WindowSource(ByteSource& inner, std::int64_t begin, std::int64_t size)
        : inner_(inner), begin_(begin), size_(size) {}
    std::int64_t size() const override { return size_; }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

  private:
    ByteSource& inner_;
    std::int64_t begin_;
    std::int64_t size_;
};

// Whether out.size() bytes from offset lie within a source of size bytes.
inline bool within(std::int64_t size, std::int64_t offset, std::size_t count) {
    return offset >= 0 && offset <= size && static_cast<std::int64_t>(count) <= size - offset;
}

// Whether bytes begin with signature.
inline bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// Reads the first header.size() bytes of source into header: whether the source
// holds them and they begin with signature.
inline bool readSignedHeader(ByteSource& source, std::span<std::uint8_t> header,
                             std::string_view signature) {
    return source.read(0, header) && startsWith(header, signature);
}

// Little-endian numbers as the formats store them.
inline std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
inline std::uint64_t readU64(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint64_t{readU32(b, at)} | std::uint64_t{readU32(b, at + 4)} << 32;
}

}  // namespace quillorn::formats
