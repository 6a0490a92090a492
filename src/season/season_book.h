// A season added up from its games' rows: the standings from the team rows
// and each roster slot's totals from the player rows. What it keeps grows
// with the teams, and by a few numbers for each game (to know a game met
// twice, and for the chart of the scores).
#pragma once

#include <array>
#include <cstdint>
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

// What is kept of one game: its rows' hashes and where they came from, its
// score, and where its player values lie in the season's journal (so that a
// game refused after it was counted can be taken back out).
struct GameRecord {
    std::uint64_t teamHash = 0;
    std::uint64_t playerHash = 0;
    std::uint32_t journal = 0;    // the place of its player values in Season::journal
    std::uint32_t teamInput = 0;  // index of the input that gave the rows
    std::uint32_t playerInput = 0;
    std::int16_t score1 = 0;  // team 1's and team 2's points, when counted
    std::int16_t score2 = 0;
    std::uint8_t result1 = 0;  // team 1's result: 0 won, 1 lost, 2 tied
    bool hasTeam = false;      // team rows met (counted unless refused or scoreless)
    bool hasPlayer = false;
    bool refused = false;    // two copies disagree: nothing of it is counted
    bool teamAdded = false;  // in the standings
    bool playerAdded = false;
    bool entered = false;  // its result entered by the league (see enterResult)
};

// What each counted game's player rows added, packed (the filled columns of
// its 50 rows as variable-length numbers, and its injuries), so that a game
// refused after it was counted can be taken back out without reading its
// input again. Kept in blocks; past the first few MiB each block is deflated
// once full, so that a season of 100,000 games keeps a fraction of it.
class Journal {
  public:
    // Where the next game's values begin (its block, and its offset there in
    // the low 21 bits); each game lies within one block.
    std::uint32_t place() const;
    std::vector<std::uint8_t>& open();
    // After each game: a full block is put away.
    void endGame();
    // The bytes of the game at place onwards (within its block).
    std::vector<std::uint8_t> gameAt(std::uint32_t place) const;
    void clear();

  private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        std::size_t size = 0;  // before deflating
        bool deflated = false;
    };
    std::vector<Block> blocks_;
    std::vector<std::uint8_t> open_;     // room for a whole block, made once
    std::vector<std::uint8_t> deflate_;  // the same, for deflating
    std::size_t kept_ = 0;               // bytes of the blocks put away
};

struct Season {
    std::vector<TeamSeason> teams;
    std::unordered_map<std::string, std::size_t> teamIndex;
    std::unordered_map<std::uint64_t, GameRecord> games;
    Journal journal;
};

enum class Outcome {
    Counted,
    Duplicate,     // the same rows met before: counted once
    Disagrees,     // other copy differs; the game is refused (and taken back out)
    Refused,       // the game was refused before
    Placeholders,  // AAA and BBB: cannot be told from other games
    MissingScore,  // the save state ended before the scores: left out
    NotBcd,        // a total score byte that is not binary-coded decimal: left out
};

struct AddResult {
    Outcome outcome = Outcome::Counted;
    std::uint32_t otherInput = 0;  // Disagrees, Duplicate: the input of the first copy
    int endedValues = 0;           // values left out because the save state ended there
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

// The teams in standings order: by win percentage (a tie counts half), then
// point difference, then name; teams with no counted team rows come last.
// Teams with nothing counted at all are left out.
std::vector<std::size_t> standingsOrder(const Season& season);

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
// rows, in game-number order.
std::vector<std::vector<ChartGame>> chartGames(const Season& season);

// The keys of the games with counted team rows, in game-number order (then
// team 1's name, then team 2's).
std::vector<std::uint64_t> resultKeys(const Season& season);

}  // namespace quillorn::season
