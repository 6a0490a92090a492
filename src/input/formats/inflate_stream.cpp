#include "input/formats/inflate_stream.h"

#include <algorithm>

namespace quillorn::formats {

InflateStream::InflateStream(ByteSource& source, std::int64_t begin, std::int64_t end,
                             std::uint64_t outputLimit)
    : source_(source), next_(begin), end_(end), limit_(outputLimit) {
    ready_ = inflateInit(&z_) == Z_OK;
    if (!ready_) error_ = "zlib could not start";
}

InflateStream::~InflateStream() {
    if (ready_) inflateEnd(&z_);
}

bool InflateStream::read(std::span<std::uint8_t> out) {
    return fill(out.data(), out.size(), false);
}

bool InflateStream::skip(std::uint64_t count) {
    std::array<std::uint8_t, 4096> scratch;
    while (count > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
        if (!fill(scratch.data(), piece, false)) return false;
        count -= piece;
    }
    return true;
}

bool InflateStream::endsAtLimit() {
    if (!error_.empty()) return false;
    if (produced_ < limit_ && !skip(limit_ - produced_)) return false;
    if (ended_) return true;
    // One byte more than the stated size: only the stream's end may answer.
    std::uint8_t probe = 0;
    if (fill(&probe, 1, true)) {
        error_ = "inflates to more than its stated size";
        return false;
    }
    return ended_ && error_.empty();
}

bool InflateStream::fill(std::uint8_t* out, std::size_t count, bool mayEnd) {
    if (!ready_ || !error_.empty()) return false;
    if (!mayEnd && count > limit_ - produced_) {
        error_ = "inflates to more than its stated size";
        return false;
    }
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(count);
    while (z_.avail_out > 0) {
        if (ended_) {
            if (!mayEnd) error_ = "ends before its stated size";
            return false;
        }
        if (z_.avail_in == 0) {
            const std::int64_t piece = std::min<std::int64_t>(end_ - next_, input_.size());
            if (piece <= 0) {
                error_ = "is cut short";
                return false;
            }
            if (!source_.read(next_, std::span(input_.data(), static_cast<std::size_t>(piece)))) {
                error_ = "cannot be read";
                return false;
            }
            next_ += piece;
            z_.next_in = input_.data();
            z_.avail_in = static_cast<uInt>(piece);
        }
        const uInt before = z_.avail_out;
        const int status = inflate(&z_, Z_NO_FLUSH);
        produced_ += before - z_.avail_out;
        if (status == Z_STREAM_END) {
            ended_ = true;
        } else if (status != Z_OK && (status != Z_BUF_ERROR || z_.avail_in > 0)) {
            error_ = "is not a valid zlib stream";
            return false;
        }
    }
    return true;
}

}  // namespace quillorn::formats
