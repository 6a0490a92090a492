// A season added up from its games' rows: the standings from the team rows
// and each roster slot's totals from the player rows. What it keeps grows
// with the teams, and by a few numbers for each game (to know a game met
// twice, to take a refused one back out, and for the chart of the scores).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "season/season_rows.h"

namespace quillorn::season {

struct SlotTotals {
    int games = 0;
    std::array<std::int64_t, statCount> sums{};  // columns 3 to 30
    int gamesInjured = 0;
};

struct TeamSeason {
    std::string name;
    int games = 0;  // from the team rows
    int wins = 0;
    int losses = 0;
    int ties = 0;
    std::int64_t pointsFor = 0;
    std::int64_t pointsAgainst = 0;
    std::array<SlotTotals, slotCount> slots{};
};

// What is kept of one game: its rows' hashes and where they came from, and
// its score. Its player values are not kept: a game refused after its player
// rows were counted has them taken back out by reading their input again
// (takeBackPlayerGame), which its hash checks is the copy counted.
struct GameRecord {
    std::uint64_t teamHash = 0;
    std::uint64_t playerHash = 0;
    std::uint32_t teamInput = 0;  // index of the input that gave the rows
    std::uint32_t playerInput = 0;
    // Team 1's and team 2's points, when counted; the two total score bytes
    // (-1: missing) of a game refused for its score.
    std::int16_t score1 = 0;
    std::int16_t score2 = 0;
    std::uint8_t result1 = 0;  // team 1's result: 0 won, 1 lost, 2 tied
    bool hasTeam = false;      // team rows met (counted unless refused)
    bool hasPlayer = false;
    // Nothing of it counts: its copies disagree, or its score is missing or
    // no BCD (refusedFor says which).
    bool refused = false;
    std::uint8_t refusedFor = 0;  // an Outcome: Disagrees, MissingScore or NotBcd
    bool teamAdded = false;       // in the standings
    // Its player rows in the totals: of a refused game, until taken back out.
    bool playerAdded = false;
    bool entered = false;  // its result entered by the league (see enterResult)
};

struct Season {
    std::vector<TeamSeason> teams;
    std::unordered_map<std::string, std::size_t> teamIndex;
    std::unordered_map<std::uint64_t, GameRecord> games;
};

// What became of a game's rows. A game refused (Disagrees, MissingScore,
// NotBcd) leaves no trace: what was counted of it is taken back out, and none
// of its later copies counts.
enum class Outcome : std::uint8_t {
    Counted,
    Duplicate,     // the same rows met before: counted once
    Disagrees,     // other copy differs; the game is refused
    Refused,       // the game was refused before (refusedFor: why)
    Placeholders,  // AAA and BBB: cannot be told from other games
    MissingScore,  // the save state ended before the scores: refused
    NotBcd,        // a total score byte that is not binary-coded decimal: refused
};

struct AddResult {
    Outcome outcome = Outcome::Counted;
    std::uint32_t otherInput = 0;             // Disagrees, Duplicate: the input of the first copy
    int endedValues = 0;                      // values left out because the save state ended there
    Outcome refusedFor = Outcome::Disagrees;  // Refused: why the game was
    // MissingScore, NotBcd (and Refused for them): the total score bytes of
    // team 1's row, its own and then its opponent's (-1: missing).
    std::array<int, 2> scoreBytes{};
};

AddResult addTeamGame(Season& season, const TeamGame& game, std::uint32_t input);
AddResult addPlayerGame(Season& season, const PlayerGame& game, std::uint32_t input);

// A result the league enters for the game of week (its game number) between
// team1 and team2: counted in the standings and results, marked entered, in
// place of the team rows of a game of the same week and teams (in either
// order), whose player rows still count. True when it took the place of a
// counted game's result.
bool enterResult(Season& season, int week, const std::string& team1, const std::string& team2,
                 int points1, int points2);

// The inputs whose player rows were counted for games refused since, in
// input order: each is to be read again, its games handed to
// takeBackPlayerGame. None unless a game was refused after it was counted.
std::vector<std::uint32_t> inputsToTakeBack(const Season& season);
// Takes a refused game's player rows, read again from input, back out of the
// totals when they are the copy that was counted (its input and its hash)
// and are not out yet; false otherwise (the rows of another game, or
// another copy).
bool takeBackPlayerGame(Season& season, const PlayerGame& game, std::uint32_t input);
// Whether a refused game's player rows are still in the totals (an input to
// take back that was not read again, or no longer holds them).
bool awaitsTakingBack(const Season& season);

// The teams in standings order: by win percentage (a tie counts half), then
// point difference, then name; teams with no counted team rows come last.
// Teams with nothing counted at all are left out.
std::vector<std::size_t> standingsOrder(const Season& season);

// Whether a team has player rows counted (players.csv and the totals list
// only those).
bool hasPlayerRows(const TeamSeason& team);

// Games counted, in whole or in part.
std::size_t countedGames(const Season& season);

// One team's game for the chart, in game-number order.
struct ChartGame {
    std::int16_t game = 0;
    std::int16_t pointsFor = 0;
    std::int16_t pointsAgainst = 0;
    std::uint32_t opponent = 0;  // its index in season.teams
};
// For each team (by its index in season.teams), its games with counted team
// rows, in game-number order; keys: resultKeys(season), where the caller has
// them already.
std::vector<std::vector<ChartGame>> chartGames(const Season& season);
std::vector<std::vector<ChartGame>> chartGames(const Season& season,
                                               std::span<const std::uint64_t> keys);

// The keys of the games with counted team rows, in game-number order (then
// team 1's name, then team 2's).
std::vector<std::uint64_t> resultKeys(const Season& season);

}  // namespace quillorn::season
