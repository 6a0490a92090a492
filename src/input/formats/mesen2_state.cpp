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
#include <memory>
#include <string_view>

#include "input/formats/inflate.h"
#include "input/formats/save_state_formats.h"
#include "input/formats/walk_bytes.h"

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

Status readMesen2Images(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    const auto fileSize = static_cast<std::int64_t>(bytes.size());
    if (!startsWith(bytes, "MSS")) {
        return damaged("not a Mesen 2 save state: it does not begin with \"MSS\"");
    }
    std::int64_t offset = 3;
    std::span<const std::uint8_t> fields;
    // Takes count u32 fields at offset, named what for a file cut short.
    const auto readFields = [&](std::size_t count, const char* what) -> Status {
        if (fileSize - offset < static_cast<std::int64_t>(4 * count)) {
            return damaged(prefix + "the " + what + at(offset) +
                           " is cut short by the end of the file");
        }
        fields = bytes.subspan(static_cast<std::size_t>(offset), 4 * count);
        offset += static_cast<std::int64_t>(fields.size());
        return {};
    };
    const auto skip = [&](std::int64_t length, const char* what) -> Status {
        if (length > fileSize - offset) {
            return damaged(prefix + "the " + what + at(offset) + " is " + std::to_string(length) +
                           " bytes long, past the end of the file (" + std::to_string(fileSize) +
                           " bytes)");
        }
        offset += length;
        return {};
    };

    Status reason = readFields(2, "header");
    if (!reason.ok()) return reason;
    const std::uint32_t version = readU32(fields, 4);
    if (version <= lastVersionWithSha1) {
        reason = skip(40, "cartridge's SHA-1");
        if (!reason.ok()) return reason;
    }
    reason = readFields(1, "console type");
    if (!reason.ok()) return reason;
    if (readU32(fields, 0) != nesConsole) {
        return damaged(prefix +
                       "it is a save state of another console than the NES (console type " +
                       std::to_string(readU32(fields, 0)) + ")");
    }
    reason = readFields(5, "thumbnail's header");
    if (reason.ok()) reason = skip(readU32(fields, 16), "thumbnail");
    if (reason.ok()) reason = readFields(1, "ROM name's length");
    if (reason.ok()) reason = skip(readU32(fields, 0), "ROM name");
    if (!reason.ok()) return reason;

    constexpr std::int64_t bodyHeaderSize = 9;
    if (fileSize - offset < bodyHeaderSize) {
        return damaged(prefix + "the body's header" + at(offset) +
                       " is cut short by the end of the file");
    }
    const auto header = bytes.subspan(static_cast<std::size_t>(offset), bodyHeaderSize);
    if (header[0] != 1) {
        return damaged(prefix + "its body has the unknown compression flag " +
                           std::to_string(header[0]) + " (1 is zlib)",
                       offset);
    }
    const std::int64_t size = readU32(header, 1);
    const std::int64_t compressed = readU32(header, 5);
    offset += bodyHeaderSize;
    if (size > largestSaveState) {
        return tooLarge(prefix + "it states a body of " + std::to_string(size) +
                        " bytes, more than any save state holds (" +
                        std::to_string(largestSaveState) + " bytes)");
    }
    reason = skip(compressed, "compressed body");
    if (!reason.ok()) return reason;

    const auto held = std::make_unique_for_overwrite<std::uint8_t[]>(
        std::max<std::size_t>(static_cast<std::size_t>(size), 1));
    const std::span<std::uint8_t> body(held.get(), static_cast<std::size_t>(size));
    const Inflated inflated =
        inflateInto(bytes.subspan(static_cast<std::size_t>(offset - compressed),
                                  static_cast<std::size_t>(compressed)),
                    body, StreamEnd::AtSize);
    const auto broken = [&] {
        return damaged(prefix + "the zlib body " + inflated.status.failure().reason + " (" +
                       std::to_string(size) + " bytes)");
    };
    // A stream that gives more than the stated size is told after the walk of
    // the records in what it gave; one that gives less, at once.
    if (inflated.produced < body.size()) return broken();

    std::array<Record, 4> wanted{{
        {"memoryManager.internalRam"},
        {"mapper.saveRam"},
        {"mapper.workRam"},
        {"mapper.nametableRam"},
    }};
    const std::span<const std::uint8_t> records(body);
    for (std::int64_t in = 0; in < size;) {
        const auto key = records.subspan(
            static_cast<std::size_t>(in),
            static_cast<std::size_t>(std::min<std::int64_t>(size - in, longestKey + 4)));
        const auto end = std::find(key.begin(), key.end(), std::uint8_t{0});
        const auto keyLength = static_cast<std::size_t>(end - key.begin());
        if (keyLength >= static_cast<std::size_t>(longestKey) || keyLength + 5 > key.size()) {
            return damaged(
                prefix + "the record at body byte " + std::to_string(in) +
                (keyLength + 5 > key.size() && keyLength < static_cast<std::size_t>(longestKey)
                     ? " is cut short by the end of the body"
                     : " has no key of up to " + std::to_string(longestKey) + " bytes"));
        }
        const std::string_view name(reinterpret_cast<const char*>(key.data()), keyLength);
        const std::int64_t valueSize = readU32(key, keyLength + 1);
        const std::int64_t value = in + static_cast<std::int64_t>(keyLength) + 5;
        if (valueSize > size - value) {
            return damaged(prefix + "record " + std::string(name) + " at body byte " +
                           std::to_string(in) + " is " + std::to_string(valueSize) +
                           " bytes long, past the end of the body (" + std::to_string(size) +
                           " bytes)");
        }
        for (Record& w : wanted) {
            if (w.value < 0 && w.key == name) w = {w.key, value, valueSize};
        }
        in = value + valueSize;
    }
    if (!inflated.status.ok()) return broken();
    const auto readImage = [&](const Record& record, std::span<std::uint8_t> image,
                               std::size_t& held) {
        held = static_cast<std::size_t>(
            std::min<std::int64_t>(record.size, static_cast<std::int64_t>(image.size())));
        copyAt(records, record.value, image.first(held));
    };
    // A battery board keeps the RAM at $6000 in saveRam, any other in workRam.
    const Record& workRam = wanted[1].size > 0 ? wanted[1] : wanted[2];
    if (wanted[0].value < 0)
        return damaged(prefix + "holds no CPU RAM (no record memoryManager.internalRam)");
    if (workRam.size == 0)
        return damaged(prefix +
                       "holds no work RAM (no record mapper.saveRam or mapper.workRam holds any)");
    if (wanted[3].value < 0)
        return damaged(prefix + "holds no name-table RAM (no record mapper.nametableRam)");
    readImage(wanted[0], images.cpuRam, images.cpuRamHeld);
    readImage(workRam, images.workRam, images.workRamHeld);
    readImage(wanted[3], images.nameTable, images.nameTableHeld);
    return {};
}

}  // namespace quillorn::formats
