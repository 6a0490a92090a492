// Mesen 2 .mss: "MSS", the emulator's version, the format's version (u32
// each; up to version 3 the cartridge's SHA-1 follows, 40 bytes), the console
// type (u32, 2 for the NES); a thumbnail (u32 buffer size, width, height,
// scale, compressed length, then the zlib data); the ROM name (u32 length,
// text); then a compression flag (u8, 1 for zlib), the body's size (u32), its
// compressed length (u32) and the zlib body. The body is a run of records: a
// key ending in a NUL byte, a u32 size and the value.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "input/formats/format_readers.h"
#include "input/formats/inflate_stream.h"

namespace quillorn::formats {
namespace {

constexpr std::uint32_t nesConsole = 2;
constexpr std::uint32_t lastVersionWithSha1 = 3;
constexpr std::int64_t longestKey = 256;

const std::string prefix = "Mesen 2 save state: ";

std::string at(std::int64_t offset) {
    return " at byte " + std::to_string(offset);
}

// Where a wanted record's value lies in the body.
struct Record {
    std::string_view key;
    std::int64_t value = -1;  // -1: not in the body
    std::int64_t size = 0;
};

}  // namespace

std::string readMesen2Images(ByteSource& source, MemoryImages& images) {
    std::array<std::uint8_t, 3> signature;
    if (!readSignedHeader(source, signature, "MSS")) {
        return "not a Mesen 2 save state: it does not begin with \"MSS\"";
    }
    std::int64_t offset = 3;
    std::array<std::uint8_t, 20> fields;
    // Reads count u32 fields at offset, named what for a file cut short.
    const auto readFields = [&](std::size_t count, const char* what) -> std::string {
        const auto bytes = std::span(fields).first(4 * count);
        if (source.size() - offset < static_cast<std::int64_t>(bytes.size()) ||
            !source.read(offset, bytes)) {
            return prefix + "the " + what + at(offset) + " is cut short by the end of the file";
        }
        offset += static_cast<std::int64_t>(bytes.size());
        return {};
    };
    const auto skip = [&](std::int64_t length, const char* what) -> std::string {
        if (length > source.size() - offset) {
            return prefix + "the " + what + at(offset) + " is " + std::to_string(length) +
                   " bytes long, past the end of the file (" + std::to_string(source.size()) +
                   " bytes)";
        }
        offset += length;
        return {};
    };

    std::string reason = readFields(2, "header");
    if (!reason.empty()) return reason;
    const std::uint32_t version = readU32(fields, 4);
    if (version <= lastVersionWithSha1) {
        reason = skip(40, "cartridge's SHA-1");
        if (!reason.empty()) return reason;
    }
    reason = readFields(1, "console type");
    if (!reason.empty()) return reason;
    if (readU32(fields, 0) != nesConsole) {
        return prefix + "it is a save state of another console than the NES (console type " +
               std::to_string(readU32(fields, 0)) + ")";
    }
    reason = readFields(5, "thumbnail's header");
    if (reason.empty()) reason = skip(readU32(fields, 16), "thumbnail");
    if (reason.empty()) reason = readFields(1, "ROM name's length");
    if (reason.empty()) reason = skip(readU32(fields, 0), "ROM name");
    if (!reason.empty()) return reason;

    std::array<std::uint8_t, 9> body;
    if (source.size() - offset < static_cast<std::int64_t>(body.size()) ||
        !source.read(offset, body)) {
        return prefix + "the body's header" + at(offset) + " is cut short by the end of the file";
    }
    if (body[0] != 1) {
        return prefix + "its body has the unknown compression flag " + std::to_string(body[0]) +
               " (1 is zlib)";
    }
    const std::int64_t size = readU32(body, 1);
    const std::int64_t compressed = readU32(body, 5);
    offset += static_cast<std::int64_t>(body.size());
    if (size > largestSaveState) {
        return prefix + "it states a body of " + std::to_string(size) +
               " bytes, more than any save state holds (" + std::to_string(largestSaveState) +
               " bytes)";
    }
    reason = skip(compressed, "compressed body");
    if (!reason.empty()) return reason;

    InflatedSource records(source, offset - compressed, offset, size);
    const auto broken = [&records] {
        return prefix + "the zlib body " + records.error() + " (" + std::to_string(records.size()) +
               " bytes)";
    };
    std::array<Record, 4> wanted{{
        {"memoryManager.internalRam"},
        {"mapper.saveRam"},
        {"mapper.workRam"},
        {"mapper.nametableRam"},
    }};
    std::array<std::uint8_t, longestKey + 4> key;
    for (std::int64_t in = 0; in < size;) {
        const auto piece = static_cast<std::size_t>(
            std::min<std::int64_t>(size - in, static_cast<std::int64_t>(key.size())));
        if (!records.read(in, std::span(key).first(piece))) return broken();
        const auto end = std::find(key.begin(), key.begin() + piece, std::uint8_t{0});
        const auto keyLength = static_cast<std::size_t>(end - key.begin());
        if (keyLength >= static_cast<std::size_t>(longestKey) || keyLength + 5 > piece) {
            return prefix + "the record at body byte " + std::to_string(in) +
                   (keyLength + 5 > piece && keyLength < static_cast<std::size_t>(longestKey)
                        ? " is cut short by the end of the body"
                        : " has no key of up to " + std::to_string(longestKey) + " bytes");
        }
        const std::string_view name(reinterpret_cast<const char*>(key.data()), keyLength);
        const std::int64_t valueSize = readU32(key, keyLength + 1);
        const std::int64_t value = in + static_cast<std::int64_t>(keyLength) + 5;
        if (valueSize > size - value) {
            return prefix + "record " + std::string(name) + " at body byte " + std::to_string(in) +
                   " is " + std::to_string(valueSize) + " bytes long, past the end of the body (" +
                   std::to_string(size) + " bytes)";
        }
        for (Record& w : wanted) {
            if (w.value < 0 && w.key == name) w = {w.key, value, valueSize};
        }
        in = value + valueSize;
    }
    if (!records.endsAtSize()) return broken();
    const auto readImage = [&](const Record& record, std::span<std::uint8_t> image,
                               std::size_t& held) {
        held = static_cast<std::size_t>(
            std::min<std::int64_t>(record.size, static_cast<std::int64_t>(image.size())));
        return records.read(record.value, image.first(held));
    };
    // A battery board keeps the RAM at $6000 in saveRam, any other in workRam.
    const Record& workRam = wanted[1].size > 0 ? wanted[1] : wanted[2];
    if (wanted[0].value < 0)
        return prefix + "holds no CPU RAM (no record memoryManager.internalRam)";
    if (workRam.size == 0)
        return prefix + "holds no work RAM (no record mapper.saveRam or mapper.workRam holds any)";
    if (wanted[3].value < 0)
        return prefix + "holds no name-table RAM (no record mapper.nametableRam)";
    if (!readImage(wanted[0], images.cpuRam, images.cpuRamHeld) ||
        !readImage(workRam, images.workRam, images.workRamHeld) ||
        !readImage(wanted[3], images.nameTable, images.nameTableHeld)) {
        return broken();
    }
    return {};
}

}  // namespace quillorn::formats
