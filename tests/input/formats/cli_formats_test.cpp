// quillorn-cli --emulator auto and fceux on the real save states.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/cli_runner.h"
#include "support/known_formats.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using test::readFile;

// Has the inputs under "states" and the wanted output under "expected". It must stay above the
// refused table, which reads files through it while the program's globals are being initialized,
// in order of declaration.
const fs::path here = QUILLORN_FORMATS_DIR;

// Relative paths in the arguments and the files written both belong to dir, which keeps each test
// inside its own temporary directory.
test::CliResult runCli(const fs::path& dir, const std::vector<std::string>& args) {
    return test::runCli(QUILLORN_CLI, dir, args);
}

// An absent value is an empty string and never null, since the test looks at the first character
// without checking the pointer.
struct StateCase {
    const char* file;
    const char* emulator;  // empty: no --emulator at all
    const char* stem;      // the suggested names' stem
    // The two characters the game number was made from, where they are not
    // both digits (a warning says so); empty otherwise.
    const char* numberFrom = "";
};

// Some files come back under several emulator names and must give the same output each time.
// "AUTO" and "QuickNES" show that the case of a name does not matter. The number in a stem follows
// from the file name: mesen2.mss has "n2" before its ending and gives 2, while
// ra-mesen-rzip.state.auto loses its whole suffix, leaving "ip" and so 0.
const StateCase states[] = {
    {"nestopia_game21.nst", "auto", "21_QLN-FOX"},
    {"fceux-zlib_game14.fc1", "auto", "14_QLN-FOX"},
    {"fceux-raw_game15.fc2", "AUTO", "15_QLN-FOX"},
    {"fceux-zlib_game14.fc1", "fceux", "14_QLN-FOX"},
    // An emulator's name reads its own format, and any other the file has.
    {"nestopia_game21.nst", "nestopia", "21_QLN-FOX"},
    {"fceux-zlib_game14.fc1", "nesticle", "14_QLN-FOX"},
    {"fceux-raw_game15.fc2", "virtuanes", "15_QLN-FOX"},
    // Without --emulator (or --offsets): auto.
    {"nestopia_game21.nst", "", "21_QLN-FOX"},
    {"fceux-zlib_game14.fc1", "", "14_QLN-FOX"},
    // Today's emulators, found by their signature or named, write the files of
    // the planted bytes.
    {"today/nestopia.state", "auto", "0_KMM-QKI", "ia"},
    {"today/fceumm.state", "auto", "0_KMM-QKI", "mm"},
    {"today/quicknes.state", "auto", "0_KMM-QKI", "es"},
    {"today/mesen.state", "auto", "0_KMM-QKI", "en"},
    {"today/mesen2.mss", "auto", "2_KMM-QKI", "n2"},
    {"today/ra-nestopia-raw.state.auto", "auto", "0_KMM-QKI", "aw"},
    {"today/ra-nestopia-rzip.state.auto", "auto", "0_KMM-QKI", "ip"},
    {"today/ra-fceumm-raw.state.auto", "auto", "0_KMM-QKI", "aw"},
    {"today/ra-fceumm-rzip.state.auto", "auto", "0_KMM-QKI", "ip"},
    {"today/ra-quicknes-raw.state.auto", "auto", "0_KMM-QKI", "aw"},
    {"today/ra-quicknes-rzip.state.auto", "auto", "0_KMM-QKI", "ip"},
    {"today/ra-mesen-raw.state.auto", "auto", "0_KMM-QKI", "aw"},
    {"today/ra-mesen-rzip.state.auto", "auto", "0_KMM-QKI", "ip"},
    {"today/ejs-fceumm.state", "auto", "0_KMM-QKI", "mm"},
    {"today/ejs-nestopia.state", "auto", "0_KMM-QKI", "ia"},
    {"today/ra-fceumm-rzip.state.auto", "fceumm", "0_KMM-QKI", "ip"},
    {"today/quicknes.state", "QuickNES", "0_KMM-QKI", "es"},
    {"today/ra-mesen-rzip.state.auto", "mesen", "0_KMM-QKI", "ip"},
    {"today/mesen2.mss", "mesen2", "2_KMM-QKI", "n2"},
};

// Without this GoogleTest would print a failing row as raw bytes, because StateCase has no stream
// operator.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.file << " with --emulator " << (*c.emulator ? c.emulator : "(none)");
}

