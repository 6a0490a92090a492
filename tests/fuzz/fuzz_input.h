// Reading a fuzzer's input from the front: a header of small choices, then the
// rest as data. Past the end every number reads as 0.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace quillorn::fuzz {

class FuzzInput {
  public:
    explicit FuzzInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t byte() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return b;
    }
    // Four bytes, low byte first.
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{byte()} << (8 * i);
        return v;
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        const std::span<const std::uint8_t> part = bytes_.first(std::min(count, bytes_.size()));
        bytes_ = bytes_.subspan(part.size());
        return part;
    }
    std::span<const std::uint8_t> rest() const { return bytes_; }

  private:
    std::span<const std::uint8_t> bytes_;
};

// A broken invariant: stops the fuzzer with a finding.
inline void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace quillorn::fuzz
