// The playoff picture and its marks: a hand-worked picture, and the marks of
// small leagues against an enumeration of the outcomes written here on its
// own (a fresh table for each outcome, and a team's ties at the points lost
// or won by giving it points no other team can reach).
#include "season/playoffs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

// Conference E: division N (A B), S (C D); conference W: X (E F), Y (G H).
struct EightTeams {
    std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", "G", "H"};
    std::vector<TeamPlace> places = {{0, 0}, {0, 0}, {0, 1}, {0, 1},
                                     {1, 2}, {1, 2}, {1, 3}, {1, 3}};
    PlayoffShape shape() const {
        PlayoffShape s;
        s.divisions = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
        s.conferenceDivisions = {{0, 1}, {2, 3}};
        s.conferences = {{0, 1, 2, 3}, {4, 5, 6, 7}};
        s.playoffTeams = 3;
        return s;
    }
};

PlayedGame played(int team1, int team2, int points1, int points2) {
    return {team1, team2, points1, points2,
            points1 > points2   ? GameOutcome::Won
            : points1 < points2 ? GameOutcome::Lost
                                : GameOutcome::Tied};
}

TEST(PlayoffPictureTest, DivisionWinnersFirstThenTheBestOthers) {
    const EightTeams league;
    StandingsTable table = makeTable(league.names, league.places);
    // East: A 2-0 and B 1-1 (N); D 2-1 and C 0-3 (S).
    for (const PlayedGame& g : {played(0, 1, 7, 0), played(0, 3, 7, 0), played(1, 2, 7, 0),
                                played(3, 2, 7, 0), played(3, 2, 14, 0)})
        countGame(table, g);
    // West: F 3-0 (+13) and E 0-3 (-17) (X); H 2-0 (+14) and G 0-2 (-10) (Y).
    for (const PlayedGame& g : {played(5, 4, 7, 0), played(5, 6, 3, 0), played(5, 4, 3, 0),
                                played(7, 6, 7, 0), played(7, 4, 7, 0)})
        countGame(table, g);
    const std::vector<ConferencePicture> picture = playoffPicture(table, league.shape());
    ASSERT_EQ(picture.size(), 2U);
    // A (1.000) and D (.667) win N and S, ordered by their records; B (.500)
    // is the wild card, though D's record is the better.
    EXPECT_EQ(picture[0].seeds, (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(picture[0].winners, 2);
    // F and H, both unbeaten, never met, of different divisions and both
    // unbeaten in the conference: H first on point difference. G and E
    // (.000) the same way: G.
    EXPECT_EQ(picture[1].seeds, (std::vector<int>{7, 5, 6}));
    const std::vector<std::vector<int>> ranks = divisionRanks(table, league.shape());
    EXPECT_EQ(ranks[1], (std::vector<int>{3, 2}));
}

// The independent enumeration: for each team, every outcome of the games to
// play, each in a table made afresh from all the games.
struct Status {
    bool division = true;  // won its division in every outcome (losing its point ties)
    bool spot = true;      // seeded in every one
    bool anySpot = false;  // seeded in some outcome (winning its point ties)
};

// The seeds of an outcome as a set, made here from rankTeams alone.
std::vector<bool> seededIn(const StandingsTable& table, const PlayoffShape& shape,
                           std::vector<bool>* winners) {
    std::vector<bool> seeded(table.names.size(), false);
    winners->assign(table.names.size(), false);
    for (std::size_t c = 0; c < shape.conferences.size(); ++c) {
        std::vector<int> won;
        for (const int d : shape.conferenceDivisions[c]) {
            std::vector<int> teams = shape.divisions[static_cast<std::size_t>(d)];
            rankTeams(table, teams);
            won.push_back(teams.front());
            (*winners)[static_cast<std::size_t>(teams.front())] = true;
        }
        rankTeams(table, won);
        std::vector<int> rest;
        for (const int t : shape.conferences[c])
            if (!(*winners)[static_cast<std::size_t>(t)]) rest.push_back(t);
        rankTeams(table, rest);
        int left = shape.playoffTeams;
        for (const int t : won)
            if (left-- > 0) seeded[static_cast<std::size_t>(t)] = true;
        for (const int t : rest)
            if (left-- > 0) seeded[static_cast<std::size_t>(t)] = true;
    }
    return seeded;
}

std::vector<Mark> enumerate(const std::vector<std::string>& names,
                            const std::vector<TeamPlace>& places, const PlayoffShape& shape,
                            const std::vector<PlayedGame>& counted,
                            const std::vector<GameToPlay>& toPlay) {
    std::vector<Mark> marks(names.size(), Mark::None);
    for (std::size_t team = 0; team < names.size(); ++team) {
        Status status;
        for (std::uint64_t outcome = 0; outcome < (std::uint64_t{1} << toPlay.size()); ++outcome) {
            for (const int side : {-1, 1}) {  // loses its point ties, then wins them
                if (side < 0 && !status.division && !status.spot) continue;
                if (side > 0 && status.anySpot) continue;
                StandingsTable table = makeTable(names, places);
                for (const PlayedGame& g : counted) countGame(table, g);
                for (std::size_t k = 0; k < toPlay.size(); ++k) {
                    // No points: they are not known.
                    const bool first = (outcome >> k) & 1U;
                    countGame(table, {toPlay[k].team1, toPlay[k].team2, 0, 0,
                                      first ? GameOutcome::Won : GameOutcome::Lost});
                }
                // Steps 5 to 7 decided for the team by points beyond reach,
                // while there are games to play.
                if (!toPlay.empty()) table.records[team].pointsFor += side * 1000000;
                std::vector<bool> winners;
                const std::vector<bool> seeded = seededIn(table, shape, &winners);
                if (side < 0) {
                    status.division = status.division && winners[team];
                    status.spot = status.spot && seeded[team];
                } else {
                    status.anySpot = status.anySpot || seeded[team];
                }
            }
        }
        marks[team] = status.division   ? Mark::Division
                      : status.spot     ? Mark::Playoff
                      : !status.anySpot ? Mark::Eliminated
                                        : Mark::None;
    }
    return marks;
}

std::string letters(const std::vector<Mark>& marks) {
    std::string text;
    for (const Mark m : marks) text += markLetter(m) ? markLetter(m) : '.';
    return text;
}

// A season so far of the eight teams: each pair once, the better-numbered
// team mostly winning, by margins few enough that point ties are common.
std::vector<PlayedGame> countedSeason() {
    std::vector<PlayedGame> games;
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 16) & 0x7FFF;
    };
    for (int a = 0; a < 8; ++a) {
        for (int b = a + 1; b < 8; ++b) {
            const int margin = 3 + 4 * static_cast<int>(next() % 2);  // 3 or 7
            const bool upset = next() % 10 < 3;
            if (next() % 12 == 0)
                games.push_back(played(a, b, 10, 10));
            else if (upset)
                games.push_back(played(a, b, 10, 10 + margin));
            else
                games.push_back(played(a, b, 10 + margin, 10));
        }
    }
    return games;
}

