// Which emulator wrote a save state, and where the game's data lie in its file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillorn {

enum class SourceKind : int { Nesticle = 0, Nestopia = 1, VirtuaNES = 2 };

// Where the game's data lie in what the rows read: absolute offsets and
// nothing else.
struct DataOffsets {
    // 0: no team names are read, the placeholders AAA and BBB stand for them
    // (a Partial run); readsTeamNames says so everywhere.
    std::int32_t teamNamesOffset = 0;
    std::int32_t playerBlockOffset = 0;
    std::int32_t scoreOffset = 0;
    std::int32_t extraOffset = 0;

    friend constexpr bool operator==(const DataOffsets&, const DataOffsets&) = default;
};

// Whether the offsets read the team names, or leave AAA and BBB (Partial).
constexpr bool readsTeamNames(const DataOffsets& offsets) {
    return offsets.teamNamesOffset != 0;
}

// The same offsets reading no team names: AAA and BBB instead.
constexpr DataOffsets withoutTeamNames(DataOffsets offsets) {
    offsets.teamNamesOffset = 0;
    return offsets;
}

// An emulator's fixed offsets in its save states.
struct SourceProfile {
    SourceKind kind = SourceKind::Nesticle;
    DataOffsets offsets{};

    friend constexpr bool operator==(const SourceProfile&, const SourceProfile&) = default;
};

inline constexpr SourceProfile nesticleProfile{SourceKind::Nesticle, {20137, 1030, 9109, 1678}};
inline constexpr SourceProfile nestopiaProfile{SourceKind::Nestopia, {3087, 5781, 973, 6429}};
inline constexpr SourceProfile virtuanesProfile{SourceKind::VirtuaNES, {19382, 3526, 1077, 4174}};

// The three emulators' profiles, in the order of SourceKind.
inline constexpr std::array<SourceProfile, 3> fixedProfiles = {nesticleProfile, nestopiaProfile,
                                                               virtuanesProfile};

// The emulator's name as its button shows it.
constexpr std::string_view sourceName(SourceKind kind) {
    switch (kind) {
        case SourceKind::Nesticle:
            return "Nesticle";
        case SourceKind::Nestopia:
            return "Nestopia";
        case SourceKind::VirtuaNES:
            return "VirtuaNES";
    }
    return {};
}

// The same profile without team names: the placeholders AAA and BBB are used.
constexpr SourceProfile partialProfile(SourceProfile full) {
    full.offsets = withoutTeamNames(full.offsets);
    return full;
}

// A VirtuaNES save state of a cartridge without battery is exactly this long.
inline constexpr std::int64_t virtuanesNoBatterySize = 17252;

// The profile to use for a file of fileSize bytes: a VirtuaNES file of exactly
// virtuanesNoBatterySize bytes keeps its data elsewhere; every other file keeps
// the profile it was given.
constexpr SourceProfile applySizeOverride(SourceProfile profile, std::int64_t fileSize) {
    if (profile.kind != SourceKind::VirtuaNES || fileSize != virtuanesNoBatterySize) return profile;
    profile.offsets = {readsTeamNames(profile.offsets) ? 11190 : 0, 3610, 1077, 4258};
    return profile;
}

// Where each group of bytes lies relative to the offsets.
inline constexpr std::int32_t secondTeamNameDistance = 32;
inline constexpr std::int32_t teamStretchSize = 261;
inline constexpr std::int32_t teamBlockSize = 242;
inline constexpr std::int32_t injuryFlagsDistance = 250;
inline constexpr std::int32_t injuryFlagsSize = 3;
inline constexpr std::int32_t sideTableDistance = 7034;
inline constexpr std::int32_t sideTableSize = 11;
inline constexpr std::int32_t scoreBytesSize = 10;
inline constexpr std::int32_t extraBytesSize = 2;

// team is 1 or 2.
constexpr std::int64_t teamBlockOffset(const DataOffsets& p, int team) {
    return std::int64_t{p.playerBlockOffset} + teamStretchSize * (team - 1);
}
constexpr std::int64_t injuryFlagsOffset(const DataOffsets& p, int team) {
    return teamBlockOffset(p, team) + injuryFlagsDistance;
}
constexpr std::int64_t sideTableOffset(const DataOffsets& p, int team) {
    return std::int64_t{p.playerBlockOffset} + sideTableDistance + sideTableSize * (team - 1);
}

// One stretch of bytes that a run may read, for messages about short files.
struct DataRegion {
    std::string_view name;
    std::int64_t offset;
    std::int64_t size;
};

// Every region that a full run reads at these offsets, in file-independent
// order: team names (when read), both teams' blocks and flags, the side
// tables, the score bytes and the extra bytes.
constexpr std::array<DataRegion, 8> dataRegions(const DataOffsets& p) {
    const std::int64_t names = p.teamNamesOffset;
    // Placeholder offsets read no names: an empty region never counts as cut short.
    const std::int64_t namesSize = readsTeamNames(p) ? secondTeamNameDistance + 3 : 0;
    return {{
        {"team names", names, namesSize},
        {"team 1 statistics", teamBlockOffset(p, 1), teamBlockSize},
        {"team 1 injury flags", injuryFlagsOffset(p, 1), injuryFlagsSize},
        {"team 2 statistics", teamBlockOffset(p, 2), teamBlockSize},
        {"team 2 injury flags", injuryFlagsOffset(p, 2), injuryFlagsSize},
        {"defender side tables", sideTableOffset(p, 1), 2 * sideTableSize},
        {"score bytes", p.scoreOffset, scoreBytesSize},
        {"extra bytes", p.extraOffset, extraBytesSize},
    }};
}

// The first region (in the order of dataRegions) of which holds(offset, size)
// is false, or an empty name when it is true of all of them.
template <typename Holds>
constexpr std::string_view firstRegionMissing(const DataOffsets& offsets, Holds holds) {
    for (const DataRegion& region : dataRegions(offsets)) {
        if (region.size > 0 && !holds(region.offset, region.size)) return region.name;
    }
    return {};
}

// The first region that does not lie wholly within a file of fileSize bytes.
constexpr std::string_view firstRegionCutShort(const DataOffsets& offsets, std::int64_t fileSize) {
    return firstRegionMissing(offsets, [fileSize](std::int64_t offset, std::int64_t size) {
        return offset + size <= fileSize;
    });
}

}  // namespace quillorn
