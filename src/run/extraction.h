// One extraction as plain functions of a save state's value: the game read,
// the files rendered and what looks wrong, the same for every front-end.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"
#include "input/save_state.h"
#include "input/team_abbreviations.h"
#include "run/game_number.h"
#include "stats/injury_flags.h"
#include "stats/player_rows.h"

namespace quillorn {

// What a run knows of the game before it asks for any output file.
struct Game {
    TeamAbbreviations teams;
    GameNumber number;
    SuggestedNames names;
};

// The team names (or AAA and BBB) of the state, the game number the user
// gave or else the one of the save state's full path, and the two suggested
// names.
Game readGame(const SaveState& state, std::string_view path,
              const std::optional<GameNumber>& given = std::nullopt);

// The player file's bytes, and what the team file takes from it.
struct PlayerFile {
    std::string bytes;
    std::array<TeamTotals, 2> totals{};      // team 1's, then team 2's
    std::array<std::string, 2> injuryLists;  // the same
};

PlayerFile renderPlayerFile(const SaveState& state, const Game& game);

// The player rows as values (the season book's reading): each team's 25 rows,
// team 1's first, and its offensive players' statuses.
struct PlayerValues {
    std::array<std::array<RowValues, 25>, 2> rows;
    std::array<std::array<PlayerStatus, offensivePlayerCount>, 2> statuses{};
};
PlayerValues playerValues(const SaveState& state);

// The team file's bytes, with the totals and injury lists of playerFile, or
// with zero totals and empty lists when the player file was skipped (nullptr).
std::string renderTeamFile(const SaveState& state, const Game& game, const PlayerFile* playerFile);

// What looks wrong with the data read, each as a short phrase about the file:
// a file that holds none of the game's data, a region the offsets read that
// the file does not hold, a team abbreviation that is not plain text (letters,
// digits and spaces), and why a file that looks like a known format was read
// at fixed offsets. The files are written all the same; these usually mean
// the wrong emulator was chosen.
std::vector<std::string> dataWarnings(const SaveState& state, const Game& game);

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

// The game of an opened state, its number from fullPath, and its warnings.
ReadState readState(SaveState state, std::string_view fullPath,
                    const std::optional<GameNumber>& given = std::nullopt);

// The first step of every extraction: opens path as given and reads it under
// choice, with the game number from fullPath (path from the working folder).
Result<ReadState> readSaveState(const std::string& path, std::string_view fullPath,
                                const SourceChoice& choice,
                                const std::optional<GameNumber>& given = std::nullopt);

// Which of a game's files to render.
struct FileRequest {
    bool player = false;
    bool team = false;
    // The player file is skipped: the team file takes zero totals and empty
    // lists, not the player rows' (rendered for it all the same otherwise).
    bool playerSkipped = false;
};

struct GameFiles {
    std::optional<PlayerFile> player;  // rendered for the team file too
    std::optional<std::string> team;
};

GameFiles renderFiles(const SaveState& state, const Game& game, const FileRequest& request);

}  // namespace quillorn
