/*
 * Checks how a game number is taken from fixed places in a save state's path, and how that number
 * and the two team names make the suggested output file names.
 */
#include "run/game_number.h"

#include <gtest/gtest.h>

namespace quillorn {
namespace {

TEST(GameNumberFromPath, TheTwoCharactersBeforeTheLastFour) {
    struct Case {
        std::string path;
        std::string digits;
        int number;
    };
    // A character that is no digit counts as 0, and a leading zero is dropped: "3x" gives 30 and
    // "e7" gives 7. With ".state" the two places hold ".s", so 12 is missed.
    const Case cases[] = {
        {"C:\\games\\week12.st0", "12", 12},
        {"/home/u/game3x.st0", "30", 30},
        {"/home/u/game7.st0", "7", 7},
        {"/home/u/save.st0", "0", 0},
        {"/home/u/game12.state", "0", 0},
        {"1.st0", "1", 1},
        {"", "0", 0},
        {"/s/9\xB2.st0", "90", 90},
        {"/s/\xB9"
         "5.st0",
         "5", 5},
        {"/09/x.st0", "0", 0},  // the folder's characters when the name is short
        {"/3/.st0", "30", 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gameNumberFromPath(c.path), (GameNumber{c.digits, c.number})) << c.path;
    }
}

TEST(SuggestedNames, StemOfDigitsAndBothTeams) {
    SuggestedNames names = suggestedNames({"12", 12}, {"ABC", "XYZ"});
    EXPECT_EQ(names.playerFile, "12_ABC-XYZ_player.txt");
    EXPECT_EQ(names.teamFile, "12_ABC-XYZ_team.txt");
    // An empty team name keeps its hyphen.
    names = suggestedNames({"3", 3}, {"AB", ""});
    EXPECT_EQ(names.playerFile, "3_AB-_player.txt");
}

}  // namespace
}  // namespace quillorn
