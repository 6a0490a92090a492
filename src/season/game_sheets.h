// What a box score needs of each counted game, kept only when a site is
// asked for: the period and total score bytes of its team rows and the
// filled columns of its 50 player rows, packed (a game takes about 1.5 KiB,
// so 10,000 games stay near 15 MiB). Keyed as Season::games is, so that the
// season's record of a game says whether it still counts.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "season/season_rows.h"

namespace quillorn::season {

struct GameSheet {
    bool hasTeam = false;
    bool hasPlayer = false;
    // Team 1's periods 1 to 4 and total, then team 2's: the bytes as the
    // team file shows them (-1: missing).
    std::array<int, 10> scoreBytes{};
    // The filled columns of the 50 rows (isFilledColumn), row by row, each
    // row's columns in order.
    std::vector<std::int32_t> values;
    std::uint64_t injured = 0;  // bit r: row r (team 1's slots, then team 2's) is injured
    std::uint64_t ended = 0;    // bit r: some value of row r lies past the end of its save state
};

struct GameSheets {
    std::unordered_map<std::uint64_t, GameSheet> games;
};

void keepTeamSheet(GameSheets& sheets, const TeamGame& game);
void keepPlayerSheet(GameSheets& sheets, const PlayerGame& game);

// The statistics of row r (0 to 49) of a sheet with player rows, columns 3
// to 30 (0 in a column the row does not fill).
std::array<std::int32_t, statCount> sheetRow(const GameSheet& sheet, int row);

}  // namespace quillorn::season
