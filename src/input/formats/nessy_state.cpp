// The Nessy libretro core: a group "NESY" (its size 0xFFFFFFFF, unknown),
// then blocks of a 4-byte tag and a 32-bit size up to "gend". CPU RAM is
// "LRAM", the name tables "NTAB" (2 KiB, 4 KiB on four-screen boards), the
// work RAM "SRAM"; the other blocks are skipped.
#include <algorithm>
#include <array>
#include <cstring>

#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t blockHeaderSize = 8;

// One row ties a block's tag to the image it fills; held points into the caller's MemoryImages, so
// a row is only good during the call.
struct Wanted {
    const char* tag;
    const char* imageName;
    std::span<std::uint8_t> image;
    std::size_t* held;
    bool found = false;
};

}  // namespace

Status readNessyImages(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < blockHeaderSize || !startsWith(bytes, "NESY")) {
        return damaged("not a Nessy save state: it does not begin with \"NESS\"");
    }
    std::array<Wanted, 3> wanted{{
        {"LRAM", "CPU RAM", images.cpuRam, &images.cpuRamHeld},
        {"NTAB", "name-table RAM", images.nameTable, &images.nameTableHeld},
        {"SRAM", "work RAM", images.workRam, &images.workRamHeld},
    }};
    // The group's own size is not read; the walk ends only at gend or on damage.
    std::int64_t at = blockHeaderSize;
    for (;;) {
        // at never passes size, as each length is checked before the step; a file ending right
        // after a block lands here with 0 bytes left.
        if (size - at < blockHeaderSize) {
            return damaged("Nessy save state: the block header at byte " + std::to_string(at) +
                           " is cut short by the end of the file (no gend block)");
        }
        const auto header = bytes.subspan(static_cast<std::size_t>(at), blockHeaderSize);
        const auto tag = header.first(4);
        // Tested before the length is read, so gend's size field does not matter.
        if (startsWith(tag, "gend")) break;
        const std::int64_t length = readU32(header, 4);
        // With size 100 and at 80, 12 bytes remain: a length of 12 passes, 13 is refused.
        if (length > size - at - blockHeaderSize) {
            return damaged("Nessy save state: block \"" + tagText(tag) + "\" at byte " +
                           std::to_string(at) + " is " + std::to_string(length) +
                           " bytes long, past the end of the file (" + std::to_string(size) +
                           " bytes)");
        }
        for (Wanted& w : wanted) {
            // The first block of a tag wins; a repeat is skipped.
            if (w.found || std::memcmp(tag.data(), w.tag, 4) != 0) continue;
            // A longer block is cut to the image; a shorter one leaves a smaller count, which
            // checkImages refuses later.
            const auto held = static_cast<std::size_t>(
                std::min<std::int64_t>(length, static_cast<std::int64_t>(w.image.size())));
            copyAt(bytes, at + blockHeaderSize, w.image.first(held));
            *w.held = held;
            w.found = true;
        }
        // Steps by the full length, not the bytes copied: from 8, a 2048-byte block leads to 2064.
        at += blockHeaderSize + length;
    }
    for (const Wanted& w : wanted) {
        if (!w.found) {
            return damaged(std::string("Nessy save state: holds no ") + w.imageName + " (no " +
                           w.tag + " block)");
        }
    }
    return {};
}

}  // namespace quillorn::formats
