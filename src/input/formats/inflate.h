// A zlib stream inside a save state, inflated whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "input/failure.h"

namespace quillorn::formats {

enum class StreamEnd {
    AtSize,     // the stream must end exactly at its stated size
    Unchecked,  // only the first size bytes are wanted; what follows is not looked at
};

struct Inflated {
    std::size_t produced = 0;  // the bytes of out the stream filled before it ended or broke
    Status status;             // a Damaged failure where the stream is unsound, its reason
                               // what is wrong with it ("ends before its stated size", "is
                               // not a valid zlib stream"...), for the caller to place
};

// Inflates stream into out, whose size is the stream's stated size, which
// the caller bounds: nothing past it is produced. By libdeflate where the
// build has it and the stream is sound; zlib tells what is wrong with one
// that is not, and inflates a stream whose end is Unchecked.
Inflated inflateInto(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out,
                     StreamEnd end);

// A buffer of size bytes left as they are, for an inflation to fill: what
// std::make_unique_for_overwrite gives, which the page's standard library
// (libc++ 14) does not have.
inline std::unique_ptr<std::uint8_t[]> bufferForOverwrite(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]);
}

}  // namespace quillorn::formats
