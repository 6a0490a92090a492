#pragma once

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
// (week12.st0 gives 12, game3x.st0 gives 30, save.st0 gives 0).
GameNumber gameNumberFromPath(std::string_view path);

struct SuggestedNames {
    std::string playerFile;  // digits_team1-team2_player.txt
    std::string teamFile;    // digits_team1-team2_team.txt
};

SuggestedNames suggestedNames(const GameNumber& game, const TeamAbbreviations& teams);

}  // namespace quillorn
