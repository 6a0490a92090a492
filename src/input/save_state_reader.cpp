/*
 * Serves bytes and short texts from a block of memory, from memory segments, or from a file read
 * through cached slots. Opening any of them closes the previous source first. Reads go through one
 * current window; when the position lies outside it, readByteSlow has moveWindowTo find another,
 * which for a file may load a slot. A file read that comes up short lowers readEnd_, and holds
 * then answers by that limit.
 */
#include "input/save_state_reader.h"

#include <algorithm>

namespace quillorn {

SaveStateReader::SaveStateReader(std::span<const std::uint8_t> bytes) {
    openBytes(bytes);
}

SaveStateReader::SaveStateReader(std::vector<MemorySegment> segments, std::int64_t size) {
    openSegments(std::move(segments), size);
}

void SaveStateReader::openBytes(std::span<const std::uint8_t> bytes) {
    close();
    source_ = Source::Memory;
    size_ = static_cast<std::int64_t>(bytes.size());
    window_ = bytes.data();
    windowSize_ = bytes.size();
}

void SaveStateReader::openSegments(std::vector<MemorySegment> segments, std::int64_t size) {
    close();
    source_ = Source::Segments;
    size_ = size;
    segments_ = std::move(segments);
    // A single forward pass in holds relies on this order.
    std::sort(segments_.begin(), segments_.end(),
              [](const MemorySegment& a, const MemorySegment& b) { return a.offset < b.offset; });
}

bool SaveStateReader::open(const std::string& path, std::string& reason) {
    close();
    if (!file_.open(path, reason)) return false;
    source_ = Source::File;
    size_ = file_.size();
    pos_ = 0;
    // close leaves the slots alone, so bytes cached from an earlier file would otherwise answer
    // for the same offsets of this one.
    for (Slot& slot : slots_) slot.start = -1;
    return true;
}

void SaveStateReader::close() {
    file_.close();
    source_ = Source::None;
    window_ = nullptr;
    windowStart_ = 0;
    windowSize_ = 0;
    pos_ = 0;
    size_ = 0;
    readEnd_ = INT64_MAX;
}

bool SaveStateReader::holds(std::int64_t offset, std::int64_t count) const {
    const std::int64_t size = std::min(size_, readEnd_);
    // Comparing count with size - offset avoids the overflow that offset + count could cause.
    if (offset < 0 || count < 0 || offset > size || count > size - offset) return false;
    if (source_ != Source::Segments) return true;
    // The segments are sorted by offset: walk those that cover the stretch in turn.
    const std::int64_t end = offset + count;
    for (const MemorySegment& seg : segments_) {
        if (offset >= end) break;
        const std::int64_t segEnd = seg.offset + static_cast<std::int64_t>(seg.bytes.size());
        // With segments covering 0 to 9 and 10 to 19, 8 bytes at 5 move offset to 10, then to 20,
        // past the end at 13. A gap leaves offset where it is, and the answer is false.
        if (seg.offset <= offset && offset < segEnd) offset = segEnd;
    }
    return offset >= end;
}

int SaveStateReader::readByteSlow() {
    // After a successful move pos_ lies inside the window, so readByte takes its fast path and
    // does not return here.
    if (pos_ >= size_ || !moveWindowTo(pos_)) return -1;
    return readByte();
}

bool SaveStateReader::moveWindowTo(std::int64_t offset) {
    switch (source_) {
        case Source::None:
        case Source::Memory:
            return false;
        case Source::Segments:
            for (const MemorySegment& seg : segments_) {
                const std::int64_t size = static_cast<std::int64_t>(seg.bytes.size());
                if (offset >= seg.offset && offset - seg.offset < size) {
                    window_ = seg.bytes.data();
                    windowStart_ = seg.offset;
                    windowSize_ = seg.bytes.size();
                    return true;
                }
            }
            return false;
        case Source::File:
            break;
    }
    Slot* chosen = nullptr;
    for (Slot& slot : slots_) {
        if (slot.start >= 0 && offset >= slot.start && offset - slot.start < slot.size) {
            chosen = &slot;
            break;
        }
    }
    if (chosen == nullptr) {
        // The least recently used slot is replaced. The slot behind the current window has the
        // highest lastUse, so loading does not overwrite bytes that window_ points to.
        chosen = &*std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) {
            return a.lastUse < b.lastUse;
        });
        // Offset 5000 loads from 4096, and a full slot then reaches 6143.
        loadSlot(*chosen, offset - offset % slotAlign);
        if (offset - chosen->start >= chosen->size) return false;  // a read error or a shrunk file
    }
    chosen->lastUse = ++useClock_;
    window_ = chosen->bytes.data();
    windowStart_ = chosen->start;
    windowSize_ = static_cast<std::uint64_t>(chosen->size);
    return true;
}

void SaveStateReader::loadSlot(Slot& slot, std::int64_t start) {
    ++fileReads_;
    slot.start = start;
    slot.size = 0;
    const std::int64_t wanted = std::min<std::int64_t>(slotSize, size_ - start);
    if (wanted > 0) {
        slot.size = static_cast<std::int64_t>(file_.readAt(
            start, std::span<std::uint8_t>(slot.bytes.data(), static_cast<std::size_t>(wanted))));
        // If 904 bytes were wanted at 4096 and 300 came, readEnd_ becomes 4396; min keeps the
        // earliest shortfall.
        if (slot.size < wanted) readEnd_ = std::min(readEnd_, start + slot.size);
    }
}

std::string SaveStateReader::readText(int capacity) {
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

}  // namespace quillorn
