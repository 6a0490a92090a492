/*
 * Checks the two functions that judge a game's team names before the game is used. junkNames is
 * run over a table that pairs two names with the fault it must report and the team it blames, and
 * the order of faults shows where both names are bad. isBlankName is then checked alone, as the
 * test for what counts as empty.
 */
#include "input/game_sense.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillorn {
namespace {

// The one rule by which the season book refuses a game and an extraction
// warns of it: which team is at fault first, and why.
TEST(JunkNames, AnEmptyUnprintableOrRepeatedNameMakesNoGame) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string team1;
        std::string team2;
        JunkKind kind;
        // 1 or 2 for the team at fault; 0 both when nothing is wrong and when the names are equal,
        // since neither team is then to blame.
        int team;
    };
    // The NUL case needs the s suffix: a plain literal would end at the zero byte and pass a
    // printable "N".
    const Case cases[] = {
        {"TwoNames", "NYG", "DAL", JunkKind::None, 0},
        {"NamesWithSpacesAndDigits", "N Y", "49E", JunkKind::None, 0},
        {"PunctuationIsPrintable", "ir`", "A-B", JunkKind::None, 0},
        {"FirstEmpty", "", "DAL", JunkKind::Empty, 1},
        {"SecondOnlySpaces", "NYG", "   ", JunkKind::Empty, 2},
        {"BothEmptyTheFirstIsTold", "", "", JunkKind::Empty, 1},
        {"LineFeed", "h\n", "DAL", JunkKind::Unprintable, 1},
        {"ControlByte", "NYG", "D\x01L", JunkKind::Unprintable, 2},
        {"ByteOfTheUpperHalf", "NYG", "\xC9T", JunkKind::Unprintable, 2},
        {"Delete", "\x7F", "DAL", JunkKind::Unprintable, 1},
        {"NulInside", "N\0G"s, "DAL", JunkKind::Unprintable, 1},
        {"EmptyBeforeUnprintable", "  ", "\x01", JunkKind::Empty, 1},
        {"Equal", "DAL", "DAL", JunkKind::Equal, 0},
        {"EqualButForCase", "dal", "DAL", JunkKind::None, 0},
    };
    for (const Case& c : cases) {
        const JunkNames junk = junkNames(c.team1, c.team2);
        EXPECT_EQ(junk.kind, c.kind) << c.name;
        EXPECT_EQ(junk.team, c.team) << c.name;
    }
}

TEST(JunkNames, ABlankNameIsEmptyOrOnlySpaces) {
    for (const std::string_view blank : {"", " ", "   "})
        EXPECT_TRUE(isBlankName(blank)) << '"' << blank << '"';
    // Only spaces make a name blank. A tab or line feed is left to be told as unprintable instead.
    for (const std::string_view name : {"A", " A ", "\t", "\n"})
        EXPECT_FALSE(isBlankName(name)) << name;
}

}  // namespace
}  // namespace quillorn
