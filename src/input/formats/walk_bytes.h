// What every format walk shares: reads of little-endian numbers and of
// signatures from bytes in memory, the text of a 4-byte tag in messages, and
// the failures a walk ends with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "input/failure.h"

namespace quillorn::formats {

// A file of its format that cannot be walked. offset is the byte of the
// walked bytes at fault, where one byte is.
inline Failure damaged(std::string reason, std::optional<std::int64_t> offset = {}) {
    return Failure{Failure::Kind::Damaged, {}, std::move(reason), offset};
}

// A size the file states that passes any save state's.
inline Failure tooLarge(std::string reason) {
    return Failure{Failure::Kind::TooLarge, {}, std::move(reason), std::nullopt};
}

// Whether count bytes from offset lie within bytes of size bytes.
inline bool within(std::int64_t size, std::int64_t offset, std::size_t count) {
    return offset >= 0 && offset <= size && static_cast<std::int64_t>(count) <= size - offset;
}

// Copies out.size() bytes from offset of bytes; false when they do not all
// lie within them.
inline bool copyAt(std::span<const std::uint8_t> bytes, std::int64_t offset,
                   std::span<std::uint8_t> out) {
    if (!within(static_cast<std::int64_t>(bytes.size()), offset, out.size())) return false;
    std::copy_n(bytes.begin() + offset, out.size(), out.begin());
    return true;
}

// Whether bytes begin with signature.
inline bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// Little-endian numbers as the formats store them.
inline std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
inline std::uint64_t readU64(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint64_t{readU32(b, at)} | std::uint64_t{readU32(b, at + 4)} << 32;
}

// A block's tag as messages show it: a byte that is not printable reads '?'.
inline std::string tagText(std::span<const std::uint8_t> tag) {
    std::string text;
    for (std::uint8_t c : tag) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return text;
}

}  // namespace quillorn::formats
