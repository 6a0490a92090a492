// The league's part of a book made from a season: entered results, the teams
// placed and apart, the games still to play and the week the book is through.
#include "season/league_book.h"

#include <gtest/gtest.h>

#include <string>

namespace quillorn::season {
namespace {

TeamGame teamGame(int game, const std::string& team1, const std::string& team2, int score1,
                  int score2) {
    TeamGame g;
    const auto row = [&](const std::string& own, const std::string& opp, int f, int a) {
        TeamRow r{own, opp, game, f, a};
        r.win = f > a;
        r.loss = f < a;
        r.tie = f == a;
        return r;
    };
    g.rows = {row(team1, team2, score1, score2), row(team2, team1, score2, score1)};
    g.hash = gameKey(game, team1, team2) + static_cast<std::uint64_t>(score1 * 100 + score2);
    return g;
}

const TeamSeason& team(const Season& season, const std::string& name) {
    return season.teams[season.teamIndex.at(name)];
}

TEST(LeagueBookTest, AnEnteredResultTakesThePlaceOfTheCountedOneInEitherOrder) {
    Season season;
    ASSERT_EQ(addTeamGame(season, teamGame(7, "NO", "PHI", 56, 45), 0).outcome, Outcome::Counted);
    // Entered as PHI-NO: kept as the game was counted, NO-PHI, points turned.
    EXPECT_TRUE(enterResult(season, 7, "PHI", "NO", 0, 2));
    const GameRecord& record = season.games.at(gameKey(7, "NO", "PHI"));
    EXPECT_TRUE(record.entered);
    EXPECT_EQ(record.score1, 2);
    EXPECT_EQ(record.score2, 0);
    EXPECT_EQ(record.result1, 0);
    EXPECT_EQ(season.games.count(gameKey(7, "PHI", "NO")), 0U);
    EXPECT_EQ(team(season, "NO").games, 1);
    EXPECT_EQ(team(season, "NO").wins, 1);
    EXPECT_EQ(team(season, "NO").pointsFor, 2);
    EXPECT_EQ(team(season, "PHI").losses, 1);
    EXPECT_EQ(team(season, "PHI").pointsAgainst, 2);
    // A game with no rows at all is a game of its own.
    EXPECT_FALSE(enterResult(season, 8, "DAL", "NO", 14, 14));
    EXPECT_EQ(team(season, "DAL").ties, 1);
    EXPECT_EQ(countedGames(season), 2U);
}

TEST(LeagueBookTest, PlacesTheTeamsAndFindsTheGamesStillToPlay) {
    Season season;
    for (const TeamGame& g : {teamGame(1, "NYG", "DAL", 21, 7), teamGame(1, "PHI", "SF", 3, 10),
                              teamGame(2, "DAL", "PHI", 17, 14)})
        ASSERT_EQ(addTeamGame(season, g, 0).outcome, Outcome::Counted);
    const Result<League> league = parseLeague(R"(playoff_teams = 1
[[division]]
name = "East"
teams = ["NYG", "DAL", "PHI", "WAS"]
[[week]]
number = 2
games = [["PHI", "DAL"], ["NYG", "WAS"]]
[[week]]
number = 3
games = [["NYG", "PHI"]]
)");
    ASSERT_TRUE(league.ok()) << league.failure().reason;
    const LeagueBook book = makeLeagueBook(season, *league, {});
    EXPECT_EQ(book.throughWeek, 2);
    // DAL-PHI of week 2 is counted though the schedule names PHI first.
    ASSERT_EQ(book.toPlay.size(), 2U);
    EXPECT_EQ(book.toPlay[0].week, 2);
    EXPECT_EQ(book.table.names[book.toPlay[0].team1], "NYG");
    EXPECT_EQ(book.table.names[book.toPlay[0].team2], "WAS");
    EXPECT_EQ(book.toPlay[1].week, 3);
    // The division by rank (WAS, without games, last), then SF apart.
    std::string order;
    for (const LeagueStanding& s : book.standings) order += book.table.names[s.team] + " ";
    EXPECT_EQ(order, "NYG DAL PHI WAS SF ");
    ASSERT_EQ(book.apart.size(), 1U);
    EXPECT_EQ(book.table.names[book.apart[0]], "SF");
    EXPECT_EQ(book.standings[0].seed, 1);
    EXPECT_EQ(book.standings[0].streak, "W1");
    EXPECT_EQ(book.standings[1].lastFive, "1-1");
    EXPECT_EQ(book.standings[3].streak, "");
    // The season's teams in that order: WAS has nothing counted.
    const std::vector<std::size_t> teams = leagueTeamOrder(book);
    ASSERT_EQ(teams.size(), 4U);
    EXPECT_EQ(season.teams[teams[3]].name, "SF");
}

}  // namespace
}  // namespace quillorn::season
