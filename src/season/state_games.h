// A save state's game as the season's typed rows: the values its files show,
// without reading them back from text.
#pragma once

#include "extract/extraction.h"
#include "input/save_state.h"
#include "season/season_rows.h"

namespace quillorn::season {

// The team rows from the state's score bytes and the player rows from its
// bytes, each value knowing whether it lies past the end; the hashes from
// its files' lines, as a rows file of them would give them.
void stateGames(const SaveState& state, const Game& game, TeamGame& team, PlayerGame& player);

}  // namespace quillorn::season
