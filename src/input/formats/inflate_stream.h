// A zlib stream inside a save state: inflated whole into the caller's buffer,
// or a piece at a time, in a few KiB of memory whatever the stream holds.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "input/formats/byte_source.h"

namespace quillorn::formats {

// What inflating a zlib stream whole gave.
struct WholeInflate {
    std::size_t produced = 0;  // the bytes of out that hold the stream's start
    std::string error;         // what is wrong with the stream, or empty
};

// Inflates the zlib stream [begin, end) of source into out, which it should
// fill exactly: a stream that gives more fills out and is told as one that
// inflates to more than its stated size. By libdeflate where the build has
// it, several times faster than zlib's streaming inflate; else, and for an
// input too long to hold a valid stream of out's size, by zlib.
WholeInflate inflateWhole(ByteSource& source, std::int64_t begin, std::int64_t end,
                          std::span<std::uint8_t> out);

class InflateStream {
  public:
    // The compressed bytes are [begin, end) of source; the stream may give at
    // most outputLimit bytes, its stated size.
    InflateStream(ByteSource& source, std::int64_t begin, std::int64_t end,
                  std::uint64_t outputLimit);
    ~InflateStream();
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Fills out completely; false when the stream ends, breaks or would pass
    // its stated size first (error() then says which).
    bool read(std::span<std::uint8_t> out);
    bool skip(std::uint64_t count);

    // Inflates the rest and tells whether the stream ended exactly at its
    // stated size.
    bool endsAtLimit();

    const std::string& error() const { return error_; }
    std::uint64_t produced() const { return produced_; }

  private:
    bool fill(std::uint8_t* out, std::size_t count, bool mayEnd);

    ByteSource& source_;
    std::int64_t next_;
    std::int64_t end_;
    std::uint64_t limit_;
    std::uint64_t produced_ = 0;
    bool ready_ = false;
    bool ended_ = false;
    std::string error_;
    z_stream z_{};
    std::array<std::uint8_t, 4096> input_{};
};

// The bytes a zlib stream of a stated size inflates to, read at any offset:
// inflated in order into a window of at most 64 KiB, and from the start again
// for a read before the window. The caller bounds the stated size.
class InflatedSource final : public ByteSource {
  public:
    // The compressed bytes are [begin, end) of compressed, which must outlive
    // this source.
    InflatedSource(ByteSource& compressed, std::int64_t begin, std::int64_t end, std::int64_t size);

    std::int64_t size() const override { return size_; }
    bool read(std::int64_t offset, std::span<std::uint8_t> out) override;

    // Inflates what is left and tells whether the stream ends exactly at its
    // stated size; error() then says what is wrong.
    bool endsAtSize();

    // Why the last read or endsAtSize failed: "ends before its stated size",
    // "is not a valid zlib stream"...
    const std::string& error() const { return error_; }

  private:
    ByteSource& compressed_;
    std::int64_t begin_;
    std::int64_t end_;
    std::int64_t size_;
    std::optional<InflateStream> stream_;
    std::vector<std::uint8_t> window_;
    std::int64_t windowAt_ = 0;
    std::size_t windowHeld_ = 0;
    std::string error_;
};

}  // namespace quillorn::formats
