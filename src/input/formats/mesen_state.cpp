// Mesen 0.9.x (its libretro core, and its own .mst files): "MST", the
// emulator's and the format's versions (u32 each), the mapper (u16) and
// submapper (u8), the cartridge's SHA-1 as 40 hexadecimal digits; the
// emulator's own files then hold a zlib screenshot (u32 length, data); then
// the ROM name (u32 length, text). Seven components follow in a fixed order,
// each a u32 size and its payload; a payload is a run of blocks of a u32
// length, the same length again and the data, and an array in a block is a
// u32 count and its bytes. The libretro core pads its state with zeros.
//
// Nothing is named, so every count and length is checked against the next
// and a file that does not add up is refused.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t versionsEnd = 11;
constexpr std::int64_t sha1At = 14;
constexpr std::int64_t sha1Digits = 40;
constexpr std::int64_t headerSize = sha1At + sha1Digits;

constexpr std::array<const char*, 7> componentNames{
    "CPU", "PPU", "MemoryManager", "APU", "ControlManager", "Mapper", "HD audio"};
constexpr std::size_t memoryManager = 2;
constexpr std::size_t mapper = 5;

const std::string prefix = "Mesen save state: ";

struct Block {
    std::int64_t begin = 0;  // the data
    std::int64_t size = 0;
};

std::string at(std::int64_t offset) {
    return " at byte " + std::to_string(offset);
}

std::int64_t u32At(std::span<const std::uint8_t> file, std::int64_t offset) {
    return readU32(file, static_cast<std::size_t>(offset));
}

// Checks that [begin, end) is a run of blocks; gives the first two.
Status walkBlocks(std::span<const std::uint8_t> file, std::int64_t begin, std::int64_t end,
                  const char* component, std::array<Block, 2>& first, std::size_t& count) {
    count = 0;
    for (std::int64_t offset = begin; offset < end;) {
        if (end - offset < 8) {
            return damaged(prefix + "in the " + component + " component, a block header" +
                           at(offset) + " is cut short by the end of the component");
        }
        const std::int64_t length = u32At(file, offset);
        const std::int64_t again = u32At(file, offset + 4);
        if (again != length) {
            return damaged(prefix + "in the " + component + " component, the block" + at(offset) +
                           " states two lengths that differ (" + std::to_string(length) + " and " +
                           std::to_string(again) + ")");
        }
        if (length > end - offset - 8) {
            return damaged(prefix + "in the " + component + " component, the block" + at(offset) +
                           " is " + std::to_string(length) +
                           " bytes long, past the end of the component");
        }
        if (count < first.size()) first[count] = {offset + 8, length};
        ++count;
        offset += 8 + length;
    }
    return {};
}

// An array of a block: a u32 count and its bytes.
struct Array {
    std::int64_t begin = 0;
    std::int64_t count = 0;
};

// Reads the arrays that follow one another from offset up to end.
template <std::size_t N>
Status readArrays(std::span<const std::uint8_t> file, std::int64_t offset, std::int64_t end,
                  const std::array<const char*, N>& names, std::array<Array, N>& arrays,
                  const char* where) {
    for (std::size_t i = 0; i < N; ++i) {
        if (end - offset < 4) {
            return damaged(prefix + "the " + where + "'s " + names[i] + " array" + at(offset) +
                           " is cut short by the end of its block");
        }
        const std::int64_t bytes = u32At(file, offset);
        if (bytes > end - offset - 4) {
            return damaged(prefix + "the " + where + "'s " + names[i] + " array" + at(offset) +
                           " counts " + std::to_string(bytes) +
                           " bytes, past the end of its block (" +
                           std::to_string(end - offset - 4) + " bytes left)");
        }
        arrays[i] = {offset + 4, bytes};
        offset += 4 + bytes;
    }
    return {};
}

// The image from an array, which lies within the file.
void readImage(std::span<const std::uint8_t> file, const Array& array,
               std::span<std::uint8_t> image, std::size_t& held) {
    held = static_cast<std::size_t>(
        std::min<std::int64_t>(array.count, static_cast<std::int64_t>(image.size())));
    copyAt(file, array.begin, image.first(held));
}

