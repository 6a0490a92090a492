// The game's bytes as a save state gave them, and the reader the rows take
// them with.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillorn {

// One byte of the game: 0 to 255, or -1 where the file ended before it.
using GameByte = std::int16_t;

// Reads a stretch of the game's bytes in sequence from its first.
class ByteReader {
  public:
    explicit ByteReader(std::span<const GameByte> bytes) : bytes_(bytes) {}

    // The next byte (0 to 255), advancing by one; -1 without advancing where
    // the file ended, and from then on to the end of the stretch.
    int readByte() {
        if (at_ >= bytes_.size() || bytes_[at_] < 0) return -1;
        return bytes_[at_++];
    }

    // Up to capacity - 1 characters, stopping right after a line feed (kept)
    // and where the file ended. The text ends before the first zero byte read.
    std::string readText(int capacity) {
        std::string text;
        bool ended = false;  // a zero byte ends the text, though reading goes on
        for (int i = 0; i + 1 < capacity; ++i) {
            const int c = readByte();
            if (c < 0) break;
            if (c == 0) ended = true;
            if (!ended) text.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        return text;
    }

    // How many bytes have been read.
    std::size_t tell() const { return at_; }

  private:
    std::span<const GameByte> bytes_;
    std::size_t at_ = 0;
};

}  // namespace quillorn
