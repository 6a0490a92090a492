/*
 * Takes the game number from fixed places near the end of the path and builds the suggested file
 * names from it.
 */
#include "run/game_number.h"

namespace quillorn {
namespace {

// The character n places from the end, or 0 before the start of the path.
char fromEnd(std::string_view path, std::size_t n) {
    return path.size() >= n ? path[path.size() - n] : '\0';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

GameNumber gameNumberFromPath(std::string_view path) {
    const char first = fromEnd(path, 6);
    const char second = fromEnd(path, 5);
    if (isDigit(first)) {
        // A non-digit after a leading digit counts as 0: 3 and x give "30" and 30.
        const char units = isDigit(second) ? second : '0';
        return {std::string{first, units}, 10 * (first - '0') + (units - '0')};
    }
    // A lone digit stays one character: game7.st0 gives "7", not "07".
    if (isDigit(second)) return {std::string(1, second), second - '0'};
    return {"0", 0};
}

SuggestedNames suggestedNames(const GameNumber& game, const TeamAbbreviations& teams) {
    std::string stem = game.gameDigits + "_" + teams.team1 + "-" + teams.team2;
    return {stem + "_player.txt", stem + "_team.txt"};
}

}  // namespace quillorn
