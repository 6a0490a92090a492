/*
 * Decodes three bytes of flags into a status for each offensive player and a slash-joined list,
 * and checks both results against the same input. Bytes past the end of the file are stood in for
 * by -1, as the reader would meet them.
 */
#include "stats/injury_flags.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillorn {
namespace {

// Built from the statuses, not from injuryList, so the two outputs are checked apart. Each label
// is followed by a space, the last one too.
std::string injuredLabels(const TeamInjuries& injuries) {
    std::string out;
    for (std::size_t i = 0; i < offensivePlayerCount; ++i) {
        if (injuries.statuses[i] == PlayerStatus::Injured)
            out += std::string(offensiveLabels[i]) + " ";
    }
    return out;
}

TEST(DecodeInjuryFlags, OnlyBothBitsOfAPairMarkAPlayer) {
    struct Case {
        const char* flags;
        const char* injured;
        const char* list;
    };
    // Pairs run from the high bits down: 0C is 00 00 11 00, so the third player, RB1. 90 sets one
    // bit in each of two pairs and marks nobody.
    const Case cases[] = {
        {"00 00 00", "", "NONE"},
        {"0C C3 00", "RB1 RB3 WR2 ", "RB1/RB3/WR2"},
        {"90 00 00", "", "NONE"},
        {"00 00 03", "TE2 ", "TE2"},
        {"FF FF FF", "QB1 QB2 RB1 RB2 RB3 RB4 WR1 WR2 WR3 WR4 TE1 TE2 ",
         "QB1/QB2/RB1/RB2/RB3/RB4/WR1/WR2/WR3/WR4/TE1/TE2"},
        {"C0 00 30", "QB1 WR4 ", "QB1/WR4"},
        {"C0", "QB1 RB3 RB4 WR1 WR2 WR3 WR4 TE1 TE2 ",
         "QB1/RB3/RB4/WR1/WR2/WR3/WR4/TE1/TE2"},  // cut short
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> raw = test::hexBytes(c.flags);
        std::vector<GameByte> bytes(raw.begin(), raw.end());
        // -1 has all its bits set, so each player in a missing byte counts as injured.
        bytes.resize(3, -1);  // where the file ended
        const TeamInjuries got = decodeInjuryFlags(ByteReader(bytes));
        EXPECT_EQ(injuredLabels(got), c.injured) << c.flags;
        EXPECT_EQ(got.injuryList, c.list) << c.flags;
    }
}

TEST(DecodeInjuryFlags, AllTwelveFitTheListCapacity) {
    const std::vector<GameByte> bytes = {0xFF, 0xFF, 0xFF};
    // Twelve labels of three letters and eleven slashes: 36 + 11 = 47.
    EXPECT_EQ(decodeInjuryFlags(ByteReader(bytes)).injuryList.size(), 47u);
    EXPECT_LT(47u, injuryListCapacity);
}

}  // namespace
}  // namespace quillorn
