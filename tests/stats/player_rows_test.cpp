/*
 * Feeds hand-written statistics bytes to the row writers and compares the comma-separated text
 * they produce, down to line ends. The first two tests call each writer on a single record,
 * clearing the output string in between so a comparison sees one call's text. The last test gives
 * writeTeamPlayerRows a whole block, then splits the text into rows to check their order, labels
 * and statuses. TeamTotals is passed in and added to, so its starting values matter.
 */
#include "stats/player_rows.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillorn {
namespace {

using test::hexBytes;

const RowContext example{"AAA", "BBB", 7};

std::vector<GameByte> gameBytes(const std::string& hex) {
    const std::vector<std::uint8_t> bytes = hexBytes(hex);
    return {bytes.begin(), bytes.end()};
}

// A record's bytes, the file ending after them, and a reader over them.
struct Source {
    // Must stay declared before reader: members are initialised in declaration order, and reader
    // is built from the filled vector.
    std::vector<GameByte> bytes;
    ByteReader reader;
    explicit Source(const std::string& hex) : bytes(gameBytes(hex)), reader(bytes) {}
};

TEST(PlayerRows, TheWorkedExamples) {
    std::string out;
    TeamTotals totals;

    // Words are low byte first: 2C 01 is 0x012C = 300 and 10 00 is 16, the two values that reach
    // the totals.
    Source qb("0C 07 64 01 2C 01 03 10 00 00");
    writeQbRow(qb.reader, out, "QB1", example, PlayerStatus::Ok, totals);
    EXPECT_EQ(
        out,
        "AAAQB1,7,12,7,100,1,300,0,0,0,0,0,0,0,0,0,3,16,0,0,0,0,0,0,0,0,0,0,0,0,AAA,BBB,OK\r\n");
    EXPECT_EQ(totals, (TeamTotals{300, 16}));

    out.clear();
    // The word F6 FF is expected as -9, not the two's complement -10.
    Source rb("02 64 00 05 00 00 00 00 01 F6 FF 00 0A 2C 01 01");
    // The result is the running total passed in plus this record's word at byte 13: 16 + 300 =
    // 316.
    EXPECT_EQ(writeSkillRow(rb.reader, out, "RB1", example, PlayerStatus::Injured, 16), 316);
    EXPECT_EQ(out,
              "AAARB1,7,0,0,0,0,0,2,100,5,0,0,0,1,-9,0,10,300,1,0,0,0,0,0,0,0,0,0,0,0,AAA,BBB,"
              "INJURED\r\n");

    out.clear();
    Source dl("05 01 0F 00 02");
    writeDefenderRow(dl.reader, out, "DL1", example, 3);
    EXPECT_EQ(out,
              "AAADL1,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3,5,1,15,2,0,0,0,0,0,0,AAA,BBB,OK\r\n");
    // Column 3 came from the argument, so only the record's five bytes are consumed.
    EXPECT_EQ(dl.reader.tell(), 5u);

    out.clear();
    Source kp("01 02 03 03 04 B4 00");
    writeKickerAndPunterRows(kp.reader, out, example);
    // One call gives both rows, and the second has no line end.
    EXPECT_EQ(out,
              "AAAK,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,2,3,3,0,0,AAA,BBB,OK\r\n"
              "AAAP,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,180,AAA,BBB,OK");
}

TEST(PlayerRows, BytesPastTheEndReadAsMissing) {
    std::string out;
    TeamTotals totals{1, 2};
    Source empty("");
    writeQbRow(empty.reader, out, "QB2", {"", "", 0}, PlayerStatus::Ok, totals);
    // A missing byte reads as -1, so a missing word is -1 + 256 * -1 = -257. The totals still take
    // it: 1 - 257 = -256 and 2 - 257 = -255.
    EXPECT_EQ(out,
              "QB2,0,-1,-1,-1,-1,-257,0,0,0,0,0,0,0,0,0,-1,-257,-1,0,0,0,0,0,0,0,0,0,0,0,,,OK\r\n");
    EXPECT_EQ(totals, (TeamTotals{-256, -255}));

    // A side byte past the end leaves the defender's own bytes as they are.
    out.clear();
    Source dl("05 01 0F 00 02");
    writeDefenderRow(dl.reader, out, "DB4", {"AB", "C", 99}, -1);
    EXPECT_EQ(out,
              "ABDB4,99,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1,5,1,15,2,0,0,0,0,0,0,AB,C,OK\r\n");
}

// A block whose every word is 1, so the totals count the words they take.
TEST(WriteTeamPlayerRows, TwentyFiveRowsTheTotalsAndTheSideTable) {
    std::vector<GameByte> bytes(400, 0);
    for (int q = 0; q < 2; ++q) bytes[10 * q + 4] = bytes[10 * q + 7] = 1;
    for (int s = 0; s < 10; ++s) {
        // Four different values, 10 to 13, show which word is totalled: only the 13 at byte 13
        // counts, hence 10 * 13 below.
        for (int g = 0; g < 4; ++g) bytes[20 + 16 * s + 4 * g + 1] = static_cast<GameByte>(10 + g);
    }
    for (int d = 0; d < 11; ++d) {
        bytes[180 + 5 * d + 2] = 50;                    // defender word 2-3 (not totalled)
        bytes[300 + d] = static_cast<GameByte>(d + 1);  // side table
    }
    const std::span<const GameByte> all(bytes);
    std::array<PlayerStatus, offensivePlayerCount> statuses{};
    statuses.fill(PlayerStatus::Ok);
    statuses[11] = PlayerStatus::Injured;
    std::string out;
    TeamTotals totals;
    // 242 = 2 * 10 + 10 * 16 + 11 * 5 + 7 bytes of records.
    writeTeamPlayerRows(all.first(242), all.subspan(300, 11), out, example, statuses, totals);

    EXPECT_EQ(totals, (TeamTotals{2, 2 + 10 * 13}));
    std::vector<std::string> rows;
    // The last row is unterminated, so 24 separators give 25 rows; a trailing one would add an
    // empty 26th.
    for (std::size_t start = 0;;) {
        const std::size_t end = out.find("\r\n", start);
        rows.push_back(out.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    // Fatal, since the indexing below relies on the count.
    ASSERT_EQ(rows.size(), 25u);
    const char* labels[] = {"QB1", "QB2", "RB1", "RB2", "RB3", "RB4", "WR1", "WR2", "WR3",
                            "WR4", "TE1", "TE2", "DL1", "DL2", "DL3", "LB1", "LB2", "LB3",
                            "LB4", "DB1", "DB2", "DB3", "DB4", "K",   "P"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rfind(std::string("AAA") + labels[i] + ",", 0), 0u) << rows[i];
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 32) << rows[i];
        EXPECT_EQ(rows[i].ends_with(i == 11 ? ",INJURED" : ",OK"), true) << rows[i];
    }
    EXPECT_EQ(rows[12],
              "AAADL1,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,50,0,0,0,0,0,0,0,AAA,BBB,OK");
    EXPECT_EQ(rows[22],
              "AAADB4,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,11,0,0,50,0,0,0,0,0,0,0,AAA,BBB,OK");
}

}  // namespace
}  // namespace quillorn
