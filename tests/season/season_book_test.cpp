// Adding up a season: games met twice, games refused, values left out, and
// the order of the standings.
#include "season/season_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

// A game's two team rows with the given scores, and extra bytes that tell
// copies apart.
TeamGame teamGame(int game, const std::string& team1, const std::string& team2, std::int64_t score1,
                  std::int64_t score2, int extra = 0) {
    TeamGame g;
    const auto row = [&](const std::string& own, const std::string& opp, std::int64_t f,
                         std::int64_t a) {
        TeamRow r{own, opp, game, f, a};
        r.win = f > a;
        r.loss = f < a;
        r.tie = f == a;
        return r;
    };
    g.rows = {row(team1, team2, score1, score2), row(team2, team1, score2, score1)};
    g.hash = gameKey(game, team1, team2) * 31 + static_cast<std::uint64_t>(score1 * 7 + score2) +
             static_cast<std::uint64_t>(extra) * 1000003;
    return g;
}

// A game's player rows, every statistic of every row set to value.
PlayerGame playerGame(int game, const std::string& team1, const std::string& team2,
                      std::int32_t value, std::uint64_t hash) {
    PlayerGame g;
    for (int i = 0; i < playerRowsPerGame; ++i) {
        PlayerRow& r = g.rows[static_cast<std::size_t>(i)];
        const bool second = i >= slotCount;
        r.own = second ? team2 : team1;
        r.opp = second ? team1 : team2;
        r.slot = i % slotCount;
        r.game = game;
        r.stats.fill(value);
        r.injured = r.slot == 0;
    }
    g.hash = hash;
    return g;
}

const TeamSeason& team(const Season& season, const std::string& name) {
    return season.teams[season.teamIndex.at(name)];
}

TEST(SeasonBookTest, CountsEachTeamsResultsAndPoints) {
    Season season;
    EXPECT_EQ(addTeamGame(season, teamGame(1, "NYG", "DAL", 20, 14), 0).outcome, Outcome::Counted);
    EXPECT_EQ(addTeamGame(season, teamGame(2, "DAL", "NYG", 0, 0), 0).outcome, Outcome::Counted);
    const TeamSeason& nyg = team(season, "NYG");
    EXPECT_EQ(nyg.games, 2);
    EXPECT_EQ(nyg.wins, 1);
    EXPECT_EQ(nyg.ties, 1);
    EXPECT_EQ(nyg.losses, 0);
    EXPECT_EQ(nyg.pointsFor, 20);
    EXPECT_EQ(nyg.pointsAgainst, 14);
    EXPECT_EQ(team(season, "DAL").losses, 1);
    EXPECT_EQ(countedGames(season), 2u);
}

TEST(SeasonBookTest, AGameMetTwiceWithTheSameRowsCountsOnce) {
    Season season;
    addTeamGame(season, teamGame(1, "NYG", "DAL", 20, 14), 0);
    const AddResult again = addTeamGame(season, teamGame(1, "NYG", "DAL", 20, 14), 3);
    EXPECT_EQ(again.outcome, Outcome::Duplicate);
    EXPECT_EQ(again.otherInput, 0u);
    EXPECT_EQ(team(season, "NYG").games, 1);
    // The same number with the teams the other way round is another game.
    EXPECT_EQ(addTeamGame(season, teamGame(1, "DAL", "NYG", 20, 14), 3).outcome, Outcome::Counted);
}

