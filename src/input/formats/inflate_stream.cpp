/*
 * Inflates a zlib stream lying between two offsets of a ByteSource, either whole or as it is asked
 * for. inflateWhole hands the stream to libdeflate where the build has it and the input is not too
 * long for its output, and otherwise drives an InflateStream. That class does its inflating in
 * fill, where the first error is kept and stops later calls. InflatedSource builds random access
 * on it with a window that slides forward, starting the stream again for an offset behind the
 * window.
 */
#include "input/formats/inflate_stream.h"

#include <algorithm>
#include <vector>

#ifdef QUILLORN_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace quillorn::formats {

WholeInflate inflateWhole(ByteSource& source, std::int64_t begin, std::int64_t end,
                          std::span<std::uint8_t> out) {
#ifdef QUILLORN_HAVE_LIBDEFLATE
    // No valid stream of out.size() bytes is longer than its stored blocks.
    const auto length = static_cast<std::size_t>(end - begin);
    // Keeps the input buffer in proportion to the output: for 8192 bytes wanted, up to 8192 + 1024
    // + 1024 = 10240 are loaded. A longer range takes the streamed way below.
    if (length <= out.size() + out.size() / 8 + 1024) {
        std::vector<std::uint8_t> input(length);
        if (!source.read(begin, input)) return {0, "cannot be read"};
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        if (inflater == nullptr) return {0, "cannot be inflated (out of memory)"};
        std::size_t produced = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(
            inflater, input.data(), input.size(), out.data(), out.size(), &produced);
        libdeflate_free_decompressor(inflater);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
            return {out.size(), "inflates to more than its stated size"};
        if (result != LIBDEFLATE_SUCCESS) return {0, "is not a valid zlib stream"};
        // Given a place for the count, libdeflate calls a short output a success, so it is checked
        // here.
        if (produced < out.size()) return {produced, "ends before its stated size"};
        return {out.size(), {}};
    }
#endif
    InflateStream stream(source, begin, end, out.size());
    if (!stream.read(out)) return {static_cast<std::size_t>(stream.produced()), stream.error()};
    if (!stream.endsAtLimit()) return {out.size(), stream.error()};
    return {out.size(), {}};
}

InflateStream::InflateStream(ByteSource& source, std::int64_t begin, std::int64_t end,
                             std::uint64_t outputLimit)
    : source_(source), next_(begin), end_(end), limit_(outputLimit) {
    // ready_ also keeps the destructor from ending a state that never started.
    ready_ = inflateInit(&z_) == Z_OK;
    if (!ready_) error_ = "zlib could not start";
}

InflateStream::~InflateStream() {
    if (ready_) inflateEnd(&z_);
}

bool InflateStream::read(std::span<std::uint8_t> out) {
    return fill(out.data(), out.size(), false);
}

// A deflate stream cannot be jumped through, so skipped bytes are inflated and dropped: 10000 go
// as 4096, 4096 and 1808.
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
    // The call that gave the last byte may have met the stream's end as well; if not, zlib needs
    // room for output to go on and find it.
    if (ended_) return true;
    // One byte more than the stated size: only the stream's end may answer.
    std::uint8_t probe = 0;
    if (fill(&probe, 1, true)) {
        error_ = "inflates to more than its stated size";
        return false;
    }
    return ended_ && error_.empty();
}

// True only when all count bytes were written. mayEnd is for the probe: it lifts the limit and
// makes the stream's end an answer instead of an error.
bool InflateStream::fill(std::uint8_t* out, std::size_t count, bool mayEnd) {
    if (!ready_ || !error_.empty()) return false;
    if (!mayEnd && count > limit_ - produced_) {
        error_ = "inflates to more than its stated size";
        return false;
    }
    // Only the output is set anew; input left over from the last call stays in z_ and is used
    // first.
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
        // Counted before the status is looked at, so bytes written ahead of a fault are still
        // reported.
        produced_ += before - z_.avail_out;
        // Z_BUF_ERROR with no input left only means that more is needed, which the next round
        // loads.
        if (status == Z_STREAM_END) {
            ended_ = true;
        } else if (status != Z_OK && (status != Z_BUF_ERROR || z_.avail_in > 0)) {
            error_ = "is not a valid zlib stream";
            return false;
        }
    }
    return true;
}

namespace {

constexpr std::int64_t windowSize = 64 * 1024;

}  // namespace

InflatedSource::InflatedSource(ByteSource& compressed, std::int64_t begin, std::int64_t end,
                               std::int64_t size)
    : compressed_(compressed),
      begin_(begin),
      end_(end),
      size_(size),
      window_(static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, windowSize))) {}

bool InflatedSource::read(std::int64_t offset, std::span<std::uint8_t> out) {
    if (!within(size_, offset, out.size())) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        const std::int64_t windowEnd = windowAt_ + static_cast<std::int64_t>(windowHeld_);
        // The stream always stands at the window's end while it exists, so reads that move forward
        // go on from there.
        if (at >= windowAt_ && at < windowEnd) {
            const std::size_t piece =
                std::min(out.size() - done, static_cast<std::size_t>(windowEnd - at));
            std::copy_n(window_.begin() + (at - windowAt_), piece, out.begin() + done);
            done += piece;
            continue;
        }
        if (!stream_ || at < windowAt_) {  // from the start again
            stream_.emplace(compressed_, begin_, end_, static_cast<std::uint64_t>(size_));
            windowAt_ = 0;
            windowHeld_ = 0;
        }
        // Slides one window on, and the loop repeats until at is covered. For offset 150000 of
        // 200000 bytes, the windows start at 0, 65536 and 131072, and the third one answers.
        windowAt_ += static_cast<std::int64_t>(windowHeld_);
        windowHeld_ = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(window_.size()), size_ - windowAt_));
        // After a failure both window and stream are dropped, so the next read of any bytes begins
        // the stream again.
        if (!stream_->read(std::span(window_).first(windowHeld_))) {
            error_ = stream_->error();
            windowHeld_ = 0;
            stream_.reset();
            return false;
        }
    }
    return true;
}

bool InflatedSource::endsAtSize() {
    if (!stream_) stream_.emplace(compressed_, begin_, end_, static_cast<std::uint64_t>(size_));
    // This runs the stream on past the window, so the two no longer meet and the stream cannot be
    // kept for reading.
    const bool ends = stream_->endsAtLimit();
    if (!ends) error_ = stream_->error();
    stream_.reset();  // a later read past the window starts again
    return ends;
}

}  // namespace quillorn::formats
