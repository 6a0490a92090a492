// Weeks: each team's results in week order, its streak and last five.
#include "season/weeks.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillorn::season {
namespace {

// Checks how game outcomes become a team's form: hand-written outcome lists go straight to
// streakOf and lastFiveOf, while a shuffled schedule goes through teamOutcomes and gamesByWeek.
// Outcome lists run oldest first, so both summaries depend on the list's end.
constexpr GameOutcome W = GameOutcome::Won;
constexpr GameOutcome L = GameOutcome::Lost;
constexpr GameOutcome T = GameOutcome::Tied;

struct Run {
    std::vector<GameOutcome> outcomes;
    const char* streak;
    // Wins-losses, with ties as a third number only when the last five hold one.
    const char* lastFive;
};

class WeeksRunTest : public testing::TestWithParam<Run> {};

TEST_P(WeeksRunTest, StreakAndLastFive) {
    EXPECT_EQ(streakOf(GetParam().outcomes), GetParam().streak);
    EXPECT_EQ(lastFiveOf(GetParam().outcomes), GetParam().lastFive);
}

// In {T, W, W, L, L, L} the tie is six games back, so the text is 2-3.
INSTANTIATE_TEST_SUITE_P(Runs, WeeksRunTest,
                         testing::Values(Run{{}, "", ""}, Run{{W}, "W1", "1-0"},
                                         Run{{L, W, W, W}, "W3", "3-1"},
                                         Run{{W, W, W, W, L, L, W, L}, "L1", "2-3"},
                                         Run{{W, T, W, L, W, T}, "T1", "2-1-2"},
                                         Run{{T, W, W, L, L, L}, "L3", "2-3"},
                                         Run{{T, T}, "T2", "0-0-2"}));

TEST(WeeksTest, ResultsInWeekOrderWhateverTheOrderGiven) {
    // Team 0 won week 3, lost week 1, tied week 2; team 1 the other side.
    const std::vector<WeekGame> games = {
        {3, {0, 1, 10, 7, W}}, {1, {1, 0, 21, 0, W}}, {2, {0, 2, 3, 3, T}}};
    // An outcome is the first-named team's: week 1's W counts as L for team 0.
    const auto outcomes = teamOutcomes(3, games);
    EXPECT_EQ(outcomes[0], (std::vector<GameOutcome>{L, T, W}));
    EXPECT_EQ(outcomes[1], (std::vector<GameOutcome>{W, L}));
    EXPECT_EQ(outcomes[2], (std::vector<GameOutcome>{T}));
    EXPECT_EQ(streakOf(outcomes[0]), "W1");
    EXPECT_EQ(throughWeek(games), 3);
    EXPECT_EQ(throughWeek({}), 0);
    const std::vector<WeekOfGames> weeks = gamesByWeek(games);
    // Stops the test here on a wrong count, since weeks[2] would be out of range.
    ASSERT_EQ(weeks.size(), 3U);
    EXPECT_EQ(weeks[0].week, 1);
    // These are positions in the list given, not week numbers.
    EXPECT_EQ(weeks[0].games, (std::vector<std::size_t>{1}));
    EXPECT_EQ(weeks[2].games, (std::vector<std::size_t>{0}));
}

}  // namespace
}  // namespace quillorn::season
