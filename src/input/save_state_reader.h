// The one positioned byte reader through which every save-state byte passes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "input/read_only_file.h"

namespace quillorn {

// A stretch of bytes held in memory, placed at an offset of a flat source.
struct MemorySegment {
    std::int64_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// Reads a save state as a flat array of bytes: from a file opened read-only in
// binary mode, or from bytes held in memory. A byte at or past the end (or, for
// segmented memory, outside every segment) reads as -1.
//
// Files are read through a few small cached windows, so a file of any size
// costs the same fixed amount of memory, and each stretch a run needs is read
// from the file once.
class SaveStateReader {
  public:
    SaveStateReader() = default;
    // Reads the bytes in place; they must outlive the reader.
    explicit SaveStateReader(std::span<const std::uint8_t> bytes);
    // Reads segments placed at their offsets; the size is the end of the last
    // one. The bytes must outlive the reader.
    SaveStateReader(std::vector<MemorySegment> segments, std::int64_t size);

    SaveStateReader(const SaveStateReader&) = delete;
    SaveStateReader& operator=(const SaveStateReader&) = delete;

    // Opens a regular file read-only. On failure returns false, fills reason
    // with a short human-readable cause, and leaves the reader closed: no other
    // operation may then be used. Never blocks on a FIFO or a device.
    bool open(const std::string& path, std::string& reason);
    // Reads bytes in memory, or segments placed at their offsets, from now on,
    // as the constructors above do.
    void openBytes(std::span<const std::uint8_t> bytes);
    void openSegments(std::vector<MemorySegment> segments, std::int64_t size);
    bool isOpen() const { return source_ != Source::None; }
    void close();

    void seek(std::int64_t offset) { pos_ = offset < 0 ? 0 : offset; }
    void seekToEnd() { pos_ = size_; }
    std::int64_t tell() const { return pos_; }
    std::int64_t size() const { return size_; }

    // Whether every byte of [offset, offset + count) is there to be read: for
    // segmented memory, whether the segments cover all of it. A file that gave
    // fewer bytes than its size promised (it shrank while it was read, or a
    // read failed) holds only those before the first that were missing.
    bool holds(std::int64_t offset, std::int64_t count) const;

    // The byte at the position (0 to 255), advancing by one; -1 without
    // advancing at or past the end.
    int readByte() {
        const std::uint64_t rel = static_cast<std::uint64_t>(pos_ - windowStart_);
        if (rel < windowSize_) {
            ++pos_;
            return window_[rel];
        }
        return readByteSlow();
    }

    // Up to capacity - 1 characters, stopping right after a line feed (kept)
    // and at the end of the file. The text ends before the first zero byte read.
    std::string readText(int capacity);

    // How many times the file itself was read; for tests of the cache.
    int fileReads() const { return fileReads_; }

  private:
    enum class Source { None, Memory, Segments, File };
    static constexpr std::size_t slotCount = 4;
    static constexpr std::int64_t slotSize = 2048;
    static constexpr std::int64_t slotAlign = 1024;

    struct Slot {
        std::int64_t start = -1;
        std::int64_t size = 0;
        std::uint64_t lastUse = 0;
        std::array<std::uint8_t, slotSize> bytes;  // only the first size are ever read
    };

    int readByteSlow();
    bool moveWindowTo(std::int64_t offset);
    void loadSlot(Slot& slot, std::int64_t start);

    Source source_ = Source::None;
    std::int64_t pos_ = 0;
    std::int64_t size_ = 0;
    const std::uint8_t* window_ = nullptr;
    std::int64_t windowStart_ = 0;
    std::uint64_t windowSize_ = 0;

    std::vector<MemorySegment> segments_;
    ReadOnlyFile file_;
    std::array<Slot, slotCount> slots_;  // not zeroed: a reader per save state costs no 8 KiB fill
    std::uint64_t useClock_ = 0;
    int fileReads_ = 0;
    std::int64_t readEnd_ = INT64_MAX;  // where a read of the file first came up short
};

}  // namespace quillorn
