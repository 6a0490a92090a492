/*
 * Lays out the stretches of bytes a profile's rows need and finds the first that a file is too
 * short for.
 */
#include "input/source_profile.h"

namespace quillorn {

std::array<DataRegion, 8> dataRegions(const SourceProfile& p) {
    const std::int64_t names = p.teamNamesOffset;
    // Placeholder profiles read no names: an empty region never counts as cut short.
    const std::int64_t namesSize = names == 0 ? 0 : secondTeamNameDistance + 3;
    // The order decides which region is reported when several are cut short. The names' 35 bytes
    // span both names and the gap between them, and the two side tables count as one region of 22
    // bytes.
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

std::string_view firstRegionCutShort(const SourceProfile& profile, std::int64_t fileSize) {
    for (const DataRegion& region : dataRegions(profile)) {
        if (region.size > 0 && region.offset + region.size > fileSize) return region.name;
    }
    return {};
}

}  // namespace quillorn
