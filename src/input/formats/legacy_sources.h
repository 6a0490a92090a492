// The byte sources and readMemoryImages that callers not yet moved onto
// walkSaveState still use: each reads its bytes whole and walks them there.
// To drop once every caller uses walkSaveState.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "input/read_only_file.h"

namespace quillorn::formats {

enum class StateFormat;
struct MemoryImages;

class ByteSource {
  public:
    ByteSource() = default;
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    virtual std::int64_t size() const = 0;
    // Copies out.size() bytes from offset; false when they cannot all be read.
    virtual bool read(std::int64_t offset, std::span<std::uint8_t> out) = 0;
};

// Bytes in memory, which must outlive the source.
class SpanSource final : public ByteSource {
  public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file opened read-only.
class FileSource final : public ByteSource {
  public:
    bool open(const std::string& path, std::string& reason) { return file_.open(path, reason); }
    std::int64_t size() const override { return file_.size(); }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

  private:
    ReadOnlyFile file_;
};

struct ImageResult {
    std::optional<StateFormat> format;  // the format read, when known
    std::string reason;                 // empty on success, else what is wrong
    bool noSignature = false;           // the format was to be detected, and none was known
    bool ok() const { return reason.empty(); }
};

// walkSaveState over the source's bytes, read whole (a file of a known
// signature that passes largestSaveState is refused unread).
ImageResult readMemoryImages(ByteSource& source, std::optional<StateFormat> format,
                             MemoryImages& images);

}  // namespace quillorn::formats
