// The nearest known name to a mistyped one.
#include "app/cli/suggestion.h"

#include <gtest/gtest.h>

namespace quillorn::cli {
namespace {

TEST(EditDistance, CountsEachKindOfEditOnce) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t distance;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"abc", "", 3},
        {"extract", "extract", 0},
        {"extract", "EXTRACT", 0},      // any case
        {"extact", "extract", 1},       // one letter missing
        {"extracts", "extract", 1},     // one too many
        {"emulater", "emulator", 1},    // one replaced
        {"emualtor", "emulator", 1},    // two neighbours swapped
        {"--no-tema", "--no-team", 1},  // swapped at the end
        {"nestopai", "nestopia", 1},
        {"kitten", "sitting", 3},
        {"ca", "abc", 3},  // a swap is not edited again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(editDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(NearestName, OnlyANameNearEnoughIsOffered) {
    const std::vector<std::string> known = {"--help",    "-h",          "--emulator",  "--offsets",
                                            "--no-team", "--no-player", "--output-dir"};
    struct Case {
        const char* word;
        std::optional<std::string> nearest;
    };
    const Case cases[] = {
        {"--emulater", "--emulator"},
        {"--emulatr", "--emulator"},
        {"--emltr", std::nullopt},  // three edits in eight letters
        {"-emulator", "--emulator"},
        {"--outputdir", "--output-dir"},
        {"--outdir", "--output-dir"},  // three letters left out, dashes uncounted
        {"--out-dir", "--output-dir"},
        {"--noteam", "--no-team"},
        {"--no-teams", "--no-team"},
        {"--no-plyer", "--no-player"},
        {"--hlep", "--help"},
        {"-H", "-h"},  // a two-letter name only in another case
        {"-x", std::nullopt},
        {"--bogus", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestName(c.word, known), c.nearest) << c.word;
}

TEST(NearestName, TheNearestOfSeveralAndTheFirstOfEquals) {
    EXPECT_EQ(nearestName("--no-tea", {"--no-player", "--no-team"}), "--no-team");
    EXPECT_EQ(nearestName("abcd", {"abce", "abcf"}), "abce");
    EXPECT_EQ(nearestName("abcd", {}), std::nullopt);
}

const std::vector<std::string> extractOptions = {
    "--help",        "-h",           "--emulator",  "--offsets", "--partial",
    "--player-file", "--team-file",  "--no-player", "--no-team", "-0",
    "--null",        "--output-dir", "--game",      "--combined"};

TEST(CompletedName, TheOneNameAWordBegins) {
    struct Case {
        const char* word;
        std::optional<std::string> completed;
    };
    const Case cases[] = {
        {"--player", "--player-file"},
        {"--emu", "--emulator"},
        {"--output", "--output-dir"},
        {"--team", "--team-file"},
        {"-e", "--emulator"},  // dashes aside
        {"-emu", "--emulator"},
        {"--EMU", "--emulator"},  // letters in any case
        {"--no-p", "--no-player"},
        {"--g", "--game"},
        {"--he", "--help"},
        {"--h", "--help"},             // "-h" is no longer than the word
        {"--p", std::nullopt},         // --partial and --player-file
        {"--no", std::nullopt},        // --no-player and --no-team
        {"--o", std::nullopt},         // --offsets and --output-dir
        {"--emulator", std::nullopt},  // a whole name begins nothing longer
        {"--emulators", std::nullopt},
        {"--mu", std::nullopt},  // the middle of a name is not its beginning
        {"-", std::nullopt},
        {"--", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completedName(c.word, extractOptions), c.completed) << c.word;
}

TEST(CompletedName, ANameGivenTwiceIsOneName) {
    EXPECT_EQ(completedName("ext", {"extract", "extract"}), "extract");
    EXPECT_EQ(completedName("s", {"season", "extract"}), "season");
    EXPECT_EQ(completedName("e", {"extract", "export"}), std::nullopt);
}

TEST(SuggestedName, TheNameBegunBeforeTheNearest) {
    struct Case {
        const char* word;
        std::optional<std::string> suggested;
    };
    const Case cases[] = {
        {"--player", "--player-file"},  // nearer to --no-player, but begins --player-file
        {"--team", "--team-file"},      // nearer to --no-team
        {"-e", "--emulator"},          {"--emulater", "--emulator"},  // begins nothing: the nearest
        {"--no-tem", "--no-team"},     {"--no", std::nullopt},        // begins two and is near none
        {"--bogus", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suggestedName(c.word, extractOptions), c.suggested) << c.word;
}

}  // namespace
}  // namespace quillorn::cli
