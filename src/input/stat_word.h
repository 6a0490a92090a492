// The two-byte decode of every statistic.
#pragma once

namespace quillorn {

// The game's two-byte statistic, low byte first. A high byte of 128 or more
// counts down with the multiplier 255 (not 256), so FF FF is 0 and 00 80 is
// -32640. A byte past the end (-1) takes part as -1.
constexpr int decodeStatWord(int lo, int hi) {
    if (hi < 128) return hi * 256 + lo;
    return lo - 255 * (256 - hi);
}

}  // namespace quillorn
