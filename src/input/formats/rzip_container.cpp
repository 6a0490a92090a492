// RetroArch's compressed save states (RZIP): each chunk is inflated whole.
#include <algorithm>
#include <array>

#include "input/formats/containers.h"
#include "input/formats/inflate_stream.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t headerSize = 20;
// RetroArch writes chunks of 128 KiB; these bounds keep a hostile header from
// choosing the size of the one buffer or of the chunk table.
constexpr std::int64_t largestChunk = std::int64_t{16} << 20;
constexpr std::int64_t mostChunks = 65536;

const std::string prefix = "RetroArch compressed save state (RZIP): ";

std::string chunkPlace(std::size_t chunk, std::size_t count, std::int64_t at) {
    return "chunk " + std::to_string(chunk + 1) + " of " + std::to_string(count) + " at byte " +
           std::to_string(at);
}

}  // namespace

std::string RzipSource::open() {
    std::array<std::uint8_t, headerSize> header;
    if (!readSignedHeader(file_, header, std::string_view("#RZIPv\x01#", 8))) {
        return prefix + "the " + std::to_string(headerSize) +
               "-byte header is cut short by the end of the file";
    }
    chunkSize_ = readU32(header, 8);
    const std::uint64_t total = readU64(header, 12);
    if (chunkSize_ == 0 || chunkSize_ > largestChunk) {
        return prefix + "its chunk size of " + std::to_string(chunkSize_) +
               " bytes is out of range (1 byte to 16 MiB)";
    }
    if (total > static_cast<std::uint64_t>(largestSaveState)) {
        return prefix + "it states " + std::to_string(total) +
               " bytes of data, more than any save state holds (" +
               std::to_string(largestSaveState) + " bytes)";
    }
    total_ = static_cast<std::int64_t>(total);
    if (total_ == 0) return prefix + "it states no data (a total size of 0)";
    const std::int64_t count = (total_ + chunkSize_ - 1) / chunkSize_;
    if (count > mostChunks) {
        return prefix + "its total of " + std::to_string(total_) + " bytes needs " +
               std::to_string(count) + " chunks of " + std::to_string(chunkSize_) +
               " bytes, more than " + std::to_string(mostChunks);
    }
    const auto chunkCount = static_cast<std::size_t>(count);
    chunks_.clear();
    chunks_.reserve(chunkCount);
    std::int64_t at = headerSize;
    for (std::size_t k = 0; k < chunkCount; ++k) {
        std::array<std::uint8_t, 4> length;
        if (file_.size() - at < 4 || !file_.read(at, length)) {
            return prefix + "the file ends after " + std::to_string(k) + " of the " +
                   std::to_string(chunkCount) + " chunks that its total of " +
                   std::to_string(total_) + " bytes needs (at byte " + std::to_string(at) + ")";
        }
        const std::int64_t compressed = readU32(length, 0);
        if (compressed > file_.size() - at - 4) {
            return prefix + chunkPlace(k, chunkCount, at) + " is " + std::to_string(compressed) +
                   " bytes long, past the end of the file (" + std::to_string(file_.size()) +
                   " bytes)";
        }
        chunks_.emplace_back(at + 4, at + 4 + compressed);
        at += 4 + compressed;
    }
    if (at != file_.size()) {
        return prefix + "the file holds " + std::to_string(file_.size() - at) +
               " bytes after the last of the " + std::to_string(chunkCount) +
               " chunks that its total of " + std::to_string(total_) + " bytes needs";
    }
    buffer_.assign(static_cast<std::size_t>(std::min(chunkSize_, total_)), 0);
    for (std::size_t k = 0; k < chunkCount; ++k) {
        std::string reason = load(k);
        if (!reason.empty()) return reason;
    }
    return {};
}

std::string RzipSource::load(std::size_t chunk) {
    if (anyLoaded_ && loaded_ == chunk) return {};
    anyLoaded_ = false;
    const std::int64_t first = static_cast<std::int64_t>(chunk) * chunkSize_;
    const auto expected = static_cast<std::size_t>(std::min(chunkSize_, total_ - first));
    const auto [begin, end] = chunks_[chunk];
    const std::string error =
        inflateWhole(file_, begin, end, std::span(buffer_).first(expected)).error;
    if (!error.empty()) {
        return prefix + "the zlib stream of " + chunkPlace(chunk, chunks_.size(), begin - 4) + " " +
               error + " (" + std::to_string(expected) + " bytes)";
    }
    loaded_ = chunk;
    anyLoaded_ = true;
    return {};
}

bool RzipSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    if (!within(total_, offset, out.size())) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        const auto chunk = static_cast<std::size_t>(at / chunkSize_);
        if (!load(chunk).empty()) return false;
        const std::int64_t in = at - static_cast<std::int64_t>(chunk) * chunkSize_;
        const std::size_t piece =
            std::min(out.size() - done,
                     static_cast<std::size_t>(std::min(chunkSize_, total_ - at + in) - in));
        std::copy_n(buffer_.begin() + in, piece, out.begin() + done);
        done += piece;
    }
    return true;
}

}  // namespace quillorn::formats