std::vector<GameToPlay> gamesToPlay(std::size_t count) {
    std::vector<GameToPlay> games;
    for (int round = 0; games.size() < count; ++round) {
        for (int a = 0; a < 8 && games.size() < count; ++a) {
            const int b = (a + 1 + round) % 8;
            if (a != b) games.push_back({a, b});
        }
    }
    return games;
}

class PlayoffMarksTest : public testing::TestWithParam<std::size_t> {};

TEST_P(PlayoffMarksTest, AgreeWithEveryOutcomeTried) {
    const EightTeams league;
    const std::vector<PlayedGame> counted = countedSeason();
    StandingsTable table = makeTable(league.names, league.places);
    for (const PlayedGame& g : counted) countGame(table, g);
    const std::vector<GameToPlay> toPlay = gamesToPlay(GetParam());
    const PlayoffMarks marks = playoffMarks(table, league.shape(), toPlay);
    EXPECT_TRUE(marks.exact);
    const std::vector<Mark> expected =
        enumerate(league.names, league.places, league.shape(), counted, toPlay);
    EXPECT_EQ(letters(marks.marks), letters(expected));
}

INSTANTIATE_TEST_SUITE_P(GamesToPlay, PlayoffMarksTest, testing::Values(0, 3, 8, 16),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param) + "Games";
                         });

