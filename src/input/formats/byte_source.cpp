/*
 * Serves bounds-checked reads from memory, from a file through one refillable buffer, and from a
 * window onto another source. Each read tests its range with within first, so a request that does
 * not fit fails before a byte is copied. A file read is answered from the buffer where it can be,
 * goes straight to the file when large, and otherwise refills the buffer from its own offset.
 */
#include "input/formats/byte_source.h"

#include <algorithm>
#include <utility>

namespace quillorn::formats {
namespace {

constexpr std::int64_t fileBufferSize = 64 * 1024;

}  // namespace

bool SpanSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    if (!within(size(), offset, out.size())) return false;
    std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
    return true;
}

bool FileSource::open(const std::string& path, std::string& reason) {
    // Empties the buffer, so that a source opened again cannot answer with the former file's
    // bytes.
    buffered_ = 0;
    shrank_ = false;
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(path);
    if (!opened) {
        reason = opened.failure().reason;
        return false;
    }
    file_ = std::move(*opened);
    return true;
}

bool FileSource::readFile(std::int64_t offset, std::span<std::uint8_t> out) {
    if (file_ && file_->readAt(offset, out) == out.size()) return true;
    shrank_ = true;
    return false;
}

bool FileSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    if (!within(size(), offset, out.size())) return false;
    const auto count = static_cast<std::int64_t>(out.size());
    if (offset >= bufferAt_ && offset + count <= bufferAt_ + static_cast<std::int64_t>(buffered_)) {
        std::copy_n(buffer_.begin() + (offset - bufferAt_), out.size(), out.begin());
        return true;
    }
    // From 32 KiB up the bytes go straight into out, and the buffer keeps what it held.
    if (count >= fileBufferSize / 2) return readFile(offset, out);
    // Refill from offset, as far as the buffer or the file goes.
    const std::int64_t piece = std::min(fileBufferSize, size() - offset);
    if (buffer_.size() < static_cast<std::size_t>(piece))
        buffer_.resize(static_cast<std::size_t>(piece));
    // Marked empty before the read, since a failed one may have overwritten part of what the
    // buffer held.
    buffered_ = 0;
    if (!readFile(offset, std::span(buffer_).first(static_cast<std::size_t>(piece)))) return false;
    bufferAt_ = offset;
    buffered_ = static_cast<std::size_t>(piece);
    std::copy_n(buffer_.begin(), out.size(), out.begin());
    return true;
}

bool WindowSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    return within(size_, offset, out.size()) && inner_.read(begin_ + offset, out);
}

}  // namespace quillorn::formats
