// The real save states of the pattern cartridge (states/, made by
// make_real_states.sh) and of the planting cartridge (states/today/: RetroArch
// with four cores and its web build with two, the cores alone, and Mesen 2):
// each walked as its format and giving its expected files, from a file and
// from memory, found by its signature and named.
#include <gtest/gtest.h>

#include <filesystem>

#include "input/formats/save_state_formats.h"
#include "input/save_state.h"
#include "support/extract_files.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

using formats::StateFormat;

const std::filesystem::path here = QUILLORN_FORMATS_DIR;

struct RealState {
    const char* folder;  // below states/ and expected/: "" or "today"
    const char* file;
    StateFormat format;
};

const RealState realStates[] = {
    {"", "nestopia_game21.nst", StateFormat::Nestopia},
    {"", "fceux-zlib_game14.fc1", StateFormat::Fceux},
    {"", "fceux-raw_game15.fc2", StateFormat::Fceux},
    {"today", "nestopia.state", StateFormat::Nestopia},
    {"today", "fceumm.state", StateFormat::Fceumm},
    {"today", "quicknes.state", StateFormat::QuickNes},
    {"today", "mesen.state", StateFormat::Mesen},
    {"today", "mesen2.mss", StateFormat::Mesen2},
    {"today", "ra-nestopia-raw.state.auto", StateFormat::Nestopia},
    {"today", "ra-nestopia-rzip.state.auto", StateFormat::Nestopia},
    {"today", "ra-fceumm-raw.state.auto", StateFormat::Fceumm},
    {"today", "ra-fceumm-rzip.state.auto", StateFormat::Fceumm},
    {"today", "ra-quicknes-raw.state.auto", StateFormat::QuickNes},
    {"today", "ra-quicknes-rzip.state.auto", StateFormat::QuickNes},
    {"today", "ra-mesen-raw.state.auto", StateFormat::Mesen},
    {"today", "ra-mesen-rzip.state.auto", StateFormat::Mesen},
    // RetroArch for the web (EmulatorJS); its Nestopia core appends 8 bytes.
    {"today", "ejs-fceumm.state", StateFormat::Fceumm},
    {"today", "ejs-nestopia.state", StateFormat::Nestopia},
};

void PrintTo(const RealState& c, std::ostream* os) {
    *os << (*c.folder != '\0' ? std::string(c.folder) + "/" : "") << c.file;
}

class RealStateTest : public ::testing::TestWithParam<RealState> {};

TEST_P(RealStateTest, GivesTheExpectedFilesFromAFileAndFromMemoryFoundAndNamed) {
    const RealState& s = GetParam();
    const std::filesystem::path path = here / "states" / s.folder / s.file;
    const auto expected = [&s](const char* which) {
        return test::readFile(here / "expected" / s.folder /
                              (std::string(s.file) + "_" + which + ".txt"));
    };
    const std::vector<std::uint8_t> bytes = test::readFileBytes(path);

    const Result<formats::WalkedState> walked = formats::walkSaveState(bytes, std::nullopt);
    ASSERT_TRUE(walked.ok()) << walked.failure().reason;
    EXPECT_EQ(walked->format, s.format);

    const Result<SaveState> state = openSaveState(path.string(), formatChoice(std::nullopt));
    ASSERT_TRUE(state.ok()) << state.failure().reason;
    EXPECT_EQ(state->format, s.format);
    const test::ExtractedFiles files = test::extractFiles(*state, path.string());
    EXPECT_EQ(files.player, expected("player"));
    EXPECT_EQ(files.team, expected("team"));

    // From memory, found by its signature and named (inside RetroArch's
    // containers too), the same files.
    for (const std::optional<StateFormat> format : {std::optional<StateFormat>(), {s.format}}) {
        SCOPED_TRACE(format ? "named" : "by its signature");
        const Result<SaveState> fromMemory = openSaveState(bytes, formatChoice(format));
        ASSERT_TRUE(fromMemory.ok()) << fromMemory.failure().reason;
        EXPECT_EQ(fromMemory->format, s.format);
        const test::ExtractedFiles inMemory = test::extractFiles(*fromMemory, path.string());
        EXPECT_EQ(inMemory.player, files.player);
        EXPECT_EQ(inMemory.team, files.team);
    }
}

INSTANTIATE_TEST_SUITE_P(Emulators, RealStateTest, ::testing::ValuesIn(realStates),
                         [](const auto& info) {
                             return test::testName(std::string(info.param.folder) +
                                                   info.param.file);
                         });

}  // namespace
}  // namespace quillorn
