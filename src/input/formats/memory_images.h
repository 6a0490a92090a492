// The three memory images of the NES that hold the game's data, and the flat
// layout in which the row writers read them.
#pragma once

#include <array>
#include <cstdint>

#include "input/source_profile.h"

namespace quillorn::formats {

inline constexpr std::size_t cpuRamSize = 0x800;     // $0000-$07FF
inline constexpr std::size_t workRamSize = 0x2000;   // $6000-$7FFF
inline constexpr std::size_t nameTableSize = 0x800;  // name-table RAM, page 0 first

// Each image as found in a save state. held counts the bytes the file gave;
// walkSaveState refuses a state that holds fewer than an image's size (in
// the layout, the rest would read -1).
struct MemoryImages {
    std::array<std::uint8_t, cpuRamSize> cpuRam{};
    std::array<std::uint8_t, workRamSize> workRam{};
    std::array<std::uint8_t, nameTableSize> nameTable{};
    std::size_t cpuRamHeld = 0;
    std::size_t workRamHeld = 0;
    std::size_t nameTableHeld = 0;
};

// Where the images lie in the flat layout: work RAM first, so that the
// statistics sit at their work-RAM addresses less $6000.
inline constexpr std::int32_t workRamAt = 0x0000;
inline constexpr std::int32_t cpuRamAt = 0x2000;
inline constexpr std::int32_t nameTableAt = 0x2800;
inline constexpr std::int32_t layoutSize = 0x3000;

// NES addresses of the game's data.
inline constexpr std::int32_t scoreAddress = 0x0395;             // CPU RAM
inline constexpr std::int32_t playerBlockAddress = 0x6406;       // work RAM
inline constexpr std::int32_t extraAddress = 0x668E;             // work RAM
inline constexpr std::int32_t teamNamesNameTableOffset = 0x1A2;  // name-table page 0
inline constexpr std::int32_t workRamStart = 0x6000;

// Where the rows find the game's data in the flat layout.
inline constexpr DataOffsets imageLayoutOffsets{
    nameTableAt + teamNamesNameTableOffset, workRamAt + (playerBlockAddress - workRamStart),
    cpuRamAt + scoreAddress, workRamAt + (extraAddress - workRamStart)};
static_assert(imageLayoutOffsets.teamNamesOffset == 0x29A2);
static_assert(imageLayoutOffsets.playerBlockOffset == 0x406);
static_assert(imageLayoutOffsets.scoreOffset == 0x2395);
static_assert(imageLayoutOffsets.extraOffset == 0x68E);
static_assert(imageLayoutOffsets.playerBlockOffset + sideTableDistance == 0x1F80);
// The images fill the layout end to end, and every region the rows read lies
// in it: images held whole hold them all.
static_assert(cpuRamAt == workRamAt + std::int32_t{workRamSize} &&
              nameTableAt == cpuRamAt + std::int32_t{cpuRamSize} &&
              layoutSize == nameTableAt + std::int32_t{nameTableSize});
static_assert(firstRegionCutShort(imageLayoutOffsets, layoutSize).empty());

}  // namespace quillorn::formats
