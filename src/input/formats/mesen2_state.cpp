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

// The records the images come from: CPU RAM, the battery's RAM at $6000 or
// the other work RAM, and the name tables.
using Wanted = std::array<Record, 4>;

// Where the zlib body lies in the file and the size it states.
struct BodyPlace {
    std::int64_t stream = 0;  // the compressed body's first byte
    std::int64_t compressed = 0;
    std::int64_t size = 0;
};

// The fields before the body, read one after another: the headers, SHA-1,
// thumbnail and ROM name are checked against the end of the file and passed.
class Header {
  public:
    explicit Header(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), size_(static_cast<std::int64_t>(bytes.size())) {}

    // count u32 fields at the next byte, named what for a file cut short.
    Result<std::span<const std::uint8_t>> fields(std::size_t count, const char* what) {
        if (size_ - offset_ < static_cast<std::int64_t>(4 * count)) {
            return damaged(prefix + "the " + what + at(offset_) +
                           " is cut short by the end of the file");
        }
        const auto taken = bytes_.subspan(static_cast<std::size_t>(offset_), 4 * count);
        offset_ += static_cast<std::int64_t>(taken.size());
        return taken;
    }
    Status skip(std::int64_t length, const char* what) {
        if (length > size_ - offset_) {
            return damaged(prefix + "the " + what + at(offset_) + " is " + std::to_string(length) +
                           " bytes long, past the end of the file (" + std::to_string(size_) +
                           " bytes)");
        }
        offset_ += length;
        return {};
    }
    std::int64_t offset() const { return offset_; }
    std::int64_t left() const { return size_ - offset_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::int64_t size_;
    std::int64_t offset_ = 3;  // after "MSS"
};

// Reads a u32 of fields at i, whatever fields' failure: the caller has
// checked it.
std::uint32_t u32Of(const Result<std::span<const std::uint8_t>>& fields, std::size_t i) {
    return readU32(*fields, 4 * i);
}

// The header up to the body: where the zlib body lies, or why the file is not
// a Mesen 2 save state of the NES.
Result<BodyPlace> findBody(std::span<const std::uint8_t> bytes) {
    Header header(bytes);
    const auto versions = header.fields(2, "header");
    if (!versions) return versions.failure();
    if (u32Of(versions, 1) <= lastVersionWithSha1) {
        if (Status passed = header.skip(40, "cartridge's SHA-1"); !passed) return passed.failure();
    }
    const auto console = header.fields(1, "console type");
    if (!console) return console.failure();
    if (u32Of(console, 0) != nesConsole) {
        return damaged(prefix +
                       "it is a save state of another console than the NES (console type " +
                       std::to_string(u32Of(console, 0)) + ")");
    }
    const auto thumbnail = header.fields(5, "thumbnail's header");
    if (!thumbnail) return thumbnail.failure();
    if (Status passed = header.skip(u32Of(thumbnail, 4), "thumbnail"); !passed)
        return passed.failure();
    const auto romName = header.fields(1, "ROM name's length");
    if (!romName) return romName.failure();
    if (Status passed = header.skip(u32Of(romName, 0), "ROM name"); !passed)
        return passed.failure();

    constexpr std::int64_t bodyHeaderSize = 9;
    const std::int64_t offset = header.offset();
    if (header.left() < bodyHeaderSize) {
        return damaged(prefix + "the body's header" + at(offset) +
                       " is cut short by the end of the file");
    }
    const auto fields = bytes.subspan(static_cast<std::size_t>(offset), bodyHeaderSize);
    if (fields[0] != 1) {
        return damaged(prefix + "its body has the unknown compression flag " +
                           std::to_string(fields[0]) + " (1 is zlib)",
                       offset);
    }
    const BodyPlace body{offset + bodyHeaderSize, readU32(fields, 5), readU32(fields, 1)};
    if (body.size > largestSaveState) {
        return tooLarge(prefix + "it states a body of " + std::to_string(body.size) +
                        " bytes, more than any save state holds (" +
                        std::to_string(largestSaveState) + " bytes)");
    }
    Status passed = header.skip(bodyHeaderSize, "body's header");  // whole, as checked above
    if (passed) passed = header.skip(body.compressed, "compressed body");
    if (!passed) return passed.failure();
    return body;
}

// Walks the records of the inflated body, each a key ending in a NUL byte, a
// u32 size and the value, to the places of the wanted ones.
Status findRecords(std::span<const std::uint8_t> records, Wanted& wanted) {
    const auto size = static_cast<std::int64_t>(records.size());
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
    return {};
}

// The images from the wanted records, or which of them the body lacks.
Status readImages(std::span<const std::uint8_t> records, const Wanted& wanted,
                  MemoryImages& images) {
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

}  // namespace

Status readMesen2Images(std::span<const std::uint8_t> bytes, MemoryImages& images) {
    if (!startsWith(bytes, "MSS")) {
        return damaged("not a Mesen 2 save state: it does not begin with \"MSS\"");
    }
    const Result<BodyPlace> place = findBody(bytes);
    if (!place) return place.failure();
    const auto held =
        bufferForOverwrite(std::max<std::size_t>(static_cast<std::size_t>(place->size), 1));
    const std::span<std::uint8_t> body(held.get(), static_cast<std::size_t>(place->size));
    const Inflated inflated =
        inflateInto(bytes.subspan(static_cast<std::size_t>(place->stream),
                                  static_cast<std::size_t>(place->compressed)),
                    body, StreamEnd::AtSize);
    const auto broken = [&] {
        return damaged(prefix + "the zlib body " + inflated.status.failure().reason + " (" +
                       std::to_string(place->size) + " bytes)");
    };
    // A stream that gives more than the stated size is told after the walk of
    // the records in what it gave; one that gives less, at once.
    if (inflated.produced < body.size()) return broken();
    Wanted wanted{{
        {"memoryManager.internalRam"},
        {"mapper.saveRam"},
        {"mapper.workRam"},
        {"mapper.nametableRam"},
    }};
    if (Status walked = findRecords(body, wanted); !walked) return walked;
    if (!inflated.status.ok()) return broken();
    return readImages(body, wanted, images);
}

}  // namespace quillorn::formats
