// Which emulator wrote a save state, and where the game's data lie in its file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillorn {

enum class SourceKind : int { Nesticle = 0, Nestopia = 1, VirtuaNES = 2 };

// Absolute byte offsets into a save state. teamNamesOffset 0 means "read no
// abbreviations, use AAA and BBB".
struct SourceProfile {
    SourceKind kind = SourceKind::Nesticle;
    std::int32_t teamNamesOffset = 0;
    std::int32_t playerBlockOffset = 0;
    std::int32_t scoreOffset = 0;
    std::int32_t extraOffset = 0;

    friend constexpr bool operator==(const SourceProfile&, const SourceProfile&) = default;
};

inline constexpr SourceProfile nesticleProfile{SourceKind::Nesticle, 20137, 1030, 9109, 1678};
inline constexpr SourceProfile nestopiaProfile{SourceKind::Nestopia, 3087, 5781, 973, 6429};
inline constexpr SourceProfile virtuanesProfile{SourceKind::VirtuaNES, 19382, 3526, 1077, 4174};

// The same profile without team names: the placeholders AAA and BBB are used.
constexpr SourceProfile partialProfile(SourceProfile full) {
    full.teamNamesOffset = 0;
    return full;
}

// A VirtuaNES save state of a cartridge without battery is exactly this long.
inline constexpr std::int64_t virtuanesNoBatterySize = 17252;

// The profile to use for a file of fileSize bytes: a VirtuaNES file of exactly
// virtuanesNoBatterySize bytes keeps its data elsewhere; every other file keeps
// the profile it was given.
constexpr SourceProfile applySizeOverride(SourceProfile profile, std::int64_t fileSize) {
    if (profile.kind != SourceKind::VirtuaNES || fileSize != virtuanesNoBatterySize) return profile;
    if (profile.teamNamesOffset != 0) profile.teamNamesOffset = 11190;
    profile.playerBlockOffset = 3610;
    profile.scoreOffset = 1077;
    profile.extraOffset = 4258;
    return profile;
}

// Where each group of bytes lies relative to the profile's offsets.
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
constexpr std::int64_t teamBlockOffset(const SourceProfile& p, int team) {
    return std::int64_t{p.playerBlockOffset} + teamStretchSize * (team - 1);
}
constexpr std::int64_t injuryFlagsOffset(const SourceProfile& p, int team) {
    return teamBlockOffset(p, team) + injuryFlagsDistance;
}
constexpr std::int64_t sideTableOffset(const SourceProfile& p, int team) {
    return std::int64_t{p.playerBlockOffset} + sideTableDistance + sideTableSize * (team - 1);
}

// One stretch of bytes that a run may read, for messages about short files.
struct DataRegion {
    std::string_view name;
    std::int64_t offset;
    std::int64_t size;
};

// Every region that a full run reads with this profile, in file-independent
// order: team names (when read), both teams' blocks and flags, the side
// tables, the score bytes and the extra bytes.
std::array<DataRegion, 8> dataRegions(const SourceProfile& profile);

// The first region (in the order of dataRegions) that does not lie wholly
// within a file of fileSize bytes, or an empty name when all of them do.
std::string_view firstRegionCutShort(const SourceProfile& profile, std::int64_t fileSize);

}  // namespace quillorn