// Empty, as it only makes each row a test of its own: one state that fails does not stop the
// others.
class CliStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(CliStateTest, WritesTheExpectedFiles) {
    const StateCase& c = GetParam();
    test::TempDir dir;
    std::vector<std::string> args = {"extract", (here / "states" / c.file).string()};
    // The option goes between the command and the path, so that the path stays last and
    // args.back() below still names it.
    if (*c.emulator != '\0') args.insert(args.begin() + 1, {"--emulator", c.emulator});
    const test::CliResult r = runCli(dir.path(), args);
    // Stops here on failure, as missing output files would only add noise to the program's own
    // message.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string stem = c.stem;
    if (*c.numberFrom == '\0') {
        EXPECT_EQ(r.err, "");
    } else {
        // The whole of stderr is compared, so any further warning fails the test. The number is
        // the stem up to its first underscore: "2_KMM-QKI" gives 2.
        EXPECT_EQ(r.err, "quillorn-cli: warning: " + args.back() + ": the game number " +
                             stem.substr(0, stem.find('_')) + " was made from \"" + c.numberFrom +
                             "\", the two characters before the file name's ending, a character "
                             "that is not a digit counting as 0\n");
    }
    EXPECT_EQ(r.out, stem + "_player.txt\n" + stem + "_team.txt\n");
    // The expected files are named by the state's full file name, extension included, and not by
    // the emulator, so every row of one file is held to the same bytes.
    EXPECT_EQ(readFile(dir / (stem + "_player.txt")),
              readFile(here / "expected" / (std::string(c.file) + "_player.txt")));
    EXPECT_EQ(readFile(dir / (stem + "_team.txt")),
              readFile(here / "expected" / (std::string(c.file) + "_team.txt")));
}

// GoogleTest needs unique test names. The file alone would not do, since fceux-zlib_game14.fc1 is
// in several rows, so the emulator is added, with "default" where none is given.
INSTANTIATE_TEST_SUITE_P(States, CliStateTest, ::testing::ValuesIn(states), [](const auto& info) {
    const std::string emulator = *info.param.emulator != '\0' ? info.param.emulator : "default";
    return test::testName(std::string(info.param.file) + "_" + emulator);
});

TEST(CliFormats, PartialKeepsThePlaceholders) {
    test::TempDir dir;
    // The same state gives 21_QLN-FOX without --partial, so AAA and BBB can only come from the
    // option; the game number is still the path's.
    const test::CliResult r = runCli(dir.path(), {"extract", "--emulator", "auto", "--partial",
                                                  (here / "states/nestopia_game21.nst").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "21_AAA-BBB_player.txt\n21_AAA-BBB_team.txt\n");
    EXPECT_TRUE(readFile(dir / "21_AAA-BBB_team.txt").starts_with("AAA,21,"));
}

// The bytes are held here rather than a file name because most rows are cut or made up and exist
// nowhere on disk.
struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* emulator;
    std::string reason;  // the part of stderr after "quillorn-cli: FILE: "
};

// The count must not exceed the file's length, or the unsigned subtraction wraps round and resize
// throws. Cutting 10 bytes from the raw FCEUX state leaves the 79374 that its message names.
std::string cutShort(const char* file, std::size_t by) {
    std::string bytes = readFile(here / "states" / file);
    bytes.resize(bytes.size() - by);
    return bytes;
}

