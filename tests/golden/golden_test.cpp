// Each synthetic save state beside the exact files it must give.
#include <gtest/gtest.h>

#include "support/extract_files.h"
#include "support/golden_states.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

using test::GoldenState;

// The bool chooses the variant: false reads with the state's whole profile and compares with its
// "full" directory, true reads with partialProfile and compares with "partial".
class GoldenTest : public ::testing::TestWithParam<std::tuple<GoldenState, bool>> {};

TEST_P(GoldenTest, GivesTheExpectedFilesByteForByte) {
    const auto& [c, partial] = GetParam();
    const std::filesystem::path dir = std::filesystem::path(QUILLORN_GOLDEN_DIR) / c.name;
    const std::filesystem::path expected = dir / (partial ? "partial" : "full");
    const std::string path = (dir / c.file).string();
    const Result<SaveState> state =
        openSaveState(path, profileChoice(partial ? partialProfile(c.profile) : c.profile));
    // A failed open ends the test here, because *state below needs a state that opened.
    ASSERT_TRUE(state.ok()) << state.failure().reason;
    const test::ExtractedFiles files = test::extractFiles(*state, path);
    EXPECT_EQ(files.player, test::readFile(expected / "player.txt"));
    EXPECT_EQ(files.team, test::readFile(expected / "team.txt"));
    // Equality alone would accept a final line break if the expected files had one too; these two
    // checks keep the last line without one.
    EXPECT_FALSE(files.player.ends_with("\n"));
    EXPECT_FALSE(files.team.ends_with("\n"));
}

INSTANTIATE_TEST_SUITE_P(SaveStates, GoldenTest,
                         ::testing::Combine(::testing::ValuesIn(test::goldenStates),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name;
                             // A gtest name may hold only letters, digits and underscores, so
                             // "a-b" becomes "a_b"; the suffix keeps the two runs of one state
                             // apart.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + (std::get<1>(info.param) ? "_partial" : "_full");
                         });

}  // namespace
}  // namespace quillorn
