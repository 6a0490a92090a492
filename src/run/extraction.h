// The steps of an extraction as plain functions over an open save state: the
// dialogs' run and the command line compose them in their own ways.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "input/save_state_source.h"
#include "input/team_abbreviations.h"
#include "run/game_number.h"
#include "stats/player_rows.h"

namespace quillorn {

// What a run knows of the game before it asks for any output file.
struct Game {
    TeamAbbreviations teams;
    GameNumber number;
    SuggestedNames names;
};

// The team names (or AAA and BBB) from the source, the game number from the
// save state's full path, and the two suggested names.
Game readGame(SaveStateReader& reader, const DataOffsets& offsets, std::string_view path);
inline Game readGame(SaveStateSource& source, std::string_view path) {
    return readGame(source.reader(), source.offsets(), path);
}

// The player file's bytes, and what the team file takes from it.
struct PlayerFile {
    std::string bytes;
    std::array<TeamTotals, 2> totals{};      // team 1's, then team 2's
    std::array<std::string, 2> injuryLists;  // the same
};

PlayerFile renderPlayerFile(SaveStateReader& reader, const DataOffsets& offsets, const Game& game);
inline PlayerFile renderPlayerFile(SaveStateSource& source, const Game& game) {
    return renderPlayerFile(source.reader(), source.offsets(), game);
}

// The team file's bytes, with the totals and injury lists of playerFile, or
// with zero totals and empty lists when the player file was skipped (nullptr).
std::string renderTeamFile(SaveStateReader& reader, const DataOffsets& offsets, const Game& game,
                           const PlayerFile* playerFile);
inline std::string renderTeamFile(SaveStateSource& source, const Game& game,
                                  const PlayerFile* playerFile) {
    return renderTeamFile(source.reader(), source.offsets(), game, playerFile);
}

// What looks wrong with the data read, each as a short phrase about the file:
// a region the offsets read that the file does not hold, a team abbreviation
// that is not plain text (letters, digits and spaces), and why a file that
// looks like a known format was read at fixed offsets. The files are written
// all the same; these usually mean the wrong emulator was chosen.
std::vector<std::string> dataWarnings(const SaveStateSource& source, const Game& game);

// Whether an abbreviation is plain text: one to three letters, digits or spaces.
bool isPlainAbbreviation(std::string_view abbreviation);

}  // namespace quillorn
