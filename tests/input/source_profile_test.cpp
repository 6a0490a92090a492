#include "input/source_profile.h"

#include <gtest/gtest.h>

namespace quillorn {
namespace {

TEST(ApplySizeOverride, OnlyAVirtuaNesFileOfExactly17252Bytes) {
    const SourceProfile moved{SourceKind::VirtuaNES, 11190, 3610, 1077, 4258};
    struct Case {
        SourceProfile profile;
        std::int64_t size;
        SourceProfile expected;
    };
    const Case cases[] = {
        {virtuanesProfile, 17252, moved},
        {partialProfile(virtuanesProfile), 17252, partialProfile(moved)},
        {virtuanesProfile, 17251, virtuanesProfile},
        {virtuanesProfile, 17253, virtuanesProfile},
        {virtuanesProfile, (std::int64_t{1} << 32) + 17252, virtuanesProfile},
        {nesticleProfile, 17252, nesticleProfile},
        {nestopiaProfile, 17252, nestopiaProfile},
        {partialProfile(nestopiaProfile), 17252, partialProfile(nestopiaProfile)},
    };
    for (const Case& c : cases) {
        const SourceProfile got = applySizeOverride(c.profile, c.size);
        EXPECT_EQ(got, c.expected)
            << "kind " << static_cast<int>(c.profile.kind) << ", size " << c.size;
    }
}

TEST(SourceProfile, TheSixProfilesAndWhereEachTeamsDataLie) {
    EXPECT_EQ(nesticleProfile, (SourceProfile{SourceKind::Nesticle, 0x4EA9, 0x406, 0x2395, 0x68E}));
    EXPECT_EQ(nestopiaProfile, (SourceProfile{SourceKind::Nestopia, 0xC0F, 0x1695, 0x3CD, 0x191D}));
    EXPECT_EQ(virtuanesProfile,
              (SourceProfile{SourceKind::VirtuaNES, 0x4BB6, 0xDC6, 0x435, 0x104E}));
    EXPECT_EQ(partialProfile(nesticleProfile),
              (SourceProfile{SourceKind::Nesticle, 0, 0x406, 0x2395, 0x68E}));

    EXPECT_EQ(teamBlockOffset(nesticleProfile.offsets, 1), 1030);
    EXPECT_EQ(teamBlockOffset(nesticleProfile.offsets, 2), 1291);
    EXPECT_EQ(injuryFlagsOffset(nesticleProfile.offsets, 1), 1280);
    EXPECT_EQ(injuryFlagsOffset(nesticleProfile.offsets, 2), 1541);
    EXPECT_EQ(sideTableOffset(nesticleProfile.offsets, 1), 8064);
    EXPECT_EQ(sideTableOffset(nesticleProfile.offsets, 2), 8075);
}

TEST(FirstRegionCutShort, NamesTheFirstRegionAFileEndsBefore) {
    const SourceProfile p = nestopiaProfile;  // score 973, names 3087, blocks 5781, sides 12815
    struct Case {
        SourceProfile profile;
        std::int64_t size;
        std::string_view expected;
    };
    const Case cases[] = {
        {p, 13600, ""},
        {p, 0, "team names"},
        {p, 3100, "team names"},
        {partialProfile(p), 3100, "team 1 statistics"},
        {p, 5781 + 261 + 100, "team 2 statistics"},
        {p, 5781 + 261 + 252, "team 2 injury flags"},
        {p, 12815 + 21, "defender side tables"},
        {nesticleProfile, 20137 + 35, ""},
        {nesticleProfile, 20137 + 34, "team names"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstRegionCutShort(c.profile.offsets, c.size), c.expected) << c.size;
    }
}

}  // namespace
}  // namespace quillorn
