// Save-state formats whose memory images Quillorn finds by walking the file:
// Nestopia .nst (chunks, raw or zlib blocks), VirtuaNES .st0-.st9 (blocks, with
// or without battery RAM), FCEUX .fc0-.fc9 (sections, raw or zlib body), and
// the formats of today's emulators: the FCEUmm, QuickNES and Mesen libretro
// cores and Mesen 2. RetroArch's containers around a core's data (RASTATE,
// and RZIP compression around that) are unwrapped first, whatever the core.
#pragma once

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

enum class StateFormat { Nestopia, VirtuaNES, Fceux, Fceumm, QuickNes, Mesen, Mesen2 };

// The one table of the formats: the name that chooses each on the command
// line, its name in messages, and which emulators write it.
struct FormatInfo {
    StateFormat format;
    // Lower case. "nestopia" and "virtuanes" are also the names of those
    // emulators' fixed offsets, which take a file of the format to its walk.
    std::string_view emulatorName;
    std::string_view displayName;
    std::string_view writtenBy;
};

inline constexpr std::array<FormatInfo, 7> formatTable{{
    {StateFormat::Nestopia, "nestopia", "Nestopia", "Nestopia and its libretro core"},
    {StateFormat::VirtuaNES, "virtuanes", "VirtuaNES", "VirtuaNES 0.97"},
    {StateFormat::Fceux, "fceux", "FCEUX", "FCEUX 2.x"},
    {StateFormat::Fceumm, "fceumm", "FCEUmm", "the FCEUmm libretro core"},
    {StateFormat::QuickNes, "quicknes", "QuickNES", "the QuickNES libretro core"},
    {StateFormat::Mesen, "mesen", "Mesen", "Mesen 0.9.x and its libretro core"},
    {StateFormat::Mesen2, "mesen2", "Mesen 2", "Mesen 2"},
}};

// Every format there is, in the order the user is shown them (the table's).
// A new format named here can be chosen on the command line and is listed in
// its help.
inline constexpr std::array<StateFormat, formatTable.size()> knownFormats = [] {
    std::array<StateFormat, formatTable.size()> formats{};
    for (std::size_t i = 0; i < formats.size(); ++i) formats[i] = formatTable[i].format;
    return formats;
}();

// "Mesen 2": the name in messages.
std::string_view formatName(StateFormat format);
// "mesen2": the name that chooses it on the command line.
std::string_view emulatorName(StateFormat format);

// The format whose emulatorName is name, in any case; nothing for another name.
std::optional<StateFormat> formatNamed(std::string_view name);

// How many leading bytes detectFormat needs at most.
inline constexpr std::size_t signatureLength = 12;

// The format whose signature the core's data begins with: "NST" 0x1A,
// "VirtuaNES ST", "FCSX", "FCS" 0xFF, "NESS", "MST" or "MSS". Nothing for any
// other start (Nesticle files have no signature) nor for RetroArch's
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

// To drop once every caller uses walkSaveState.