// Prints the name alone, which keeps thousands of binary bytes out of a failure's output.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class CliRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// Every row is saved as week07.st0, so the format has to be told from the bytes and the extension
// gives no hint.
TEST_P(CliRefusedTest, SaysWhyAndWritesNothing) {
    const RefusedCase& c = GetParam();
    test::TempDir dir;
    test::writeFile(dir / "week07.st0", c.bytes);
    const test::CliResult r =
        runCli(dir.path(), {"extract", "--emulator", c.emulator, "week07.st0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("quillorn-cli: week07.st0: ") + c.reason + "\n");
    // The input must be the one file left: a refusal may not leave a partial output behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"week07.st0"});
}

// Under auto a file of no known signature is also tried at the fixed offsets; all bytes being 'A',
// both team names come out equal and that is refused too. The names fceux and mesen2 accept no
// other format, whereas the states table shows nesticle and virtuanes reading an FCEUX file. In
// the cut rows the stated length overruns what is left: the RZIP chunk at byte 20 claims 2069
// bytes of a file of 1000.
const RefusedCase refused[] = {
    {"no_signature", std::string(20137 + 64, 'A'), "auto",
     test::noSignatureReason() +
         ", and its bytes make no game at any emulator's fixed offsets (Nesticle's: both teams "
         "have the same name; Nestopia's: both teams have the same name; VirtuaNES's: both teams "
         "have the same name); choose the emulator with --emulator NAME"},
    {"cut_fceux", cutShort("fceux-raw_game15.fc2", 10), "auto",
     "FCEUX save state: the body of 79368 bytes runs past the end of the file (79374 bytes)"},
    {"cut_nestopia", cutShort("nestopia_game21.nst", 1), "auto",
     "Nestopia save state: the NST chunk is 13273 bytes long, past the end of the file (13280 "
     "bytes)"},
    {"not_fceux", readFile(here / "states/nestopia_game21.nst"), "fceux",
     "not an FCEUX save state: it is a Nestopia save state; --emulator auto (the default) reads "
     "it"},
    {"not_fceux_nor_any_format", std::string(20137, 'A'), "fceux",
     "not an FCEUX save state: it does not begin with \"FCSX\""},
    {"cut_rzip", readFile(here / "states/today/ra-mesen-rzip.state.auto").substr(0, 1000), "auto",
     "RetroArch compressed save state (RZIP): chunk 1 of 1 at byte 20 is 2069 bytes long, past the "
     "end of the file (1000 bytes)"},
    {"cut_rastate", readFile(here / "states/today/ra-quicknes-raw.state.auto").substr(0, 5000),
     "quicknes",
     "RetroArch save state (RASTATE): block \"MEM \" at byte 8 is 12807 bytes long, past the end "
     "of the file (5000 bytes)"},
    {"not_mesen2", readFile(here / "states/today/ra-fceumm-rzip.state.auto"), "mesen2",
     "not a Mesen 2 save state: it is an FCEUmm save state; --emulator auto (the default) "
     "reads it"},
};

// The name is used unchanged as the test's name, so a new row needs a unique one of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, CliRefusedTest, ::testing::ValuesIn(refused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliFormats, HelpListsTheFormats) {
    test::TempDir dir;
    const test::CliResult r = runCli(dir.path(), {"extract", "--help"});
    ASSERT_EQ(r.status, 0) << r.err;
    // This is a substring search, so "mesen" would also be met by "mesen2" in the help text.
    for (const std::string_view name : test::formatEmulatorNames)
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
    EXPECT_NE(r.out.find("auto"), std::string::npos);
}

TEST(CliFormats, OffsetsOfTheUsersOwnAreNeverWalked) {
    // Nestopia 1.52 moved the images: the fixed offsets read other bytes,
    // and no format's walk takes their place.
    test::TempDir dir;
    // Both output names are given because the suggested ones would depend on whatever bytes these
    // offsets hit.
    const test::CliResult r = runCli(
        dir.path(), {"extract", "--offsets", "3087,5781,973,6429", "--player-file", "p.txt",
                     "--team-file", "t.txt", (here / "states/nestopia_game21.nst").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The walk of this state yields the expected file, as the states table checks, so a different
    // result shows that the offsets were used.
    EXPECT_NE(readFile(dir / "t.txt"), readFile(here / "expected/nestopia_game21.nst_team.txt"));
}

// The same cut file is refused under auto, in the cut_nestopia row. Naming nestopia gives the
// program fixed offsets to fall back on, so it succeeds and warns.
TEST(CliFormats, AKnownSignatureThatDoesNotWalkIsReadAtTheFixedOffsetsWithAWarning) {
    test::TempDir dir;
    test::writeFile(dir / "game21.nst", cutShort("nestopia_game21.nst", 1));
    // With --partial the output name does not depend on team names read from a damaged file.
    const test::CliResult r = runCli(dir.path(), {"extract", "--emulator", "nestopia", "--partial",
                                                  "--no-player", "game21.nst"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "21_AAA-BBB_team.txt\n");
    // The reason is word for word the one of the refusal, followed by what was done instead.
    EXPECT_EQ(
        r.err,
        "quillorn-cli: warning: game21.nst: Nestopia save state: the NST chunk is 13273 bytes "
        "long, past the end of the file (13280 bytes); it was read at the fixed offsets "
        "instead (is it the right emulator?)\n");
}

}  // namespace
}  // namespace quillorn
