// Reading the player and team files' rows back, and assembling their games.
#include "season/season_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

// Rows as the two files write them (the worked examples of each row kind).
const std::string qbRow =
    "AAAQB1,7,12,7,100,1,300,0,0,0,0,0,0,0,0,0,3,16,0,0,0,0,0,0,0,0,0,0,0,0,AAA,BBB,OK";
const std::string rbRow =
    "AAARB1,7,0,0,0,0,0,2,100,5,0,0,0,1,-9,0,10,300,1,0,0,0,0,0,0,0,0,0,0,0,AAA,BBB,INJURED";
const std::string punterRow =
    "BBBP,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,180,BBB,AAA,OK";
// The two team rows mirror each other: columns 3-4 swap with 5-6, 7 with 8, 9-12 with 13-16, 17
// with 18, and the win flag with the loss flag. Tests that edit one row depend on this.
const std::string teamRow1 = "AAA,7,120,250,-3,300,18,15,7,0,A,3,0,7,0,0,14,7,1,0,0,BBB,QB1/TE2";
const std::string teamRow2 = "BBB,7,-3,300,120,250,15,18,0,7,0,0,7,0,A,3,7,14,0,1,0,AAA,NONE";

struct LineCase {
    std::string name;
    std::string line;
    RowKind kind;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Changes the first match only. If the text is not there, find gives npos and replace throws, so a
// case that no longer fits its row cannot pass unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

class RowKindTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RowKindTest, TellsRowsFromOtherLines) {
    EXPECT_EQ(rowKind(GetParam().line), GetParam().kind);
}

// Most rejected lines differ from a good row in one place, so each shows one rule: the column
// count, a known slot, the same name in column 1 and the team column, no leading zeros, a game
// number up to 99, upper-case hex, a single result flag. Names may be shorter than three bytes,
// even empty, but not longer, and a team row may have an empty injury list.
INSTANTIATE_TEST_SUITE_P(
    Lines, RowKindTest,
    ::testing::Values(
        LineCase{"QbRow", qbRow, RowKind::Player}, LineCase{"InjuredRb", rbRow, RowKind::Player},
        LineCase{"PunterRow", punterRow, RowKind::Player},
        LineCase{"TeamRow", teamRow1, RowKind::Team},
        LineCase{"TeamRowWithoutInjuryList", replaced(teamRow2, ",NONE", ","), RowKind::Team},
        LineCase{
            "ShortNames",
            replaced(replaced(replaced(qbRow, "AAAQB1", "ABQB1"), ",AAA,", ",AB,"), ",BBB,", ",,"),
            RowKind::Player},
        LineCase{"InjuryListCutShort", replaced(teamRow1, "QB1/TE2", "QB1/T"), RowKind::None},
        LineCase{"InjuryListOfADefender", replaced(teamRow1, "QB1/TE2", "QB1/DL1"), RowKind::None},
        LineCase{"Empty", "", RowKind::None}, LineCase{"Text", "hello, world", RowKind::None},
        LineCase{"PlayerRowOneColumnShort", replaced(qbRow, "12,7,", "12,"), RowKind::None},
        LineCase{"UnknownSlot", replaced(qbRow, "AAAQB1", "AAAQB3"), RowKind::None},
        LineCase{"NameNotInColumn1", replaced(qbRow, "AAAQB1", "XYZQB1"), RowKind::None},
        LineCase{"DefenderInjured",
                 replaced(replaced(qbRow, "AAAQB1", "AAADL1"), ",OK", ",INJURED"), RowKind::None},
        LineCase{"LeadingZero", replaced(qbRow, ",100,", ",0100,"), RowKind::None},
        LineCase{"GameNumberOver99", replaced(qbRow, "AAAQB1,7,", "AAAQB1,100,"), RowKind::None},
        LineCase{"LowerCaseHex", replaced(teamRow1, ",A,3,", ",a,3,"), RowKind::None},
        LineCase{"ScoreOfThreeDigits", replaced(teamRow1, ",14,7,1,", ",140,7,1,"), RowKind::None},
        LineCase{"TwoResultFlags", replaced(teamRow1, ",1,0,0,BBB", ",1,1,0,BBB"), RowKind::None},
        LineCase{"NameOfFourBytes", replaced(teamRow1, "AAA,7", "AAAA,7"), RowKind::None}),
    [](const auto& info) { return info.param.name; });