TEST(SeasonBookTest, CopiesThatDisagreeRefuseTheGameAndTakeWhatWasCountedBackOut) {
    Season season;
    addTeamGame(season, teamGame(1, "NYG", "DAL", 20, 14), 0);
    PlayerGame first = playerGame(1, "NYG", "DAL", 2, 77);
    first.rows[0].stats[4] = 300;
    first.rows[3].stats[6] = -32640;
    addPlayerGame(season, first, 0);
    addTeamGame(season, teamGame(2, "NYG", "PHI", 7, 3), 1);
    addPlayerGame(season, playerGame(2, "NYG", "PHI", 4, 78), 1);
    const AddResult other = addTeamGame(season, teamGame(1, "NYG", "DAL", 20, 14, 1), 2);
    EXPECT_EQ(other.outcome, Outcome::Disagrees);
    EXPECT_EQ(other.otherInput, 0u);
    EXPECT_EQ(addPlayerGame(season, playerGame(1, "NYG", "DAL", 2, 77), 2).outcome,
              Outcome::Refused);
    EXPECT_EQ(addTeamGame(season, teamGame(1, "NYG", "DAL", 20, 14), 3).outcome, Outcome::Refused);
    EXPECT_EQ(countedGames(season), 1u);

    // Game 1's player rows come back out once input 0 is read again: only
    // the copy counted (its input, its hash), and only once.
    ASSERT_EQ(inputsToTakeBack(season), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(awaitsTakingBack(season));
    EXPECT_FALSE(takeBackPlayerGame(season, playerGame(1, "NYG", "DAL", 2, 79), 0));
    EXPECT_FALSE(takeBackPlayerGame(season, first, 2));
    EXPECT_FALSE(takeBackPlayerGame(season, playerGame(2, "NYG", "PHI", 4, 78), 1));
    EXPECT_TRUE(takeBackPlayerGame(season, first, 0));
    EXPECT_FALSE(takeBackPlayerGame(season, first, 0));
    EXPECT_FALSE(awaitsTakingBack(season));
    EXPECT_TRUE(inputsToTakeBack(season).empty());

    // Only game 2 is left, as if game 1 had never been met.
    const TeamSeason& nyg = team(season, "NYG");
    EXPECT_EQ(nyg.games, 1);
    EXPECT_EQ(nyg.wins, 1);
    EXPECT_EQ(nyg.pointsFor, 7);
    EXPECT_EQ(nyg.pointsAgainst, 3);
    EXPECT_EQ(nyg.slots[0].games, 1);
    EXPECT_EQ(nyg.slots[0].sums[4], 4);
    EXPECT_EQ(nyg.slots[3].sums[6], 4);
    EXPECT_EQ(nyg.slots[0].gamesInjured, 1);
    EXPECT_EQ(countedGames(season), 1u);
    // DAL played only the refused game: it is in no table.
    for (const std::size_t i : standingsOrder(season)) EXPECT_NE(season.teams[i].name, "DAL");
}

// Games refused far apart in a long season: read again, the input gives
// back every game, and exactly the refused ones are taken out.
TEST(SeasonBookTest, TakesBackAGameOfALongSeason) {
    Season season;
    // Game i: game number i % 100 of team 1 "Txy" (by i / 100) against OPP.
    const auto team1 = [](int i) {
        return std::string{'T', static_cast<char>('A' + i / 100 / 26),
                           static_cast<char>('A' + i / 100 % 26)};
    };
    const auto value = [](int i) { return 1 + i % 300; };
    const auto gameOf = [&](int i) {
        return playerGame(i % 100, team1(i), "OPP", value(i), static_cast<std::uint64_t>(i));
    };
    for (int i = 0; i < 12000; ++i) addPlayerGame(season, gameOf(i), 0);
    for (const int i : {4, 11996}) {
        EXPECT_EQ(
            addPlayerGame(season, playerGame(i % 100, team1(i), "OPP", 7, 1u << 31), 1).outcome,
            Outcome::Disagrees);
    }
    ASSERT_EQ(inputsToTakeBack(season), std::vector<std::uint32_t>{0});
    int takenBack = 0;
    for (int i = 0; i < 12000; ++i) takenBack += takeBackPlayerGame(season, gameOf(i), 0);
    EXPECT_EQ(takenBack, 2);
    for (const int refused : {4, 11996}) {
        const int first = refused / 100 * 100;
        std::int64_t sum = 0;
        for (int i = first; i < first + 100; ++i) sum += i == refused ? 0 : value(i);
        const TeamSeason& t = team(season, team1(refused));
        EXPECT_EQ(t.slots[0].sums[0], sum) << team1(refused);
        EXPECT_EQ(t.slots[24].sums[27], sum) << team1(refused);
        EXPECT_EQ(t.slots[0].games, 99);
    }
    EXPECT_EQ(team(season, "OPP").slots[3].games, 11998);
}

// A game whose score is missing or no BCD is refused whole: its player rows
// do not count, and those counted before it are to be taken back out.
TEST(SeasonBookTest, RefusesPlaceholdersAndGamesWithoutAScore) {
    Season season;
    EXPECT_EQ(addTeamGame(season, teamGame(3, "AAA", "BBB", 7, 0), 0).outcome,
              Outcome::Placeholders);
    EXPECT_EQ(addPlayerGame(season, playerGame(3, "AAA", "BBB", 1, 5), 0).outcome,
              Outcome::Placeholders);
    TeamGame scoreless = teamGame(4, "NYG", "DAL", missingScore, 7);
    scoreless.rows[0].scoreBytes = {-1, 7};
    EXPECT_EQ(addTeamGame(season, scoreless, 0).outcome, Outcome::MissingScore);
    EXPECT_TRUE(season.teams.empty());
    const AddResult later = addPlayerGame(season, playerGame(4, "NYG", "DAL", 1, 5), 1);
    EXPECT_EQ(later.outcome, Outcome::Refused);
    EXPECT_EQ(later.refusedFor, Outcome::MissingScore);
    EXPECT_TRUE(season.teams.empty());

    // Player rows first, then team rows whose total byte 0x1E is no BCD.
    EXPECT_EQ(addPlayerGame(season, playerGame(5, "PHI", "WAS", 1, 6), 2).outcome,
              Outcome::Counted);
    TeamGame notBcd = teamGame(5, "PHI", "WAS", notBcdScore, 7);
    notBcd.rows[0].scoreBytes = {0x1E, 7};
    const AddResult refused = addTeamGame(season, notBcd, 3);
    EXPECT_EQ(refused.outcome, Outcome::NotBcd);
    EXPECT_EQ(refused.scoreBytes, (std::array<int, 2>{0x1E, 7}));
    EXPECT_EQ(countedGames(season), 0u);
    ASSERT_EQ(inputsToTakeBack(season), std::vector<std::uint32_t>{2});
    EXPECT_TRUE(takeBackPlayerGame(season, playerGame(5, "PHI", "WAS", 1, 6), 2));
    EXPECT_TRUE(standingsOrder(season).empty());
    // A copy of it met later is told why it was refused.
    const AddResult again = addTeamGame(season, notBcd, 4);
    EXPECT_EQ(again.outcome, Outcome::Refused);
    EXPECT_EQ(again.refusedFor, Outcome::NotBcd);
    EXPECT_EQ(again.scoreBytes, (std::array<int, 2>{0x1E, 7}));
}

TEST(SeasonBookTest, SumsEveryColumnAndLeavesOutWhatLiesPastTheEnd) {
    Season season;
    PlayerGame game = playerGame(1, "NYG", "DAL", 5, 1);
    game.rows[0].stats[0] = -1;    // QB1 column 3, a byte past the end
    game.rows[0].stats[4] = -257;  // QB1 column 7, a word past the end
    game.rows[0].pastEnd = columnBit(3) | columnBit(7);
    game.rows[1].stats[4] = -1;    // QB2 column 7: a word of -1 yards
    game.rows[1].stats[0] = -257;  // QB2 column 3: a real value, not past the end
    const AddResult added = addPlayerGame(season, game, 0);
    EXPECT_EQ(added.endedValues, 2);
    const TeamSeason& nyg = team(season, "NYG");
    EXPECT_EQ(nyg.slots[0].sums[0], 0);
    EXPECT_EQ(nyg.slots[0].sums[4], 0);
    EXPECT_EQ(nyg.slots[0].sums[14], 5);  // column 17
    EXPECT_EQ(nyg.slots[0].sums[5], 0);   // column 8, which a quarterback's row does not fill
    EXPECT_EQ(nyg.slots[1].sums[4], -1);
    EXPECT_EQ(nyg.slots[1].sums[0], -257);
    EXPECT_EQ(nyg.slots[0].gamesInjured, 1);
    addPlayerGame(season, playerGame(2, "NYG", "DAL", 5, 2), 0);
    EXPECT_EQ(nyg.slots[24].games, 2);
    EXPECT_EQ(nyg.slots[24].sums[27], 10);
    EXPECT_EQ(nyg.slots[0].gamesInjured, 2);
}

TEST(SeasonBookTest, OrdersByWinPercentageThenDifferenceThenName) {
    Season season;
    // BUF 1-0-1 (.750), MIA 1-1 (.500, +1), NYJ 1-1 (.500, +1), NE 0-1-1 (.250).
    addTeamGame(season, teamGame(1, "BUF", "NE", 10, 3), 0);
    addTeamGame(season, teamGame(2, "BUF", "NE", 7, 7), 0);
    addTeamGame(season, teamGame(3, "NYJ", "MIA", 10, 9), 0);
    addTeamGame(season, teamGame(4, "MIA", "NYJ", 10, 9), 0);
    // CHI has player rows only: last.
    addPlayerGame(season, playerGame(5, "CHI", "GB", 1, 9), 0);
    addTeamGame(season, teamGame(5, "GB", "DET", 3, 0), 0);
    std::vector<std::string> names;
    for (const std::size_t i : standingsOrder(season)) names.push_back(season.teams[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"GB", "BUF", "MIA", "NYJ", "NE", "DET", "CHI"}));
}

TEST(SeasonBookTest, ChartsEachTeamsGamesInGameNumberOrder) {
    Season season;
    addTeamGame(season, teamGame(9, "NYG", "DAL", 20, 14), 0);
    addTeamGame(season, teamGame(2, "PHI", "NYG", 3, 10), 0);
    addTeamGame(season, teamGame(5, "NYG", "WAS", 0, 0), 0);
    const std::vector<std::vector<ChartGame>> charts = chartGames(season);
    const std::vector<ChartGame>& nyg = charts[season.teamIndex.at("NYG")];
    ASSERT_EQ(nyg.size(), 3u);
    EXPECT_EQ(nyg[0].game, 2);
    EXPECT_EQ(season.teams[nyg[0].opponent].name, "PHI");
    EXPECT_EQ(nyg[0].pointsFor, 10);
    EXPECT_EQ(nyg[0].pointsAgainst, 3);
    EXPECT_EQ(nyg[1].game, 5);
    EXPECT_EQ(nyg[2].game, 9);
    EXPECT_EQ(nyg[2].pointsFor, 20);
    EXPECT_EQ(charts[season.teamIndex.at("DAL")][0].pointsFor, 14);
}

}  // namespace
}  // namespace quillorn::season
