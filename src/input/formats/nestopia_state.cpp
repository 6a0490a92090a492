// Nestopia .nst: nested chunks of a 4-byte id and a 32-bit length. Memory is
// stored as one flag byte (0 raw, 1 zlib) and the data. The walk reads only
// the chunk headers on the way to the three memory blocks.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "input/formats/inflate.h"
#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

namespace quillorn::formats {
namespace {

constexpr std::uint32_t chunkId(std::string_view text) {
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<std::uint8_t>(i < text.size() ? text[i] : '\0');
        id |= std::uint32_t{c} << (8 * i);
    }
    return id;
}

constexpr std::uint32_t fileChunk = chunkId("NST\x1A");
constexpr std::int64_t headerSize = 8;

struct Chunk {
    std::int64_t begin = 0;  // first byte of the payload
    std::int64_t end = 0;    // one past the last
};

std::string where(std::int64_t offset) {
    return " at byte " + std::to_string(offset);
}

// Looks for the chunk id among the chunks that fill parent, named path: the
// chunk, none when parent holds no such chunk, or why parent cannot be walked.
Result<std::optional<Chunk>> findChunk(std::span<const std::uint8_t> bytes, Chunk parent,
                                       std::uint32_t id, std::string_view path) {
    std::int64_t at = parent.begin;
    while (at < parent.end) {
        if (parent.end - at < headerSize) {
            return damaged("Nestopia save state: a chunk header" + where(at) +
                           " is cut short by the end of " + std::string(path));
        }
        const auto header = bytes.subspan(static_cast<std::size_t>(at), headerSize);
        const std::int64_t length = readU32(header, 4);
        if (length > parent.end - at - headerSize) {
            return damaged("Nestopia save state: the chunk" + where(at) + " in " +
                           std::string(path) + " is " + std::to_string(length) +
                           " bytes long, past the end of " + std::string(path) + where(parent.end));
        }
        if (readU32(header, 0) == id) {
            return std::optional(Chunk{at + headerSize, at + headerSize + length});
        }
        at += headerSize + length;
    }
    return std::optional<Chunk>();
}

// Follows ids from the file chunk down to a memory block and reads it.
Status readImage(std::span<const std::uint8_t> bytes, Chunk file,
                 std::initializer_list<std::string_view> ids, std::string_view imageName,
                 std::span<std::uint8_t> image, std::size_t& held) {
    std::string path = "NST";
    Chunk chunk = file;
    for (std::string_view id : ids) {
        const Result<std::optional<Chunk>> found = findChunk(bytes, chunk, chunkId(id), path);
        if (!found.ok()) return found.failure();
        path += " > " + std::string(id);
        if (!*found) {
            return damaged("Nestopia save state: holds no " + std::string(imageName) +
                           " (no chunk " + path + ")");
        }
        chunk = **found;
    }
    if (chunk.end == chunk.begin) {
        return damaged("Nestopia save state: chunk " + path + " holds no memory block");
    }
    const std::uint8_t flag = bytes[static_cast<std::size_t>(chunk.begin)];
    const auto block = bytes.subspan(static_cast<std::size_t>(chunk.begin + 1),
                                     static_cast<std::size_t>(chunk.end - chunk.begin - 1));
    if (flag == 0) {  // raw
        held = std::min(block.size(), image.size());
        std::copy_n(block.begin(), held, image.begin());
        return {};
    }
    if (flag == 1) {  // zlib, inflated no further than the image's size
        const Inflated inflated = inflateInto(block, image, StreamEnd::Unchecked);
        if (!inflated.status.ok()) {
            return damaged("Nestopia save state: the zlib block of chunk " + path + " " +
                           inflated.status.failure().reason + " (" + std::to_string(image.size()) +
                           " bytes)");
        }
        held = image.size();
        return {};
    }
    return damaged("Nestopia save state: chunk " + path + " has the unknown block encoding " +
                       std::to_string(flag),
                   chunk.begin);
}

}  // namespace

Status readNestopiaImages(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < headerSize || readU32(bytes, 0) != fileChunk) {
        return damaged("not a Nestopia save state: it does not begin with the NST chunk");
    }
    const std::int64_t length = readU32(bytes, 4);
    if (length > size - headerSize) {
        return damaged("Nestopia save state: the NST chunk is " + std::to_string(length) +
                       " bytes long, past the end of the file (" + std::to_string(size) +
                       " bytes)");
    }
    const Chunk file{headerSize, headerSize + length};
    Status reason =
        readImage(bytes, file, {"CPU", "RAM"}, "CPU RAM", images.cpuRam, images.cpuRamHeld);
    if (reason.ok()) {
        reason = readImage(bytes, file, {"IMG", "MPR", "WRM"}, "work RAM", images.workRam,
                           images.workRamHeld);
    }
    if (reason.ok()) {
        reason = readImage(bytes, file, {"PPU", "NMT"}, "name-table RAM", images.nameTable,
                           images.nameTableHeld);
    }
    return reason;
}

}  // namespace quillorn::formats
