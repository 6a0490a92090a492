// One extraction as plain functions of a save state's value: the game read,
// the files rendered and what looks wrong, the same for every front-end.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/game_number.h"
#include "input/failure.h"
#include "input/save_state.h"
#include "input/team_abbreviations.h"
#include "stats/injury_flags.h"
#include "stats/player_rows.h"

namespace quillorn {

// What a run knows of the game before it asks for any output file.
struct Game {
    TeamAbbreviations teams;
    GameNumber number;
    SuggestedNames names;
    // How the number was made from a path whose two characters are not both
    // digits (gameNumberNote), a warning every front-end shows beside the
    // data warnings; empty otherwise, and for a number given.
    std::string numberNote;
};

// The team names (or AAA and BBB) of the state, the game number the user
// gave or else the one of the save state's full path, and the two suggested
// names.
Game readGame(const SaveState& state, std::string_view path,
              const std::optional<GameNumber>& given = std::nullopt);

// What looks wrong with the data read, each as a short phrase about the file:
// a file that holds none of the game's data, a region the offsets read that
// the file does not hold, a team abbreviation that is not plain text (letters,
// digits and spaces) or only spaces, both the same (junkNames: the season book
// counts no such game), why a file that looks like a known format was read at
// fixed offsets, and at which emulator's offsets auto read a file of no
// signature. The files are written all the same; these usually mean
// the wrong emulator was chosen. (How a game number was made is the game's
// numberNote, told beside them.)
std::vector<std::string> dataWarnings(const SaveState& state, const Game& game);
// The first of them when the file looks like a known format but was read at
// fixed offsets (why its walk failed); empty otherwise.
std::string walkWarning(const SaveState& state);

// A text of the game as a message can show it: bytes other than printable
// ASCII, a double quote and a backslash as \xNN.
std::string escapedText(std::string_view text);

// Whether an abbreviation is plain text: one to three letters, digits or spaces.
bool isPlainAbbreviation(std::string_view abbreviation);

// A save state read for an extraction: its bytes, its game, and what looks
// wrong with them.
struct ReadState {
    SaveState state;
    Game game;
    std::vector<std::string> warnings;
};

// The first step of every extraction: the game of a state opened with
// openSaveState, its number from fullPath (the path from the working folder
// made full) unless one is given, and its warnings.
ReadState readState(SaveState state, std::string_view fullPath,
                    const std::optional<GameNumber>& given = std::nullopt);
// The same, opening path as given under choice first; fails as openSaveState.
Result<ReadState> readState(const std::string& path, std::string_view fullPath,
                            const SourceChoice& choice,
                            const std::optional<GameNumber>& given = std::nullopt);

// Whether a run writes the player file. One that is skipped leaves the team
// file zero totals and empty injury lists; one that is written (or only
// meant to be, its write refused or failed) gives it the player rows'.
enum class PlayerFile { Written, Skipped };

// The player file's bytes, and what the team file takes from them.
struct PlayerRows {
    std::string bytes;
    std::array<TeamTotals, 2> totals{};      // team 1's, then team 2's
    std::array<std::string, 2> injuryLists;  // the same
};

// A game's two files, each rendered the first time it is asked for and kept:
// what every front-end writes, composed here once. The player rows are
// rendered for the player file, or for the team file's totals when the
// player file is written; nothing is rendered for a file never asked for.
// Holds the state and the game by reference: both outlive it.
class GameFiles {
  public:
    GameFiles(const SaveState& state, const Game& game, PlayerFile player)
        : state_(state), game_(game), player_(player) {}

    const std::string& player() { return rows().bytes; }
    const std::string& team();

  private:
    const PlayerRows& rows();

    const SaveState& state_;
    const Game& game_;
    PlayerFile player_;
    std::optional<PlayerRows> rows_;
    std::optional<std::string> team_;
};

// The player rows as values (the season book's reading, beside the files'
// text): each team's 25 rows, team 1's first, and its offensive players'
// statuses.
struct PlayerValues {
    std::array<std::array<RowValues, 25>, 2> rows;
    std::array<std::array<PlayerStatus, offensivePlayerCount>, 2> statuses{};
};
PlayerValues playerValues(const SaveState& state);

// The files of a game read, rendered as they are asked for.
inline GameFiles renderFiles(const SaveState& state, const Game& game, PlayerFile player) {
    return GameFiles(state, game, player);
}

}  // namespace quillorn
