// The tie-breakers: small leagues whose orders are worked out by hand.
#include "season/standings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

struct Game {
    char team1;
    char team2;
    int points1;
    int points2;
};

// Teams A, B, ... placed by "conference division" letters ("EN": conference
// E, division N; "--": none).
StandingsTable tableOf(const std::vector<std::string>& places, const std::vector<Game>& games) {
    std::vector<std::string> names;
    std::vector<TeamPlace> where;
    for (std::size_t i = 0; i < places.size(); ++i) {
        names.push_back(std::string(1, static_cast<char>('A' + i)));
        const std::string& p = places[i];
        where.push_back({p[0] == '-' ? -1 : p[0] - 'A', p[1] == '-' ? -1 : p[1] - 'A'});
    }
    StandingsTable table = makeTable(names, where);
    for (const Game& g : games) {
        const GameOutcome outcome = g.points1 > g.points2   ? GameOutcome::Won
                                    : g.points1 < g.points2 ? GameOutcome::Lost
                                                            : GameOutcome::Tied;
        countGame(table, {g.team1 - 'A', g.team2 - 'A', g.points1, g.points2, outcome});
    }
    return table;
}

std::string order(const StandingsTable& table, const std::string& teams, TieRule rule = {}) {
    std::vector<int> indexes;
    for (const char t : teams) indexes.push_back(t - 'A');
    rankTeams(table, indexes, rule);
    std::string text;
    for (const int i : indexes) text += static_cast<char>('A' + i);
    return text;
}

struct TieCase {
    const char* name;
    std::vector<std::string> places;
    std::vector<Game> games;
    const char* ranked;    // the teams ranked, in any order
    const char* expected;  // worked out by hand
};

class TieBreakerTest : public testing::TestWithParam<TieCase> {};

TEST_P(TieBreakerTest, OrdersAsWorkedOutByHand) {
    const TieCase& c = GetParam();
    const StandingsTable table = tableOf(c.places, c.games);
    EXPECT_EQ(order(table, c.ranked), c.expected);
    // The order given does not matter.
    const std::string ranked = c.ranked;
    const std::string reversed(ranked.rbegin(), ranked.rend());
    EXPECT_EQ(order(table, reversed), c.expected);
}

