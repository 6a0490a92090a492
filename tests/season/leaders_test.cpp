// The leaders: the best totals of the slots that fill a column, ties sharing
// a rank.
#include "season/leaders.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillorn::season {
namespace {

LeaderCandidate candidate(int slot, int games, int column, std::int64_t total) {
    LeaderCandidate c;
    c.slot = slot;
    c.games = games;
    c.sums[static_cast<std::size_t>(column - firstStatColumn)] = total;
    return c;
}

struct Ranked {
    std::size_t candidate;
    std::int64_t total;
    int rank;
    bool operator==(const Ranked&) const = default;
};

std::vector<Ranked> ranked(const ColumnLeaders& leaders) {
    std::vector<Ranked> out;
    for (const LeaderEntry& e : leaders.entries) out.push_back({e.candidate, e.total, e.rank});
    return out;
}

TEST(LeadersTest, TiesShareARankAndTheNextRankSkips) {
    // Column 18 (rushing yards): quarterbacks and backs fill it.
    const std::vector<LeaderCandidate> c = {candidate(2, 5, 18, 300), candidate(0, 5, 18, 410),
                                            candidate(3, 5, 18, 300), candidate(6, 5, 18, 120)};
    const int columns[] = {18};
    const std::vector<ColumnLeaders> leaders = columnLeaders(c, columns);
    ASSERT_EQ(leaders.size(), 1U);
    EXPECT_EQ(leaders[0].column, 18);
    EXPECT_EQ(ranked(leaders[0]),
              (std::vector<Ranked>{{1, 410, 1}, {0, 300, 2}, {2, 300, 2}, {3, 120, 4}}));
}

TEST(LeadersTest, TenBestAndEveryoneTiedAtTheTenth) {
    std::vector<LeaderCandidate> c;
    for (int i = 0; i < 14; ++i) c.push_back(candidate(12 + i % 11, 3, 20, i < 8 ? 20 - i : 5));
    const int columns[] = {20};
    const std::vector<ColumnLeaders> leaders = columnLeaders(c, columns);
    // 20 down to 13 (ranks 1 to 8), then six with 5 share rank 9: all shown.
    ASSERT_EQ(leaders[0].entries.size(), 14U);
    EXPECT_EQ(leaders[0].entries[8].rank, 9);
    EXPECT_EQ(leaders[0].entries[13].rank, 9);
    // One more with 13 pushes the fives to rank 10: still shown; another to
    // 11: left out.
    c.push_back(candidate(12, 3, 20, 13));
    EXPECT_EQ(columnLeaders(c, columns)[0].entries.size(), 15U);
    c.push_back(candidate(12, 3, 20, 13));
    EXPECT_EQ(columnLeaders(c, columns)[0].entries.size(), 10U);
}

TEST(LeadersTest, OnlySlotsThatFillTheColumnWithATotalAboveNothing) {
    // Column 29 (punts) is the punter's alone; a kicker's value there is no
    // punt, a slot without games leads nothing, and neither does 0 or less.
    const std::vector<LeaderCandidate> c = {candidate(23, 4, 29, 9), candidate(24, 4, 29, 7),
                                            candidate(24, 0, 29, 8), candidate(24, 4, 29, 0),
                                            candidate(24, 4, 29, -3)};
    const int columns[] = {29, 3};
    const std::vector<ColumnLeaders> leaders = columnLeaders(c, columns);
    ASSERT_EQ(leaders.size(), 2U);
    EXPECT_EQ(ranked(leaders[0]), (std::vector<Ranked>{{1, 7, 1}}));
    EXPECT_EQ(leaders[1].column, 3);
    EXPECT_TRUE(leaders[1].entries.empty());
}

}  // namespace
}  // namespace quillorn::season
