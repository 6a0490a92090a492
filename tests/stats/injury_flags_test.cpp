#include "stats/injury_flags.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillorn {
namespace {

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
        std::vector<std::uint8_t> bytes = test::hexBytes("11 22");  // the flags lie at offset 2
        for (std::uint8_t b : test::hexBytes(c.flags)) bytes.push_back(b);
        SaveStateReader reader{std::span<const std::uint8_t>(bytes)};
        const TeamInjuries got = decodeInjuryFlags(reader, 2);
        EXPECT_EQ(injuredLabels(got), c.injured) << c.flags;
        EXPECT_EQ(got.injuryList, c.list) << c.flags;
    }
}

TEST(DecodeInjuryFlags, AllTwelveFitTheListCapacity) {
    const std::vector<std::uint8_t> bytes = test::hexBytes("FF FF FF");
    SaveStateReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(decodeInjuryFlags(reader, 0).injuryList.size(), 47u);
    EXPECT_LT(47u, injuryListCapacity);
    EXPECT_EQ(reader.tell(), 3);
}

}  // namespace
}  // namespace quillorn
