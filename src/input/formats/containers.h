// RetroArch's containers around a core's save-state data. Since 1.9.1 the
// core's data is a block of a RASTATE file, and with save-state compression
// on (the default since 1.8.6) the whole file is in RZIP chunks of zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "input/formats/walk_bytes.h"

namespace quillorn::formats {

enum class Container { Rzip, Rastate };

// The container whose signature the bytes begin with: "#RZIPv" 0x01 "#" or
// "RASTATE" 0x01.
std::optional<Container> detectContainer(std::span<const std::uint8_t> head);

// Bytes inflated from a container, owned: made for the inflation to fill,
// never zeroed first.
struct InflatedBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// An RZIP file inflated whole: a 20-byte header ("#RZIPv\x01#", a 32-bit
// chunk size, a 64-bit total size), then chunks of a 32-bit length and an
// independent zlib stream of at most the chunk size. The chunk table is
// checked before anything is inflated; each chunk must inflate to its share
// of the total.
Result<InflatedBytes> inflateRzip(std::span<const std::uint8_t> file);

// The core's data in a RASTATE file: "RASTATE" 0x01, then blocks of a 4-byte
// tag, a 32-bit length and the data padded to a multiple of 8, up to "END ".
// "MEM " holds the core's data; others (replays, achievements) are skipped.
// Gives the data, a part of file.
Result<std::span<const std::uint8_t>> findRastateCore(std::span<const std::uint8_t> file);

}  // namespace quillorn::formats
