// RetroArch's containers around a core's save-state data. Since 1.9.1 the
// core's data is a block of a RASTATE file, and with save-state compression
// on (the default since 1.8.6) the whole file is in RZIP chunks of zlib.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/formats/byte_source.h"

namespace quillorn::formats {

enum class Container { Rzip, Rastate };

std::string_view containerName(Container container);

// The container whose signature the bytes begin with: "#RZIPv" 0x01 "#" or
// "RASTATE" 0x01.
std::optional<Container> detectContainer(std::span<const std::uint8_t> head);

// An RZIP file inflated: a 20-byte header ("#RZIPv\x01#", a 32-bit chunk size,
// a 64-bit total size), then chunks of a 32-bit length and an independent
// zlib stream of at most the chunk size. Reads inflate one chunk at a time.
class RzipSource final : public ByteSource {
  public:
    // file must outlive this source.
    explicit RzipSource(ByteSource& file) : file_(file) {}

    // Checks the header and every chunk (each must inflate to its share of
    // the total); returns what is wrong, or an empty text.
    std::string open();

    std::int64_t size() const override { return total_; }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

  private:
    std::string load(std::size_t chunk);

    ByteSource& file_;
    std::int64_t chunkSize_ = 0;
    std::int64_t total_ = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> chunks_;  // compressed [begin, end)
    std::vector<std::uint8_t> buffer_;
    std::size_t loaded_ = 0;
    bool anyLoaded_ = false;
};

// The core's data in a RASTATE file: "RASTATE" 0x01, then blocks of a 4-byte
// tag, a 32-bit length and the data padded to a multiple of 8, up to "END ".
// "MEM " holds the core's data; others (replays, achievements) are skipped.
// Returns what is wrong, or an empty text and the data's place in source.
std::string findRastateCore(ByteSource& source, std::int64_t& begin, std::int64_t& size);

}  // namespace quillorn::formats
