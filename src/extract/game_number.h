// The game number of a save state and the two file names it suggests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "input/team_abbreviations.h"

namespace quillorn {

struct GameNumber {
    std::string gameDigits;  // one or two characters, for the file names
    int gameNumber = 0;      // 0 to 99, column 2 of every row

    friend bool operator==(const GameNumber&, const GameNumber&) = default;
};

// From the two characters just before the last four of the full path
// (week12.st0 gives 12, game3x.st0 gives 30, save.st0 gives 0). A path that
// ends in one of RetroArch's suffixes, ".state", ".state" and digits, either
// of them followed by ".auto" (letters in any case), takes the two characters
// just before that suffix instead: week12.state.auto, week12.state and
// week12.state3 all give 12.
GameNumber gameNumberFromPath(std::string_view path);

// How gameNumberFromPath made the number of a path whose two characters are
// not both digits, as a warning ("the game number 30 was made from \"3a\",
// ..."); empty when they are.
std::string gameNumberNote(std::string_view path);

// A game number given as text: one or two digits, kept as given for the file
// names ("7" gives 7_, "07" gives 07_); nothing for any other text.
std::optional<GameNumber> parseGameNumber(std::string_view text);

// The game number given for the save state at path, or else its path's.
GameNumber gameNumberOf(std::string_view path, const std::optional<GameNumber>& given);

struct SuggestedNames {
    std::string playerFile;  // digits_team1-team2_player.txt
    std::string teamFile;    // digits_team1-team2_team.txt
};

SuggestedNames suggestedNames(const GameNumber& game, const TeamAbbreviations& teams);

// A suggested name made safe as one file name inside a folder: every byte a
// name cannot hold safely (a control character, a separator, a character
// Windows refuses) becomes "_".
std::string safeFileName(std::string_view name);

}  // namespace quillorn