const std::vector<std::string> fourApart = {"--", "--", "--", "--"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TieBreakerTest,
    testing::Values(
        // A and B 2-1; B's point difference (+57) passes A's (+16), but A won
        // their game.
        TieCase{"TwoTeamsHeadToHead",
                fourApart,
                {{'A', 'B', 10, 7},
                 {'B', 'C', 30, 0},
                 {'C', 'A', 14, 7},
                 {'A', 'D', 20, 0},
                 {'B', 'D', 30, 0}},
                "ABCD",
                "ABCD"},
        // A, B and C 2-1, 1-1 among themselves (A beat B, B beat C, C beat A).
        // Point difference separates A (+47) from B and C (+10 each), who then
        // start again at their own game (B won), not at points for (C's 47
        // pass B's 37).
        TieCase{"ThreeTeamsStartAgainAfterASeparation",
                fourApart,
                {{'A', 'B', 20, 10},
                 {'B', 'C', 10, 7},
                 {'C', 'A', 10, 7},
                 {'A', 'D', 40, 0},
                 {'B', 'D', 17, 0},
                 {'C', 'D', 30, 20}},
                "DCBA",
                "ABCD"},
        // All three 3-2. Head-to-head first even among three: A beat B and C
        // (2-0), who split their two games (1-2 each); B and C start again,
        // tie 1-1 between them, so point difference (C +23, B -17) decides.
        TieCase{"ThreeTeamsOneSweeps",
                fourApart,
                {{'A', 'B', 3, 0},
                 {'A', 'C', 3, 0},
                 {'B', 'C', 10, 0},
                 {'C', 'B', 30, 0},
                 {'B', 'D', 10, 7},
                 {'C', 'D', 10, 7},
                 {'D', 'A', 50, 0},
                 {'A', 'D', 0, 1},
                 {'A', 'D', 5, 0},
                 {'B', 'D', 3, 0},
                 {'C', 'D', 3, 0}},
                "BCA",
                "ACB"},
        // A and B 1-1 and never met, both of division N: A is 1-0 in the
        // division, B 0-1; B's point difference is the better.
        TieCase{"DivisionRecord",
                {"EN", "EN", "EN", "ES"},
                {{'A', 'C', 7, 6}, {'A', 'D', 0, 7}, {'B', 'C', 0, 3}, {'B', 'D', 50, 0}},
                "BA",
                "AB"},
        // A (division N) and B (division S) of conference E: no division step;
        // A is 1-0 in the conference, B 0-1.
        TieCase{"ConferenceRecordAcrossDivisions",
                {"EN", "ES", "ES", "WX"},
                {{'A', 'C', 7, 6}, {'A', 'D', 0, 7}, {'B', 'C', 0, 3}, {'B', 'D', 50, 0}},
                "BA",
                "AB"},
        // Division record first, conference record after: A and B of division
        // N tie 1-1 there, and A is 2-1 in the conference to B's 1-2.
        TieCase{"DivisionThenConference",
                {"EN", "EN", "EN", "ES", "WX"},
                {{'A', 'C', 7, 0},
                 {'C', 'A', 7, 0},
                 {'B', 'C', 7, 0},
                 {'C', 'B', 7, 0},
                 {'A', 'D', 7, 0},
                 {'B', 'D', 0, 7},
                 {'A', 'E', 0, 7},
                 {'B', 'E', 40, 0}},
                "BA",
                "AB"},
        // A and B 1-1, apart, never met: point difference (A +9, B +2).
        TieCase{"PointDifference",
                fourApart,
                {{'A', 'C', 10, 0}, {'A', 'D', 0, 1}, {'B', 'C', 3, 0}, {'B', 'D', 0, 1}},
                "BA",
                "AB"},
        // The same difference: points for (B 20, A 10), then the abbreviation
        // when those are the same too (C before D).
        TieCase{"PointsForThenAbbreviation",
                {"--", "--", "--", "--", "--", "--"},
                {{'A', 'E', 10, 0}, {'B', 'E', 20, 10}, {'C', 'F', 5, 0}, {'D', 'F', 5, 0}},
                "DCBA",
                "BACD"},
        // A tie counts half: A 1-0-1 (.750) passes B 2-1 (.667), whatever the
        // points.
        TieCase{"ATieCountsHalf",
                {"--", "--", "--", "--", "--"},
                {{'A', 'C', 10, 10},
                 {'A', 'D', 7, 0},
                 {'B', 'C', 50, 0},
                 {'B', 'D', 50, 0},
                 {'B', 'E', 0, 3}},
                "BA",
                "AB"},
        // A and B tied their game: head-to-head is even, so point difference.
        TieCase{"ATieGameBetweenThem",
                fourApart,
                {{'A', 'B', 14, 14}, {'A', 'C', 3, 0}, {'B', 'D', 21, 0}},
                "AB",
                "BA"},
        // 2-1 and 4-2 are the same percentage: head-to-head decides.
        TieCase{"EqualPercentagesOfDifferentGames",
                fourApart,
                {{'A', 'B', 1, 0},
                 {'A', 'C', 0, 1},
                 {'A', 'D', 1, 0},
                 {'B', 'C', 1, 0},
                 {'B', 'C', 1, 0},
                 {'B', 'D', 1, 0},
                 {'B', 'D', 9, 0},
                 {'B', 'C', 0, 1}},
                "BA",
                "AB"},
        // A team without games comes last.
        TieCase{"NoGamesLast", fourApart, {{'B', 'C', 0, 7}}, "DCBA", "CBAD"}),
    [](const testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

TEST(TieBreakerTest, ATeamInQuestionLosesOrWinsItsTiesAtPoints) {
    // A, B and C 1-1 apart, never met, A best on points; D 3-3, last on points.
    const StandingsTable table = tableOf({"--", "--", "--", "--"}, {{'A', 'D', 30, 0},
                                                                    {'D', 'A', 1, 0},
                                                                    {'B', 'D', 20, 0},
                                                                    {'D', 'B', 1, 0},
                                                                    {'C', 'D', 10, 0},
                                                                    {'D', 'C', 1, 0}});
    EXPECT_EQ(order(table, "ABC"), "ABC");
    EXPECT_EQ(order(table, "ABC", {0, Favour::Loses}), "BCA");
    EXPECT_EQ(order(table, "ABC", {2, Favour::Wins}), "CAB");
    EXPECT_EQ(order(table, "ABCD", {3, Favour::Wins}), "DABC");
    // A team outside the tie changes nothing.
    EXPECT_EQ(order(table, "ABC", {3, Favour::Wins}), "ABC");
    // Only the teams of a tie that reached the points are told.
    const StandingsTable apart =
        tableOf({"--", "--", "--"}, {{'A', 'C', 30, 0}, {'B', 'C', 20, 0}});
    std::vector<std::uint8_t> reached(3, 0);
    std::vector<int> teams = {0, 1, 2};
    rankTeams(apart, teams, {}, &reached);
    EXPECT_EQ(teams, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(reached, (std::vector<std::uint8_t>{1, 1, 0}));
}

TEST(TieBreakerTest, CountsEachRecordAndTakesAGameBackOut) {
    StandingsTable table = tableOf({"EN", "EN", "ES"}, {{'A', 'B', 21, 14}, {'A', 'C', 7, 7}});
    const TeamRecord& a = table.records[0];
    EXPECT_EQ(a.games, 2);
    EXPECT_EQ(a.wins, 1);
    EXPECT_EQ(a.ties, 1);
    EXPECT_EQ(a.halfPoints, 3);
    EXPECT_EQ(a.divisionGames, 1);
    EXPECT_EQ(a.divisionHalfPoints, 2);
    EXPECT_EQ(a.conferenceGames, 2);
    EXPECT_EQ(a.conferenceHalfPoints, 3);
    EXPECT_EQ(a.pointsFor, 28);
    EXPECT_EQ(a.pointsAgainst, 21);
    EXPECT_EQ(table.records[1].losses, 1);
    EXPECT_EQ(table.meetingHalfPoints[0 * 3 + 1], 2);
    EXPECT_EQ(table.meetingHalfPoints[1 * 3 + 0], 0);
    countGame(table, {0, 1, 21, 14, GameOutcome::Won}, -1);
    EXPECT_EQ(table.records[0].games, 1);
    EXPECT_EQ(table.records[0].pointsFor, 7);
    EXPECT_EQ(table.records[1].games, 0);
    EXPECT_EQ(table.meetingGames[0 * 3 + 1], 0);
}

}  // namespace
}  // namespace quillorn::season
