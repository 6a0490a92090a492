// RetroArch's save-state file (RASTATE), compressed or not.
#include <array>

#include "input/formats/containers.h"

namespace quillorn::formats {
namespace {

constexpr std::int64_t headerSize = 8;
constexpr std::int64_t blockHeaderSize = 8;

const std::string prefix = "RetroArch save state (RASTATE): ";

std::string tagText(std::span<const std::uint8_t> tag) {
    std::string text;
    for (std::uint8_t c : tag) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return text;
}

}  // namespace

std::string_view containerName(Container container) {
    switch (container) {
        case Container::Rzip:
            return "RetroArch RZIP";
        case Container::Rastate:
            return "RetroArch RASTATE";
    }
    return "unknown";
}

std::optional<Container> detectContainer(std::span<const std::uint8_t> head) {
    if (startsWith(head, std::string_view("#RZIPv\x01#", 8))) return Container::Rzip;
    if (startsWith(head, std::string_view("RASTATE\x01", 8))) return Container::Rastate;
    return std::nullopt;
}

std::string findRastateCore(ByteSource& source, std::int64_t& begin, std::int64_t& size) {
    bool found = false;
    std::int64_t at = headerSize;
    for (;;) {
        std::array<std::uint8_t, blockHeaderSize> header;
        if (source.size() - at < blockHeaderSize || !source.read(at, header)) {
            return prefix + "the block header at byte " + std::to_string(at) +
                   " is cut short by the end of the file (no END block)";
        }
        const auto tag = std::span(header).first(4);
        const std::int64_t length = readU32(header, 4);
        if (startsWith(tag, "END ")) break;
        if (length > source.size() - at - blockHeaderSize) {
            return prefix + "block \"" + tagText(tag) + "\" at byte " + std::to_string(at) +
                   " is " + std::to_string(length) + " bytes long, past the end of the file (" +
                   std::to_string(source.size()) + " bytes)";
        }
        if (!found && startsWith(tag, "MEM ")) {
            begin = at + blockHeaderSize;
            size = length;
            found = true;
        }
        at += blockHeaderSize + (length + 7) / 8 * 8;
    }
    if (!found) return prefix + "holds no core data (no MEM block)";
    return {};
}

}  // namespace quillorn::formats
