/*
 * Pins where each emulator's save state keeps its data and how those places are adjusted. A
 * SourceProfile pairs a kind with its offsets; applySizeOverride may swap the offsets by file
 * size, partialProfile takes the team names out, and the helpers work out where each team's data
 * lie from one block offset. The golden test runs whole extractions through the profiles, while
 * the others compare offsets and region names directly.
 */
#include "input/source_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/extract_files.h"
#include "support/golden_states.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

TEST(ApplySizeOverride, OnlyAVirtuaNesFileOfExactly17252Bytes) {
    const SourceProfile moved{SourceKind::VirtuaNES, {11190, 3610, 1077, 4258}};
    struct Case {
        SourceProfile profile;
        std::int64_t size;
        SourceProfile expected;
    };
    // Kind and size must both match: 17251 and 17253 leave the profile alone, and so does 2^32 +
    // 17252, which equals 17252 in its low 32 bits. A partial profile gets the new offsets but
    // still reads no team names.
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

// Each emulator's profile reads that emulator's save state, and only it: the
// golden files of each state (made by the generator from its own table of
// the emulators' layouts) come from its own profile's offsets, full and
// Partial, and from neither other's.
TEST(SourceProfile, EachProfileReadsItsEmulatorsSaveStateAndNoOther) {
    const std::filesystem::path golden = QUILLORN_GOLDEN_DIR;
    for (const test::GoldenState& c : test::goldenStates) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = golden / c.name;
        const std::vector<std::uint8_t> bytes = test::readFileBytes(dir / c.file);
        for (const char* variant : {"full", "partial"}) {
            SCOPED_TRACE(variant);
            const std::string player = test::readFile(dir / variant / "player.txt");
            const std::string team = test::readFile(dir / variant / "team.txt");
            for (const SourceProfile other : {nesticleProfile, nestopiaProfile, virtuanesProfile}) {
                const SourceProfile profile = *variant == 'p' ? partialProfile(other) : other;
                const test::ExtractedFiles files =
                    test::extractAtFixedOffsets(bytes, c.file, profile);
                const bool own = other.kind == c.profile.kind;
                // Both files must match for the state's own profile. For another profile it is
                // enough that one of them differs, so a chance match of the player file alone does
                // not fail the test.
                EXPECT_EQ(files.player == player && files.team == team, own)
                    << "profile of kind " << static_cast<int>(other.kind);
            }
        }
    }
}

TEST(SourceProfile, WhereEachTeamsDataLieFromItsBlock) {
    const DataOffsets at = nesticleProfile.offsets;  // the block at 1030
    EXPECT_EQ(teamBlockOffset(at, 2) - teamBlockOffset(at, 1), teamStretchSize);
    EXPECT_EQ(injuryFlagsOffset(at, 1), at.playerBlockOffset + injuryFlagsDistance);
    EXPECT_EQ(injuryFlagsOffset(at, 2), teamBlockOffset(at, 2) + injuryFlagsDistance);
    EXPECT_EQ(sideTableOffset(at, 1), at.playerBlockOffset + sideTableDistance);
    // Team 2's side table follows team 1's directly, unlike its injury flags, which are counted
    // from team 2's own block.
    EXPECT_EQ(sideTableOffset(at, 2), sideTableOffset(at, 1) + sideTableSize);
    EXPECT_EQ(partialProfile(nesticleProfile).offsets, withoutTeamNames(at));
    EXPECT_FALSE(readsTeamNames(partialProfile(nesticleProfile).offsets));
    EXPECT_TRUE(readsTeamNames(at));
}

TEST(FirstRegionCutShort, NamesTheFirstRegionAFileEndsBefore) {
    const SourceProfile p = nestopiaProfile;  // score 973, names 3087, blocks 5781, sides 12815
    struct Case {
        SourceProfile profile;
        std::int64_t size;
        std::string_view expected;
    };
    // The names region is 35 bytes, two names 32 apart of three characters each, so Nestopia's
    // ends at 3122 and a size of 3100 is short. Names are tested first even where they lie behind
    // the blocks, as Nesticle's at 20137 do. A region that is partly there still counts as cut
    // short: 252 bytes of team 2's block include its first flag bytes, yet the flags are named.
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
