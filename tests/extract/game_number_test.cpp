/*
 * Checks how a game number is read from a save state's path or from plain text, and how it then
 * names the output files. Most tests are tables of paths whose result is compared as a pair: the
 * digits kept as text and the number they make. The warning text of gameNumberNote is held to the
 * number gameNumberFromPath gives for the same path, so the two must change together.
 */
#include "extract/game_number.h"

#include <gtest/gtest.h>

namespace quillorn {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in GameNumber's own
// namespace and not in the unnamed one below.
void PrintTo(const GameNumber& game, std::ostream* os) {
    *os << '"' << game.gameDigits << "\" " << game.gameNumber;
}

namespace {

// The text and the number are separate expectations because "00" and "0" both make 0. A first
// character that is no digit is left out of the text, and a second one becomes 0: "3x" gives "30",
// "e7" gives "7" and "ve" gives "0".
struct PathCase {
    std::string path;
    std::string digits;
    int number;
};

void expectGameNumbers(const std::vector<PathCase>& cases) {
    for (const PathCase& c : cases) {
        EXPECT_EQ(gameNumberFromPath(c.path), (GameNumber{c.digits, c.number})) << c.path;
    }
}

TEST(GameNumberFromPath, TheTwoCharactersBeforeTheLastFour) {
    // The last four characters are dropped whatever they are: week12.auto loses "auto", leaving
    // "2." before it, hence 20. The bytes \xB2 and \xB9 are superscript digits in Latin-1 and must
    // not count as digits. The literal after \xB9 is split because the hex escape would otherwise
    // take in the 5.
    expectGameNumbers({
        {"C:\\games\\week12.st0", "12", 12},
        {"/home/u/game3x.st0", "30", 30},
        {"/home/u/game7.st0", "7", 7},
        {"/home/u/save.st0", "0", 0},
        {"1.st0", "1", 1},
        {"", "0", 0},
        {"/s/9\xB2.st0", "90", 90},
        {"/s/\xB9"
         "5.st0",
         "5", 5},
        {"/09/x.st0", "0", 0},  // the folder's characters when the name is short
        {"/3/.st0", "30", 30},
        // Every name that does not end in one of RetroArch's suffixes.
        {"/s/week12.nst", "12", 12},
        {"/s/week12.fc0", "12", 12},
        {"/s/week12.mss", "12", 12},
        {"/s/week12.sta", "12", 12},
        {"/s/week12.auto", "20", 20},     // ".auto" alone is no such suffix
        {"/s/week12.st0.auto", "00", 0},  // nor is ".auto" after another extension
        {"/s/week12.states", "0", 0},     // nor ".state" followed by a letter
        {"/s/week12.state.x", "0", 0},    // nor ".state" with another extension
        {"/s/week12.state-1", "0", 0},    // nor ".state" followed by a sign
        {"/s/week12.state.auto.auto", "0", 0},
    });
}

TEST(GameNumberNote, SaysHowANumberWasMadeFromCharactersNotBothDigits) {
    // Starts with the closing quote, as each case supplies the opening one and the characters
    // themselves.
    const std::string rule =
        "\", the two characters before the file name's ending, a character that is not a digit "
        "counting as 0";
    struct NoteCase {
        std::string path;
        std::string note;  // empty: the two characters are digits
    };
    // The characters are quoted as they stand in the path, fewer than two when the path is too
    // short, and the note is still due then.
    const NoteCase cases[] = {
        {"/s/week12.nst", ""},
        {"/s/week12.state.auto", ""},
        {"/s/Tecmo Bowl 08.state", ""},
        {"/s/week3a.nst", "the game number 30 was made from \"3a" + rule},
        {"/s/weeka3.nst", "the game number 3 was made from \"a3" + rule},
        {"/s/game.nst", "the game number 0 was made from \"me" + rule},
        {"/s/game.state3.auto", "the game number 0 was made from \"me" + rule},
        {"1.st0", "the game number 1 was made from \"1" + rule},
        {"", "the game number 0 was made from \"" + rule},
    };
    for (const NoteCase& c : cases) {
        EXPECT_EQ(gameNumberNote(c.path), c.note) << c.path;
        // The note tells the number the path gives, never another.
        if (!c.note.empty()) {
            // The words on both sides pin the whole number: a bare "3" would also be found in "30"
            // or in the quoted "a3".
            EXPECT_NE(c.note.find("number " +
                                  std::to_string(gameNumberFromPath(c.path).gameNumber) + " was"),
                      std::string::npos);
        }
    }
}

// Here the whole suffix goes, with its slot number and ".auto". Dropping just four characters from
// week12.state would leave ".s" before them and give 0.
TEST(GameNumberFromPath, TheTwoCharactersBeforeRetroArchsSuffix) {
    expectGameNumbers({
        {"/s/week12.state", "12", 12},
        {"/s/week13.state1", "13", 13},
        {"/s/week14.state27", "14", 14},
        {"/s/week15.state.auto", "15", 15},
        {"/s/week16.state3.auto", "16", 16},
        {"C:\\RetroArch\\states\\Tecmo Bowl 08.state", "08", 8},
        {"/s/WEEK17.STATE", "17", 17},  // letters in any case
        {"/s/week18.State2.Auto", "18", 18},
        {"/s/game3x.state", "30", 30},
        {"/s/game7.state.auto", "7", 7},
        {"/s/save.state", "0", 0},
        {"/s/nestopia.state1", "0", 0},
        {"/s/9\xB2.state", "90", 90},
        {"/3/.state", "30", 30},  // the folder's characters when the name is empty
        {"12.state", "12", 12},
        {"2.state.auto", "2", 2},
        {".state", "0", 0},
        {".state1.auto", "0", 0},
    });
}

// Unlike a path, text is refused rather than repaired: "1x" gives nothing here, where a path would
// give 10. Length counts as well as value, so "007" is refused.
TEST(ParseGameNumber, OneOrTwoDigitsKeptAsGiven) {
    struct Case {
        std::string text;
        std::optional<GameNumber> game;
    };
    const Case cases[] = {
        {"0", GameNumber{"0", 0}},    {"7", GameNumber{"7", 7}},    {"07", GameNumber{"07", 7}},
        {"12", GameNumber{"12", 12}}, {"99", GameNumber{"99", 99}}, {"100", std::nullopt},
        {"007", std::nullopt},        {"-1", std::nullopt},         {"+1", std::nullopt},
        {"", std::nullopt},           {"1x", std::nullopt},         {" 1", std::nullopt},
        {"\xB9", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseGameNumber(c.text), c.game) << c.text;
}

TEST(GameNumberOf, TheGivenNumberOrElseThePaths) {
    EXPECT_EQ(gameNumberOf("/s/week12.st0", std::nullopt), (GameNumber{"12", 12}));
    // A given number wins even where the path has a good one.
    EXPECT_EQ(gameNumberOf("/s/week12.st0", GameNumber{"3", 3}), (GameNumber{"3", 3}));
    EXPECT_EQ(gameNumberOf("/s/save.state", GameNumber{"05", 5}), (GameNumber{"05", 5}));
}

TEST(SuggestedNames, StemOfDigitsAndBothTeams) {
    SuggestedNames names = suggestedNames({"12", 12}, {"ABC", "XYZ"});
    EXPECT_EQ(names.playerFile, "12_ABC-XYZ_player.txt");
    EXPECT_EQ(names.teamFile, "12_ABC-XYZ_team.txt");
    // An empty team name keeps its place, so the hyphen stays.
    names = suggestedNames({"3", 3}, {"AB", ""});
    EXPECT_EQ(names.playerFile, "3_AB-_player.txt");
}

}  // namespace
}  // namespace quillorn
