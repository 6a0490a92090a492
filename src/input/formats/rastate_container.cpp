// RetroArch's save-state file (RASTATE), compressed or not.
#include <array>

#include "input/formats/containers.h"

namespace quillorn::formats {
namespace {

// The 8 signature bytes matched by detectContainer are the whole file header, so the first block
// starts right behind them.
constexpr std::int64_t headerSize = 8;
constexpr std::int64_t blockHeaderSize = 8;

const std::string prefix = "RetroArch save state (RASTATE): ";

}  // namespace

// The 0x01 byte is part of both signatures: data with another value there is taken for no
// container.
std::optional<Container> detectContainer(std::span<const std::uint8_t> head) {
    if (startsWith(head, std::string_view("#RZIPv\x01#", 8))) return Container::Rzip;
    if (startsWith(head, std::string_view("RASTATE\x01", 8))) return Container::Rastate;
    return std::nullopt;
}

// Expects data whose signature detectContainer has matched, and does not test it again. The result
// is a view into file, not a copy; walkSaveState subtracts the two data pointers to keep its
// offsets, so it must stay one.
Result<std::span<const std::uint8_t>> findRastateCore(std::span<const std::uint8_t> file) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    std::optional<std::span<const std::uint8_t>> core;
    std::int64_t at = headerSize;
    for (;;) {
        if (fileSize - at < blockHeaderSize) {
            return damaged(prefix + "the block header at byte " + std::to_string(at) +
                           " is cut short by the end of the file (no END block)");
        }
        const auto header = file.subspan(static_cast<std::size_t>(at), blockHeaderSize);
        const auto tag = header.first(4);
        const std::int64_t length = readU32(header, 4);
        if (startsWith(tag, "END ")) break;
        if (length > fileSize - at - blockHeaderSize) {
            return damaged(prefix + "block \"" + tagText(tag) + "\" at byte " + std::to_string(at) +
                           " is " + std::to_string(length) +
                           " bytes long, past the end of the file (" + std::to_string(fileSize) +
                           " bytes)");
        }
        // The first MEM block is kept, even one of length 0. The walk still goes on to END, so a
        // file cut short after its core is refused.
        if (!core && startsWith(tag, "MEM ")) {
            core = file.subspan(static_cast<std::size_t>(at + blockHeaderSize),
                                static_cast<std::size_t>(length));
        }
        // Blocks are padded to a multiple of 8: a length of 13 advances by 8 + 16 = 24. The check
        // above covers only the unpadded length, so at may pass the end of the file; the
        // difference is then negative and the next round reports a cut header.
        at += blockHeaderSize + (length + 7) / 8 * 8;
    }
    if (!core) return damaged(prefix + "holds no core data (no MEM block)");
    return *core;
}

}  // namespace quillorn::formats