bool isZlibHeader(std::uint8_t cmf, std::uint8_t flg) {
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

// The u32 length at offset of what follows it, checked against the end of
// the file.
Result<std::int64_t> lengthAt(std::span<const std::uint8_t> file, std::int64_t offset,
                              const std::string& what) {
    const auto size = static_cast<std::int64_t>(file.size());
    if (size - offset < 4) {
        return damaged(prefix + "the length of the " + what + at(offset) +
                       " is cut short by the end of the file");
    }
    const std::int64_t length = u32At(file, offset);
    if (length > size - offset - 4) {
        return damaged(prefix + "the " + what + at(offset) + " is " + std::to_string(length) +
                       " bytes long, past the end of the file (" + std::to_string(size) +
                       " bytes)");
    }
    return length;
}

// The header, the screenshot of the emulator's own files and the ROM name:
// where the first component begins.
Result<std::int64_t> componentsStart(std::span<const std::uint8_t> file) {
    const auto size = static_cast<std::int64_t>(file.size());
    if (size < headerSize + 4)
        return damaged(prefix + "the header is cut short by the end of the file");
    const auto header = file.first(headerSize);
    if (!std::all_of(header.begin() + sha1At, header.end(),
                     [](std::uint8_t c) { return std::isxdigit(c) != 0; })) {
        return damaged(prefix + "the cartridge's SHA-1" + at(sha1At) +
                       " is not 40 hexadecimal digits (format version " +
                       std::to_string(readU32(header, versionsEnd - 4)) + ")");
    }
    std::int64_t offset = headerSize;
    // Only the emulator's own files hold a screenshot, a zlib stream.
    if (size - offset >= 6 && isZlibHeader(file[offset + 4], file[offset + 5]) &&
        u32At(file, offset) <= size - offset - 4) {
        offset += 4 + u32At(file, offset);
    }
    const Result<std::int64_t> romName = lengthAt(file, offset, "ROM name");
    if (!romName) return romName.failure();
    return offset + 4 + *romName;
}

// The CPU RAM from the MemoryManager component's first block.
Status readMemoryManager(std::span<const std::uint8_t> file, const std::array<Block, 2>& first,
                         std::size_t count, MemoryImages& images) {
    if (count == 0) return damaged(prefix + "the MemoryManager component holds no block");
    std::array<Array, 1> ram;
    const Status read = readArrays<1>(file, first[0].begin, first[0].begin + first[0].size,
                                      {"CPU RAM"}, ram, "MemoryManager");
    if (!read) return read;
    if (ram[0].count != cpuRamSize) {
        return damaged(prefix + "the MemoryManager's CPU RAM array" + at(ram[0].begin - 4) +
                       " counts " + std::to_string(ram[0].count) + " bytes, not " +
                       std::to_string(cpuRamSize));
    }
    readImage(file, ram[0], images.cpuRam, images.cpuRamHeld);
    return {};
}

// The work RAM and the name tables from the Mapper component at offset: its
// first block the count of name tables, its second the memory.
Status readMapper(std::span<const std::uint8_t> file, std::int64_t offset,
                  const std::array<Block, 2>& first, std::size_t count, MemoryImages& images) {
    if (count < 2 || first[0].size != 1) {
        return damaged(prefix + "the Mapper component" + at(offset) +
                       " does not begin with a 1-byte name-table count and a block of memory");
    }
    const std::uint8_t nameTables = file[static_cast<std::size_t>(first[0].begin)];
    std::array<Array, 4> arrays;
    const std::array<const char*, 4> names{"chrRam", "workRam", "saveRam", "nametableRam"};
    const Block memory = first[1];
    if (memory.size < 4) {
        return damaged(prefix + "the Mapper's memory block" + at(memory.begin - 8) + " is " +
                       std::to_string(memory.size) + " bytes long, too short for its mirroring");
    }
    const Status read =
        readArrays<4>(file, memory.begin + 4, memory.begin + memory.size, names, arrays, "Mapper");
    if (!read) return read;
    const std::int64_t nameTableBytes = std::int64_t{nameTables} * 0x400;
    if (arrays[3].count != nameTableBytes) {
        return damaged(prefix + "the Mapper's nametableRam array counts " +
                       std::to_string(arrays[3].count) + " bytes, but its name-table count of " +
                       std::to_string(nameTables) + " needs " + std::to_string(nameTableBytes));
    }
    // A battery board keeps the RAM at $6000 in saveRam, any other in workRam.
    const Array& workRam = arrays[2].count > 0 ? arrays[2] : arrays[1];
    if (workRam.count == 0)
        return damaged(prefix + "holds no work RAM (workRam and saveRam are empty)");
    readImage(file, workRam, images.workRam, images.workRamHeld);
    readImage(file, arrays[3], images.nameTable, images.nameTableHeld);
    return {};
}

// Where the first byte of bytes that is not zero is, or bytes.size(): eight
// bytes at a time, since the padding is most of a state (a byte at a time it
// took a tenth of the walk of an inflated state).
std::size_t firstNonZero(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    for (std::uint64_t word = 0; bytes.size() - at >= sizeof word; at += sizeof word) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if (word != 0) break;
    }
    while (at < bytes.size() && bytes[at] == 0) ++at;
    return at;
}

// The rest, from offset, is the libretro core's zero padding.
Status checkPadding(std::span<const std::uint8_t> file, std::int64_t offset) {
    const auto padding = file.subspan(static_cast<std::size_t>(offset));
    const std::size_t nonZero = firstNonZero(padding);
    if (nonZero == padding.size()) return {};
    const std::int64_t fault = offset + static_cast<std::int64_t>(nonZero);
    return damaged(prefix + "the " + std::to_string(padding.size()) +
                       " bytes after its last component" + at(offset) +
                       " are not zero padding (a byte that is not zero" + at(fault) + ")",
                   fault);
}

}  // namespace

Status readMesenImages(std::span<const std::uint8_t> file, MemoryImages& images) {
    if (!startsWith(file, "MST")) {
        return damaged("not a Mesen save state: it does not begin with \"MST\"");
    }
    const Result<std::int64_t> start = componentsStart(file);
    if (!start) return start.failure();
    std::int64_t offset = *start;
    for (std::size_t i = 0; i < componentNames.size(); ++i) {
        const Result<std::int64_t> length =
            lengthAt(file, offset, std::string(componentNames[i]) + " component");
        if (!length) return length.failure();
        std::array<Block, 2> first;
        std::size_t count = 0;
        Status read =
            walkBlocks(file, offset + 4, offset + 4 + *length, componentNames[i], first, count);
        if (read && i == memoryManager) read = readMemoryManager(file, first, count, images);
        if (read && i == mapper) read = readMapper(file, offset, first, count, images);
        if (!read) return read;
        offset += 4 + *length;
    }
    return checkPadding(file, offset);
}

}  // namespace quillorn::formats
