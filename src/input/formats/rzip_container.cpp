// RetroArch's compressed save states (RZIP): each chunk is inflated whole,
// into its place in one buffer of the stated total.
#include <algorithm>
#include <utility>

#include "input/formats/containers.h"
#include "input/formats/inflate.h"
#include "input/formats/save_state_formats.h"

namespace quillorn::formats {
namespace {

// The 8-byte signature, the 32-bit chunk size at byte 8 and the 64-bit total at byte 12.
constexpr std::int64_t headerSize = 20;
// RetroArch writes chunks of 128 KiB; these bounds keep a hostile header from
// choosing the size of a chunk's buffer or of the chunk table.
constexpr std::int64_t largestChunk = std::int64_t{16} << 20;
constexpr std::int64_t mostChunks = 65536;

const std::string prefix = "RetroArch compressed save state (RZIP): ";

// chunk counts from 0 but is shown from 1. at is the byte of the chunk's length field, not of its
// compressed data.
std::string chunkPlace(std::size_t chunk, std::size_t count, std::int64_t at) {
    return "chunk " + std::to_string(chunk + 1) + " of " + std::to_string(count) + " at byte " +
           std::to_string(at);
}

// What the header states: the size of every chunk but the last, inflated,
// and the size of all of them.
struct RzipHeader {
    std::int64_t chunkSize = 0;
    std::int64_t total = 0;
    std::size_t chunkCount = 0;
};

// The compressed [begin, end) of each chunk, in the file.
using ChunkTable = std::vector<std::pair<std::int64_t, std::int64_t>>;

Result<RzipHeader> readHeader(std::span<const std::uint8_t> file) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    if (fileSize < headerSize || !startsWith(file, std::string_view("#RZIPv\x01#", 8))) {
        return damaged(prefix + "the " + std::to_string(headerSize) +
                       "-byte header is cut short by the end of the file");
    }
    const std::int64_t chunkSize = readU32(file, 8);
    const std::uint64_t stated = readU64(file, 12);
    if (chunkSize == 0 || chunkSize > largestChunk) {
        return damaged(prefix + "its chunk size of " + std::to_string(chunkSize) +
                       " bytes is out of range (1 byte to 16 MiB)");
    }
    if (stated > static_cast<std::uint64_t>(largestSaveState)) {
        return tooLarge(prefix + "it states " + std::to_string(stated) +
                        " bytes of data, more than any save state holds (" +
                        std::to_string(largestSaveState) + " bytes)");
    }
    const auto total = static_cast<std::int64_t>(stated);
    if (total == 0) return damaged(prefix + "it states no data (a total size of 0)");
    const std::int64_t count = (total + chunkSize - 1) / chunkSize;
    if (count > mostChunks) {
        return damaged(prefix + "its total of " + std::to_string(total) + " bytes needs " +
                       std::to_string(count) + " chunks of " + std::to_string(chunkSize) +
                       " bytes, more than " + std::to_string(mostChunks));
    }
    return RzipHeader{chunkSize, total, static_cast<std::size_t>(count)};
}

// The chunks one after another from the header to the end of the file, each
// a u32 length and its zlib stream; none may be missing, nor anything follow.
Result<ChunkTable> readChunkTable(std::span<const std::uint8_t> file, const RzipHeader& header) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    const auto [chunkSize, total, chunkCount] = header;
    ChunkTable chunks;
    chunks.reserve(chunkCount);
    std::int64_t at = headerSize;
    for (std::size_t k = 0; k < chunkCount; ++k) {
        if (fileSize - at < 4) {
            return damaged(prefix + "the file ends after " + std::to_string(k) + " of the " +
                           std::to_string(chunkCount) + " chunks that its total of " +
                           std::to_string(total) + " bytes needs (at byte " + std::to_string(at) +
                           ")");
        }
        const std::int64_t compressed = readU32(file, static_cast<std::size_t>(at));
        if (compressed > fileSize - at - 4) {
            return damaged(prefix + chunkPlace(k, chunkCount, at) + " is " +
                           std::to_string(compressed) + " bytes long, past the end of the file (" +
                           std::to_string(fileSize) + " bytes)");
        }
        chunks.emplace_back(at + 4, at + 4 + compressed);
        at += 4 + compressed;
    }
    if (at != fileSize) {
        return damaged(prefix + "the file holds " + std::to_string(fileSize - at) +
                       " bytes after the last of the " + std::to_string(chunkCount) +
                       " chunks that its total of " + std::to_string(total) + " bytes needs");
    }
    return chunks;
}

}  // namespace

Result<InflatedBytes> inflateRzip(std::span<const std::uint8_t> file) {
    const Result<RzipHeader> header = readHeader(file);
    if (!header) return header.failure();
    const Result<ChunkTable> chunks = readChunkTable(file, *header);
    if (!chunks) return chunks.failure();
    const auto [chunkSize, total, chunkCount] = *header;
    InflatedBytes inflated{bufferForOverwrite(static_cast<std::size_t>(total)),
                           static_cast<std::size_t>(total)};
    for (std::size_t k = 0; k < chunkCount; ++k) {
        const auto first = static_cast<std::int64_t>(k) * chunkSize;
        const auto expected = static_cast<std::size_t>(std::min(chunkSize, total - first));
        const auto [begin, end] = (*chunks)[k];
        const Inflated chunk = inflateInto(
            file.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)),
            std::span(inflated.data.get() + first, expected), StreamEnd::AtSize);
        if (!chunk.status.ok()) {
            return damaged(prefix + "the zlib stream of " + chunkPlace(k, chunkCount, begin - 4) +
                           " " + chunk.status.failure().reason + " (" + std::to_string(expected) +
                           " bytes)");
        }
    }
    return inflated;
}

}  // namespace quillorn::formats
