/*
 * Checks the text of the two team rows and the result flags behind their last numbers. Each row
 * test cuts ten score bytes and two extra bytes out of a short hex string, passes them to
 * writeTeamRows and compares the whole output, so separators and the missing line end after the
 * second row count too.
 */
#include "team/team_rows.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillorn {
namespace {

// count bytes of a file from offset, -1 past its end.
std::vector<GameByte> stretch(const std::vector<std::uint8_t>& file, std::size_t offset,
                              std::size_t count) {
    // Starting from -1 keeps a missing byte distinct from a real 0; an offset past the end leaves
    // all of them -1.
    std::vector<GameByte> bytes(count, -1);
    for (std::size_t i = 0; i < count && offset + i < file.size(); ++i) bytes[i] = file[offset + i];
    return bytes;
}

std::string teamFile(const std::string& hex, std::size_t score, std::size_t extra,
                     const TeamRowInputs& in) {
    const std::vector<std::uint8_t> file = test::hexBytes(hex);
    std::string out;
    writeTeamRows(stretch(file, score, 10), stretch(file, extra, 2), out, in);
    return out;
}

TEST(WriteTeamRows, TheWorkedExample) {
    // Extras print in decimal (12 0F gives 18,15), score bytes in hex (0A gives A, 14 stays 14).
    const TeamRowInputs in{
        {"AAA", "BBB"}, 7, {TeamTotals{250, 120}, TeamTotals{300, -3}}, {"QB1/TE2", "NONE"}};
    // The extra bytes first, then the score bytes: each read from its own offset.
    EXPECT_EQ(teamFile("12 0F 07 00 0A 03 14 00 07 00 00 07", 2, 0, in),
              "AAA,7,120,250,-3,300,18,15,7,0,A,3,0,7,0,0,14,7,1,0,0,BBB,QB1/TE2\r\n"
              "BBB,7,-3,300,120,250,15,18,0,7,0,0,7,0,A,3,7,14,0,1,0,AAA,NONE");
}

TEST(WriteTeamRows, ASkippedPlayerFileAndMissingBytes) {
    // A missing byte prints as -1 among the extras but FFFFFFFF among the scores; two missing
    // totals are equal, hence the tie.
    const TeamRowInputs skipped{{"AAA", "BBB"}, 0, {}, {"", ""}};
    // Only the first four score bytes exist: totals and extras read as missing.
    EXPECT_EQ(teamFile("FF 0A 14 00", 0, 100, skipped),
              "AAA,0,0,0,0,0,-1,-1,FF,A,14,0,FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF,"
              "0,0,1,BBB,\r\n"
              "BBB,0,0,0,0,0,-1,-1,FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF,FF,A,14,0,FFFFFFFF,FFFFFFFF,"
              "0,0,1,AAA,");
}

TEST(ResultFlags, ComparesTheTotalBytesAsRead) {
    struct Case {
        int own, opp;
        ResultFlags expected;
    };
    const Case cases[] = {
        {0x14, 0x07, {1, 0, 0}}, {0x07, 0x14, {0, 1, 0}}, {0x0A, 0x09, {1, 0, 0}},
        {3, 3, {0, 0, 1}},       {-1, 0, {0, 1, 0}},      {-1, -1, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resultFlags(c.own, c.opp), c.expected) << c.own << " vs " << c.opp;
        // Swapping the sides must turn a win into a loss and leave a tie unchanged.
        const ResultFlags other = resultFlags(c.opp, c.own);
        EXPECT_EQ(other.teamWin, c.expected.teamLoss);
        EXPECT_EQ(other.gameTie, c.expected.gameTie);
    }
}

}  // namespace
}  // namespace quillorn