TEST(PlayerRowTest, ReadsEveryStatisticsColumnAndTheStatus) {
    const std::optional<PlayerRow> rb = parsePlayerRow(rbRow);
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->own, "AAA");
    EXPECT_EQ(rb->opp, "BBB");
    EXPECT_EQ(rb->slot, 2);
    EXPECT_EQ(rb->game, 7);
    EXPECT_TRUE(rb->injured);
    // Index i holds column i + 3, so the 300 at index 15 is column 18.
    const std::array<std::int32_t, statCount> stats = {
        0, 0, 0, 0, 0, 2, 100, 5, 0, 0, 0, 1, -9, 0, 10, 300, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(rb->stats, stats);
}

TEST(PlayerRowTest, TakesNamesThatHoldCommasWhenTheyAreGiven) {
    // Both names hold a comma, so cutting at commas yields too many columns and the plain parse
    // fails. Given the names, the parser can tell where they begin and end.
    const std::string line =
        replaced(replaced(qbRow, "AAAQB1", "A,BQB1"), ",AAA,BBB,", ",A,B,B,B,");
    EXPECT_FALSE(parsePlayerRow(line));
    const std::optional<PlayerRow> row = parsePlayerRow(line, "A,B", "B,B");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->own, "A,B");
    // Index 4 is column 7; finding 300 there shows that the comma in column 1 did not shift the
    // statistics.
    EXPECT_EQ(row->stats[4], 300);
}

