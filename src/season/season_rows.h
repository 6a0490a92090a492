// The rows of the player and team files read back, and the games they make:
// 50 player rows or 2 team rows for each game, one game after the other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/game_sense.h"
#include "stats/slot_table.h"

namespace quillorn::season {

// The player file's layout is the slot table's (stats/slot_table.h): its
// slots and their labels, its statistics columns, and which of them each
// slot's row fills (isFilledColumn; the others hold a literal 0) and holds as
// a two-byte word (isWordColumn; else one byte).
inline constexpr int slotCount = static_cast<int>(rosterSlotCount);  // roster slots of one team
inline constexpr int playerRowsPerGame = 2 * slotCount;
using quillorn::firstStatColumn;  // the player file's statistics columns
using quillorn::lastStatColumn;
inline constexpr int statCount = static_cast<int>(statColumnCount);
inline constexpr int playerColumns = static_cast<int>(playerColumnCount);
inline constexpr int teamColumns = 23;

using quillorn::columnBit;  // the bit of a statistics column in a row's pastEnd
using quillorn::isFilledColumn;
using quillorn::isWordColumn;
using quillorn::slotLabels;  // "QB1" to "P", in the order of each team's rows

// What a column shows for a record that lies past the end of the save state:
// -1 for a byte, -257 for a word.
constexpr std::int32_t endedValue(int slot, int column) {
    return isWordColumn(slot, column) ? -257 : -1;
}

struct PlayerRow {
    std::string own;  // columns 31 and 32
    std::string opp;
    int slot = 0;                                 // index into slotLabels
    int game = 0;                                 // column 2
    std::array<std::int32_t, statCount> stats{};  // columns 3 to 30
    // The columns whose values lie past the end of the save state (columnBit):
    // from a save state, where their bytes do; from a row, by pastEndOf.
    std::uint32_t pastEnd = 0;
    bool injured = false;  // column 33 says INJURED
};

// Which values of a row read back from a file lie past the end of its save
// state: a -1 in a one-byte column, and a -257 in a two-byte column only in a
// row that also holds such a -1 (the state ended in or before this record;
// any other -257 is the real value of the bytes FD FE).
std::uint32_t pastEndOf(const PlayerRow& row);

// Columns 17 and 18 when the save state ended before the score bytes.
inline constexpr std::int64_t missingScore = -1;
// Columns 17 and 18 when the byte is not binary-coded decimal ("1E").
inline constexpr std::int64_t notBcdScore = -2;

// Columns 17 and 18 of a score byte (-1: missing): its points, missingScore or notBcdScore.
std::int64_t pointsOfScore(int byte);

struct TeamRow {
    std::string team;                // column 1
    std::string opponent;            // column 22
    int game = 0;                    // column 2
    std::int64_t pointsFor = 0;      // column 17 in points, or missingScore or notBcdScore
    std::int64_t pointsAgainst = 0;  // column 18, the same
    bool win = false;                // columns 19 to 21
    bool loss = false;
    bool tie = false;
    std::array<int, 2> scoreBytes{};  // the bytes of columns 17 and 18 (-1: missing)
    // The period bytes of columns 9 to 16: the team's periods 1 to 4, then
    // the opponent's (-1: missing).
    std::array<int, 8> periodBytes{};
};

// A row as Quillorn writes it, or nothing. These take the team names from the
// columns they stand in, so names that hold a "," are not rows; the forms
// with names take them as given (for rows just rendered from a save state).
std::optional<PlayerRow> parsePlayerRow(std::string_view line);
// The same into row, whose texts keep their storage from row to row; false
// (row then undefined) when line is no such row.
bool readPlayerRow(std::string_view line, std::string_view own, std::string_view opp,
                   PlayerRow& row);
std::optional<PlayerRow> parsePlayerRow(std::string_view line, std::string_view own,
                                        std::string_view opp);
std::optional<TeamRow> parseTeamRow(std::string_view line);
std::optional<TeamRow> parseTeamRow(std::string_view line, std::string_view team,
                                    std::string_view opp);

enum class RowKind { None, Player, Team };
RowKind rowKind(std::string_view line);

// Which games' rows a game number and its two teams (team 1 first) name.
// Names are at most three bytes, none of them zero, so the key is exact.
std::uint64_t gameKey(int game, std::string_view team1, std::string_view team2);
struct GameId {
    int game = 0;
    std::string team1;
    std::string team2;
};
GameId gameIdOf(std::uint64_t key);
// "game 7 NYG-DAL", as every message names a game: the names' bytes that are
// no plain text as \xNN (escapedText).
std::string describeGame(const GameId& id);

// A game's rows as they come in. Feed each line of one kind, in order; a
// game is complete after its last row.
struct PlayerGame {
    std::array<PlayerRow, playerRowsPerGame> rows;
    int count = 0;
    std::uint64_t hash = 0;  // of its lines, to tell two copies apart
};
struct TeamGame {
    std::array<TeamRow, 2> rows;
    int count = 0;
    std::uint64_t hash = 0;
};

// Whether every value the game's rows read lies past the end of the save
// state: a file that holds none of the game.
bool allPastTheEnd(const PlayerGame& game);

// The game hash of lines, one after the other, as a game fed line by line
// gets it: the same rows give the same hash, from a save state or a file.
std::uint64_t hashOfLines(std::string_view bytes);  // lines ended by CR LF, the last not

// The longest line a row can be; a longer one is no row.
inline constexpr std::size_t longestRow = 512;

// Whether text is an injury list as the team file writes it: "NONE", empty
// (no player file), or offensive slot labels joined by "/".
bool isInjuryList(std::string_view text);

enum class Fed { Pending, Complete, Broken };
// Why the rows so far make no game.
enum class Break {
    None,
    BeforeOtherGame,  // only rows of the game came before a row of another
    NotFirstRow,      // a game's first row is to be QB1, and slot's is not
    UnpairedTeam,     // team 1's row, not followed by team 2's
};
struct FeedResult {
    Fed fed = Fed::Pending;
    Break why = Break::None;
    int rows = 0;  // BeforeOtherGame: the game's rows before it
    int slot = 0;  // NotFirstRow
    GameId game;   // BeforeOtherGame, UnpairedTeam: the game broken
};

// Adds row (parsed from line) to game. A row that cannot follow the ones
// before breaks the game so far; the row then starts a new one when it can.
FeedResult feedPlayerRow(PlayerGame& game, PlayerRow row, std::string_view line);
FeedResult feedTeamRow(TeamGame& game, TeamRow row, std::string_view line);

}  // namespace quillorn::season