TEST(PlayoffMarksTest, TiesAtThePointsGoAgainstTheTeamInQuestion) {
    // The East's four teams are .500 and split their division's games: A
    // leads N and C leads S by four points, B and D tie on everything but
    // the abbreviation for the wild card. As the points stand that is y x y
    // e; but with games still to play their points are not known, and each
    // team loses (for y and x) or wins (for e) every tie it is in there, so
    // none is marked.
    const EightTeams league;
    StandingsTable table = makeTable(league.names, league.places);
    std::vector<PlayedGame> counted = {played(0, 1, 7, 0), played(1, 0, 3, 0), played(2, 3, 7, 0),
                                       played(3, 2, 3, 0)};
    for (const PlayedGame& g : counted) countGame(table, g);
    const std::vector<GameToPlay> toPlay = {{4, 5}, {6, 7}, {4, 6}};
    const PlayoffMarks marks = playoffMarks(table, league.shape(), toPlay);
    EXPECT_EQ(letters(marks.marks).substr(0, 4), "....");
    EXPECT_EQ(letters(marks.marks),
              letters(enumerate(league.names, league.places, league.shape(), counted, toPlay)));
    // With nothing left to play the points decide.
    EXPECT_EQ(letters(playoffMarks(table, league.shape(), {}).marks).substr(0, 4), "yxye");
}

TEST(PlayoffMarksTest, TheCasesShowEveryMark) {
    // The enumeration above is no check unless its league gives marks.
    const EightTeams league;
    StandingsTable table = makeTable(league.names, league.places);
    for (const PlayedGame& g : countedSeason()) countGame(table, g);
    std::string all;
    for (const std::size_t count : {0U, 3U, 16U}) {
        const std::vector<GameToPlay> toPlay = gamesToPlay(count);
        all += letters(playoffMarks(table, league.shape(), toPlay).marks);
    }
    EXPECT_NE(all.find('y'), std::string::npos) << all;
    EXPECT_NE(all.find('x'), std::string::npos) << all;
    EXPECT_NE(all.find('e'), std::string::npos) << all;
    EXPECT_NE(all.find('.'), std::string::npos) << all;
}

TEST(PlayoffMarksTest, PastSixteenGamesByWinsAloneAndNeverTooEarly) {
    const EightTeams league;
    const std::vector<PlayedGame> counted = countedSeason();
    StandingsTable table = makeTable(league.names, league.places);
    for (const PlayedGame& g : counted) countGame(table, g);
    const std::vector<GameToPlay> toPlay = gamesToPlay(17);
    const PlayoffMarks marks = playoffMarks(table, league.shape(), toPlay);
    EXPECT_FALSE(marks.exact);
    const std::vector<Mark> exact =
        enumerate(league.names, league.places, league.shape(), counted, toPlay);
    for (std::size_t t = 0; t < exact.size(); ++t) {
        const Mark m = marks.marks[t];
        if (m == Mark::Division) {
            EXPECT_EQ(exact[t], Mark::Division) << t;
        } else if (m == Mark::Playoff) {
            EXPECT_TRUE(exact[t] == Mark::Playoff || exact[t] == Mark::Division) << t;
        } else if (m == Mark::Eliminated) {
            EXPECT_EQ(exact[t], Mark::Eliminated) << t;
        }
    }
}

TEST(PlayoffMarksTest, ByWinsAloneMarksASeasonDecidedOnWins) {
    // A and C won every game, B and D lost every one; 18 games to play
    // between the conferences cannot change the East.
    const EightTeams league;
    StandingsTable table = makeTable(league.names, league.places);
    for (int i = 0; i < 20; ++i) {
        countGame(table, played(0, 1, 7, 0));
        countGame(table, played(2, 3, 7, 0));
        countGame(table, played(0, 3, 7, 0));
        countGame(table, played(4, 5, 7, 0));
        countGame(table, played(6, 7, 7, 0));
    }
    std::vector<GameToPlay> toPlay;
    for (int i = 0; i < 9; ++i) {
        toPlay.push_back({4, 6});
        toPlay.push_back({5, 7});
    }
    const PlayoffMarks marks = playoffMarks(table, league.shape(), toPlay);
    EXPECT_FALSE(marks.exact);
    // A and C clinch their divisions; B (0-20) still holds the wild card over
    // D (0-40)? Both have lost every game: no record passes the other.
    EXPECT_EQ(letters(marks.marks).substr(0, 4), "y.y.");
}

}  // namespace
}  // namespace quillorn::season