// Columns 17 and 18 as the team file writes a score byte with "%X": the
// points are the decimal its text shows (binary-coded decimal), whatever the
// hexadecimal would be.
struct ScoreCase {
    std::string name;
    std::string text;
    std::int64_t points;  // or missingScore, notBcdScore
    // The same text read as hexadecimal: "24" is byte 0x24, which is 36, beside 24 points. It is
    // kept even when the digits are no decimal, and is -1 past the end.
    int byte;
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class TeamScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(TeamScoreTest, ReadsTheTotalAsTheDecimalItShows) {
    const ScoreCase& c = GetParam();
    // Only column 17 changes; the win flag stays 1 even when the score becomes 0 against 7. The
    // row still parses, so the parser does not check the flags against the score.
    const std::optional<TeamRow> row =
        parseTeamRow(replaced(teamRow1, ",14,7,1,0,0,", "," + c.text + ",7,1,0,0,"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->pointsFor, c.points);
    EXPECT_EQ(row->scoreBytes[0], c.byte);
    EXPECT_EQ(row->pointsAgainst, 7);
}

// 1E fails on its low digit and A0 on its high one, and both still report their byte. FFFFFFFF is
// how "%X" prints a 32-bit -1, the value of a byte past the end, so it means a missing score and
// not a bad one.
INSTANTIATE_TEST_SUITE_P(Scores, TeamScoreTest,
                         ::testing::Values(ScoreCase{"FourteenPoints", "14", 14, 0x14},
                                           ScoreCase{"TwentyFourNotThirtySix", "24", 24, 0x24},
                                           ScoreCase{"NinetyNine", "99", 99, 0x99},
                                           ScoreCase{"Zero", "0", 0, 0},
                                           ScoreCase{"HexLetterIsNoBcd", "1E", notBcdScore, 0x1E},
                                           ScoreCase{"HighDigitOverNine", "A0", notBcdScore, 0xA0},
                                           ScoreCase{"PastTheEnd", "FFFFFFFF", missingScore, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(TeamRowTest, ReadsTheNamesAndTheResult) {
    const std::optional<TeamRow> row = parseTeamRow(teamRow1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->team, "AAA");
    EXPECT_EQ(row->opponent, "BBB");
    EXPECT_TRUE(row->win);
    EXPECT_FALSE(row->loss || row->tie);
}

// High digit times ten plus low digit: 0x24 gives 2 * 10 + 4 = 24. A digit over 9, or the -1 of a
// missing byte, gives no value, which differs from the real 0 points of 0x00.
TEST(BcdTest, TakesEachNibbleAsADigit) {
    EXPECT_EQ(bcdPoints(0x00), 0);
    EXPECT_EQ(bcdPoints(0x24), 24);
    EXPECT_EQ(bcdPoints(0x99), 99);
    EXPECT_FALSE(bcdPoints(0x1E));
    EXPECT_FALSE(bcdPoints(0xA1));
    EXPECT_FALSE(bcdPoints(-1));
}

// Which values of a row read back lie past the end: a -1 in a one-byte
// column, and a -257 in a two-byte one only beside such a -1.
struct PastEndCase {
    std::string name;
    std::string row;
    // One bit for each column past the end, as columnBit makes them.
    std::uint32_t pastEnd;
};

void PrintTo(const PastEndCase& c, std::ostream* os) {
    *os << c.name;
}

class PastEndTest : public ::testing::TestWithParam<PastEndCase> {};

TEST_P(PastEndTest, KnowsWhichValuesLiePastTheEnd) {
    const std::optional<PlayerRow> row = parsePlayerRow(GetParam().row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->pastEnd, GetParam().pastEnd);
}

// Column 6 is a byte and column 7 a word. A -257 or -1 in column 7 alone is real yardage, because
// column 6 still holds 1. Once column 6 reads -1, the -257 beside it is past the end too, and both
// bits are set. The last case does the same with word 18 between bytes 17 and 19.
INSTANTIATE_TEST_SUITE_P(
    Rows, PastEndTest,
    ::testing::Values(
        PastEndCase{"NoneInAWholeRow", qbRow, 0},
        // FD FE: -257 yards, a real value in the middle of the file.
        PastEndCase{"ARealMinus257", replaced(qbRow, ",100,1,300,", ",100,1,-257,"), 0},
        PastEndCase{"AMinusOneInAWordIsAYardLost", replaced(qbRow, ",100,1,300,", ",100,1,-1,"), 0},
        // A save state cut in the quarterback's record: the rest reads -1 and -257.
        PastEndCase{"ACutRecord", replaced(qbRow, ",100,1,300,0,", ",100,-1,-257,0,"),
                    columnBit(6) | columnBit(7)},
        PastEndCase{"ACutRecordsLaterWord", replaced(qbRow, ",3,16,0,0,", ",-1,-257,-1,0,"),
                    columnBit(17) | columnBit(18) | columnBit(19)}),
    [](const auto& info) { return info.param.name; });

TEST(GameKeyTest, NamesEveryGameApartAndBack) {
    // Pairs chosen to collide under a weak key: the same teams in the other order, the same teams
    // in another game, and A with BC against AB with C, which join to the same letters. The key
    // must keep where each name ends, or gameIdOf could not give the names back.
    const std::vector<GameId> ids = {{7, "NYG", "DAL"}, {7, "DAL", "NYG"}, {8, "NYG", "DAL"},
                                     {0, "", ""},       {99, "A", "BC"},   {99, "AB", "C"}};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::uint64_t key = gameKey(ids[i].game, ids[i].team1, ids[i].team2);
        const GameId back = gameIdOf(key);
        EXPECT_EQ(back.game, ids[i].game);
        EXPECT_EQ(back.team1, ids[i].team1);
        EXPECT_EQ(back.team2, ids[i].team2);
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_NE(key, gameKey(ids[k].game, ids[k].team1, ids[k].team2)) << i << " " << k;
    }
}

// A whole player file of one game: team 1's 25 rows, then team 2's.
std::vector<std::string> playerFile(const std::string& team1, const std::string& team2, int game) {
    std::vector<std::string> lines;
    for (int t = 0; t < 2; ++t) {
        const std::string own = t == 0 ? team1 : team2, opp = t == 0 ? team2 : team1;
        for (const std::string_view label : slotLabels) {
            std::string line = own + std::string(label) + "," + std::to_string(game);
            // Fills all 28 statistics columns with 1, whatever the slot. The feed tests
            // dereference the parsed row without a check, so these lines must stay ones the parser
            // accepts.
            for (int c = firstStatColumn; c <= lastStatColumn; ++c) line += ",1";
            lines.push_back(line + "," + own + "," + opp + ",OK");
        }
    }
    return lines;
}

TEST(FeedTest, FiftyRowsInOrderMakeAGame) {
    PlayerGame game;
    const std::vector<std::string> lines = playerFile("NYG", "DAL", 3);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FeedResult fed = feedPlayerRow(game, *parsePlayerRow(lines[i]), lines[i]);
        // The game object gathers rows across calls, and only the fiftieth, 2 teams of 25 slots,
        // completes it.
        EXPECT_EQ(fed.fed, i + 1 == lines.size() ? Fed::Complete : Fed::Pending) << i;
    }
    EXPECT_EQ(game.rows[25].own, "DAL");
}

TEST(FeedTest, ARowOfAnotherGameBreaksTheGameAndStartsItsOwn) {
    PlayerGame game;
    const std::vector<std::string> first = playerFile("NYG", "DAL", 3);
    const std::vector<std::string> second = playerFile("PHI", "WAS", 4);
    for (int i = 0; i < 10; ++i) feedPlayerRow(game, *parsePlayerRow(first[i]), first[i]);
    // The result describes the game given up, its 10 rows and its teams, while the row just fed
    // already starts the new game. The loop below therefore begins at row 1; feeding row 0 again
    // would repeat a row.
    const FeedResult broken = feedPlayerRow(game, *parsePlayerRow(second[0]), second[0]);
    EXPECT_EQ(broken.fed, Fed::Broken);
    EXPECT_EQ(broken.why, Break::BeforeOtherGame);
    EXPECT_EQ(broken.rows, 10);
    EXPECT_EQ(describeGame(broken.game), "game 3 NYG-DAL");
    Fed last = Fed::Pending;
    for (std::size_t i = 1; i < second.size(); ++i)
        last = feedPlayerRow(game, *parsePlayerRow(second[i]), second[i]).fed;
    EXPECT_EQ(last, Fed::Complete);
    EXPECT_EQ(game.rows[0].own, "PHI");
}

TEST(FeedTest, TeamRowsPairOnlyWithTheirMirror) {
    TeamGame game;
    EXPECT_EQ(feedTeamRow(game, *parseTeamRow(teamRow1), teamRow1).fed, Fed::Pending);
    EXPECT_EQ(feedTeamRow(game, *parseTeamRow(teamRow2), teamRow2).fed, Fed::Complete);
    const std::uint64_t hash = game.hash;

    TeamGame other;
    // The mirror check does not cover this column, so the pair still completes and only the hash
    // tells the copies apart. A pair with other numbers can thus be noticed as a differing copy of
    // the same game.
    const std::string changed = replaced(teamRow2, ",15,18,", ",16,18,");
    feedTeamRow(other, *parseTeamRow(teamRow1), teamRow1);
    EXPECT_EQ(feedTeamRow(other, *parseTeamRow(changed), changed).fed, Fed::Complete);
    EXPECT_NE(other.hash, hash);  // the same game, other numbers

    TeamGame unpaired;
    // Row 1 says AAA scored 14 and this row says 15, so they are no mirror. The break names the
    // waiting game, in the first row's team order.
    const std::string wrongScore = replaced(teamRow2, ",7,14,0,1,", ",7,15,0,1,");
    feedTeamRow(unpaired, *parseTeamRow(teamRow1), teamRow1);
    const FeedResult broken = feedTeamRow(unpaired, *parseTeamRow(wrongScore), wrongScore);
    EXPECT_EQ(broken.fed, Fed::Broken);
    EXPECT_EQ(broken.why, Break::UnpairedTeam);
    EXPECT_EQ(describeGame(broken.game), "game 7 AAA-BBB");
}

// Takes a slot index and a column. Each byte past the end reads as -1, so a word made of two gives
// -1 * 256 - 1 = -257; the width of the slot's field decides which value marks the end.
TEST(EndedValueTest, IsMinusOneForBytesAndMinus257ForWords) {
    EXPECT_EQ(endedValue(0, 3), -1);      // QB1 byte 0
    EXPECT_EQ(endedValue(0, 7), -257);    // QB1 word 4-5
    EXPECT_EQ(endedValue(2, 9), -257);    // RB1 word 1-2
    EXPECT_EQ(endedValue(2, 10), -1);     // RB1 byte 3
    EXPECT_EQ(endedValue(12, 23), -257);  // DL1 word 2-3
    EXPECT_EQ(endedValue(23, 28), -1);    // K byte 3
    EXPECT_EQ(endedValue(24, 30), -257);  // P word 1-2
}

}  // namespace
}  // namespace quillorn::season
