// Save-state formats whose memory images Quillorn finds by walking the file:
// Nestopia .nst (chunks, raw or zlib blocks), VirtuaNES .st0-.st9 (blocks, with
// or without battery RAM), FCEUX .fc0-.fc9 (sections, raw or zlib body), and
// the formats of today's emulators: the FCEUmm, QuickNES and Mesen libretro
// cores and Mesen 2. RetroArch's containers around a core's data (RASTATE,
// and RZIP compression around that) are unwrapped first, whatever the core.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "input/failure.h"
#include "input/formats/memory_images.h"

namespace quillorn::formats {

// No save state of any emulator comes near this (the largest real one is
// under 128 KiB); a file, or a size stated in one, that passes it is refused
// at once rather than walked or inflated.
inline constexpr std::int64_t largestSaveState = std::int64_t{64} << 20;

// A file of a known signature larger than any save state, refused (or read
// at fixed offsets) before anything in it is read whole: "is N bytes long,
// more than any save state holds (67108864 bytes)".
Failure fileTooLarge(std::int64_t size);

enum class StateFormat { Nestopia, VirtuaNES, Fceux, Fceumm, QuickNes, Mesen, Mesen2 };

// The walks of the single formats over the core's data in memory (RetroArch's
// containers already unwrapped), each in its own <name>_state.cpp. Each fills
// the images it finds, or tells why the data cannot be walked: a failure made
// by damaged(reason, offset) (walk_bytes.h) names the byte at fault.
using FormatReader = Status (*)(std::span<const std::uint8_t> core, MemoryImages& images);
Status readNestopiaImages(std::span<const std::uint8_t> core, MemoryImages& images);
Status readVirtuaNesImages(std::span<const std::uint8_t> core, MemoryImages& images);
Status readFceuxImages(std::span<const std::uint8_t> core, MemoryImages& images);
Status readFceummImages(std::span<const std::uint8_t> core, MemoryImages& images);
Status readQuickNesImages(std::span<const std::uint8_t> core, MemoryImages& images);
Status readMesenImages(std::span<const std::uint8_t> core, MemoryImages& images);
Status readMesen2Images(std::span<const std::uint8_t> core, MemoryImages& images);

// The one table of the formats: for each, the name that chooses it on the
// command line, its name in messages, which emulators write it, the signature
// its core's data begin with, and its walk. A format is this row (with its
// value of StateFormat and its walk's declaration above) and the file of its
// walk: the detector, the walk, the names, --emulator and --help all read the
// table, whose size the compiler counts; the tests build their lists of
// formats from it. docs/architecture.md ("Adding a format") lists every file
// a new format touches.
struct FormatInfo {
    StateFormat format;
    // Lower case. "nestopia" and "virtuanes" are also the names of those
    // emulators' fixed offsets, which take a file of the format to its walk.
    std::string_view emulatorName;
    std::string_view displayName;
    std::string_view writtenBy;
    std::string_view signature;
    FormatReader read;
};

inline constexpr std::array formatTable{
    FormatInfo{StateFormat::Nestopia, "nestopia", "Nestopia", "Nestopia and its libretro core",
               "NST\x1A", readNestopiaImages},
    FormatInfo{StateFormat::VirtuaNES, "virtuanes", "VirtuaNES", "VirtuaNES 0.97", "VirtuaNES ST",
               readVirtuaNesImages},
    FormatInfo{StateFormat::Fceux, "fceux", "FCEUX", "FCEUX 2.x", "FCSX", readFceuxImages},
    FormatInfo{StateFormat::Fceumm, "fceumm", "FCEUmm", "the FCEUmm libretro core", "FCS\xFF",
               readFceummImages},
    FormatInfo{StateFormat::QuickNes, "quicknes", "QuickNES", "the QuickNES libretro core", "NESS",
               readQuickNesImages},
    FormatInfo{StateFormat::Mesen, "mesen", "Mesen", "Mesen 0.9.x and its libretro core", "MST",
               readMesenImages},
    FormatInfo{StateFormat::Mesen2, "mesen2", "Mesen 2", "Mesen 2", "MSS", readMesen2Images},
};

// The rows in the order of StateFormat's values, one row each: a format's
// value is its row's index (the fuzzer chooses a format by it).
static_assert([] {
    for (std::size_t i = 0; i < formatTable.size(); ++i) {
        if (formatTable[i].format != static_cast<StateFormat>(i)) return false;
    }
    return true;
}());

// Every format there is, in the order the user is shown them (the table's).
inline constexpr std::array<StateFormat, formatTable.size()> knownFormats = [] {
    std::array<StateFormat, formatTable.size()> formats{};
    for (std::size_t i = 0; i < formats.size(); ++i) formats[i] = formatTable[i].format;
    return formats;
}();

// How many leading bytes detectFormat and hasKnownSignature need at most: the
// longest signature of the table, and RetroArch's containers' 8.
inline constexpr std::size_t signatureLength = [] {
    std::size_t longest = 8;
    for (const FormatInfo& known : formatTable) longest = std::max(longest, known.signature.size());
    return longest;
}();

// "Mesen 2": the name in messages.
std::string_view formatName(StateFormat format);
// "mesen2": the name that chooses it on the command line.
std::string_view emulatorName(StateFormat format);

// The format whose emulatorName is name, in any case; nothing for another name.
std::optional<StateFormat> formatNamed(std::string_view name);

// The format of formatTable whose signature the core's data begin with.
// Nothing for any other start (Nesticle files have no signature) nor for RetroArch's
// containers, which walkSaveState unwraps to find the core's format.
std::optional<StateFormat> detectFormat(std::span<const std::uint8_t> head);

// A save state walked in memory: the format read and the game's memory.
struct WalkedState {
    StateFormat format;
    MemoryImages images;
};

// Whether head begins with the signature of a format or of one of RetroArch's
// containers: such a file is read whole and walked.
bool hasKnownSignature(std::span<const std::uint8_t> head);

// Walks a whole save state in memory, after unwrapping any RetroArch
// containers: the format asked for, or with none the one its signature shows.
// Fails as NoSignature, WrongFormat, Damaged or TooLarge, the path left empty
// for the caller to fill; a Damaged failure's offset is the byte of bytes at
// fault, where one is and it lies in bytes rather than in data inflated from
// them. Every walk is linear in the size of bytes and of what they inflate
// to; each inflated container level (of at most largestSaveState bytes) is
// released once the level inside it is inflated.
Result<WalkedState> walkSaveState(std::span<const std::uint8_t> bytes,
                                  std::optional<StateFormat> format);

}  // namespace quillorn::formats
