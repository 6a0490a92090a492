// VirtuaNES .st0-.st9: a 32-byte header, then blocks of a 16-byte header (an
// 8-byte id, two 16-bit fields, a 32-bit size) and their data.
//
// "RAM DATA" holds the CPU RAM (2 KiB), palettes and sprite RAM (288 bytes)
// and, only for a cartridge with a battery, the work RAM. "MMU DATA" holds a
// 68-byte bank table, 8 KiB for every bank from 3 ($6000) to 7 that is not
// ROM, then the name tables, page 0 first.
#include <algorithm>
#include <array>

#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t fileHeaderSize = 32;
constexpr std::int64_t blockHeaderSize = 16;
constexpr std::int64_t ramStateSize = 2048 + 16 + 16 + 256;
constexpr std::int64_t bankTableSize = 68;
constexpr std::int64_t bankSize = 0x2000;
constexpr std::uint8_t romBank = 0x00;

struct Block {
    std::int64_t begin = -1;  // first byte of the data; -1: not in the file
    std::int64_t size = 0;
    bool found() const { return begin >= 0; }
};

// The image from at, of the available bytes, which lie within the file.
void readInto(std::span<const std::uint8_t> bytes, std::int64_t at, std::int64_t available,
              std::span<std::uint8_t> image, std::size_t& held) {
    held = static_cast<std::size_t>(
        std::clamp<std::int64_t>(available, 0, static_cast<std::int64_t>(image.size())));
    copyAt(bytes, at, image.first(held));
}

// Walks the blocks after the file's header to the first "RAM DATA" and
// "MMU DATA" blocks, checking each one's size against the end of the file.
Status findBlocks(std::span<const std::uint8_t> bytes, Block& ram, Block& mmu) {
    const auto fileSize = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t at = fileHeaderSize; at < fileSize && !(ram.found() && mmu.found());) {
        if (fileSize - at < blockHeaderSize) {
            return damaged("VirtuaNES save state: a block header at byte " + std::to_string(at) +
                           " is cut short by the end of the file");
        }
        const auto block = bytes.subspan(static_cast<std::size_t>(at), blockHeaderSize);
        const std::int64_t size = readU32(block, 12);
        const std::string id(reinterpret_cast<const char*>(block.data()), 8);
        if (size > fileSize - at - blockHeaderSize) {
            return damaged("VirtuaNES save state: block \"" + id + "\" at byte " +
                           std::to_string(at) + " is " + std::to_string(size) +
                           " bytes long, past the end of the file (" + std::to_string(fileSize) +
                           " bytes)");
        }
        Block& wanted = id == "RAM DATA" ? ram : mmu;
        if ((id == "RAM DATA" || id == "MMU DATA") && !wanted.found()) {
            wanted = {at + blockHeaderSize, size};
        }
        at += blockHeaderSize + size;
    }
    return {};
}

}  // namespace

Status readVirtuaNesImages(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    if (static_cast<std::int64_t>(bytes.size()) < fileHeaderSize ||
        !startsWith(bytes, "VirtuaNES ST")) {
        return damaged("not a VirtuaNES save state: it does not begin with \"VirtuaNES ST\"");
    }
    Block ram;
    Block mmu;
    if (Status walked = findBlocks(bytes, ram, mmu); !walked) return walked;
    if (!ram.found())
        return damaged("VirtuaNES save state: holds no CPU RAM (no \"RAM DATA\" block)");
    if (!mmu.found())
        return damaged("VirtuaNES save state: holds no name-table RAM (no \"MMU DATA\" block)");
    if (mmu.size < bankTableSize) {
        return damaged("VirtuaNES save state: the \"MMU DATA\" block is " +
                       std::to_string(mmu.size) + " bytes long, too short for its " +
                       std::to_string(bankTableSize) + "-byte bank table");
    }
    // CPU banks 0 to 7, 8 KiB each
    const auto bankTypes = bytes.subspan(static_cast<std::size_t>(mmu.begin), 8);

    readInto(bytes, ram.begin, ram.size, images.cpuRam, images.cpuRamHeld);
    if (ram.size > ramStateSize) {  // a battery: the work RAM follows the CPU state
        readInto(bytes, ram.begin + ramStateSize, ram.size - ramStateSize, images.workRam,
                 images.workRamHeld);
    } else if (bankTypes[3] != romBank) {  // else the MMU's copy of bank 3, $6000-$7FFF
        readInto(bytes, mmu.begin + bankTableSize, mmu.size - bankTableSize, images.workRam,
                 images.workRamHeld);
    } else {
        return damaged(
            "VirtuaNES save state: holds no work RAM (no battery RAM in \"RAM DATA\", and "
            "\"MMU DATA\" marks $6000-$7FFF as ROM)");
    }
    if (images.workRamHeld == 0)
        return damaged("VirtuaNES save state: holds no work RAM (its bank is empty)");

    const std::int64_t banks = std::count_if(bankTypes.begin() + 3, bankTypes.end(),
                                             [](std::uint8_t type) { return type != romBank; });
    const std::int64_t nameTables = bankTableSize + banks * bankSize;
    if (mmu.size <= nameTables) {
        return damaged(
            "VirtuaNES save state: holds no name-table RAM (the \"MMU DATA\" block ends before "
            "it)");
    }
    readInto(bytes, mmu.begin + nameTables, mmu.size - nameTables, images.nameTable,
             images.nameTableHeld);
    return {};
}

}  // namespace quillorn::formats
