// quillorn-cli end to end, against the golden files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>

#include "support/cli_runner.h"
#include "support/known_formats.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using test::readFile;

// QUILLORN_GOLDEN_DIR comes from the build as a string literal. The two paths below are derived
// from this one, and constants of one source file are initialised from top to bottom, so golden
// has to stay first.
const fs::path golden = QUILLORN_GOLDEN_DIR;
// parent_path() drops the last name: tests/golden gives tests/input/formats/states/today. A slash
// at the end of the macro would break this, since parent_path() would then drop just the empty
// name after it and leave tests/golden.
const fs::path todayStates = golden.parent_path() / "input/formats/states/today";
const fs::path todayExpected = golden.parent_path() / "input/formats/expected/today";

using Result = test::CliResult;

// Runs quillorn-cli in dir with args; fileSizeLimit > 0 caps the files it may write.
Result runCli(const fs::path& dir, const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    return test::runCli(QUILLORN_CLI, dir, args, fileSizeLimit);
}

// Runs quillorn-cli through the shell with redirect (such as "<list.txt").
Result runCliRedirected(const fs::path& dir, const std::string& redirect,
                        const std::vector<std::string>& args) {
    // The shell takes the first argument after the command string as $0 and the rest as "$@", so
    // spaces or quotes in args reach the program unchanged. redirect is pasted into the command
    // itself and must be shell syntax. exec puts the program in the shell's place, so the status
    // the test gets is the program's own.
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" " + redirect, QUILLORN_CLI};
    shell.insert(shell.end(), args.begin(), args.end());
    return test::runCli("/bin/sh", dir, shell);
}

using test::goldenFile;

// A file's CR LF lines with column 2, the game number, set to number.
std::string withGameNumber(const std::string& file, int number) {
    // Every line needs at least two commas. Without a second one, second is npos and
    // line.substr(second) throws std::out_of_range. For the same reason the file must not end in
    // CR LF: that would leave an empty last line to rewrite.
    std::string out;
    std::size_t start = 0;
    while (start <= file.size()) {
        std::size_t end = file.find("\r\n", start);
        // The last line has no CR LF after it, so it runs to the end of the file.
        if (end == std::string::npos) end = file.size();
        const std::string line = file.substr(start, end - start);
        // With number 12, "BUFQB1,7,0" has its commas at 6 and 8. The text up to and including the
        // first is kept, "12" is put in, and the text from the second comma on follows:
        // "BUFQB1,12,0".
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        // The line end goes before each line but the first, so the result ends without one, just
        // as the input does.
        if (!out.empty() || start > 0) out += "\r\n";
        out += line.substr(0, first + 1) + std::to_string(number) + line.substr(second);
        // Steps over the CR LF. After the last line this gives file.size() + 2, which ends the
        // loop.
        start = end + 2;
    }
    return out;
}

// GoogleTest builds a new fixture for every test, so each test starts in an empty folder of its
// own. Within one test the runs share that folder, and files of an earlier run are still there for
// a later one.
class CliTest : public ::testing::Test {
  protected:
    // A copy of a golden save state under another name in the test folder.
    std::string copyState(const std::string& name, const std::string& file, const std::string& as) {
        // Returns the bare name because the runs use dir as their working folder, so the name can
        // go straight into the arguments. The name matters to the tests: the game number is taken
        // from it.
        fs::copy_file(golden / name / file, dir / as, fs::copy_options::overwrite_existing);
        return as;
    }
    test::TempDir dir;
};

// Relative output paths are resolved in the working folder, while the save state is read where it
// lies in the golden folder. Standard output lists the files written, the player file before the
// team file.
TEST_F(CliTest, ExplicitOutputPaths) {
    const Result r =
        runCli(dir.path(), {"extract", "--emulator", "NESTICLE", "--player-file", "p.txt",
                            "--team-file", "t.txt", (golden / "nesticle/week03.sta").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "p.txt\nt.txt\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir / "p.txt"), goldenFile("nesticle", "full", "player.txt"));
    EXPECT_EQ(readFile(dir / "t.txt"), goldenFile("nesticle", "full", "team.txt"));
}

// Neither out nor out/games exists before the run. With --partial the suggested names hold AAA and
// BBB in place of the teams, so the Nestopia file can be read at VirtuaNES's offsets here: for it
// just the listed names are checked, and the contents are compared for game09.st1 alone.
TEST_F(CliTest, SuggestedNamesInAnOutputFolderThatIsCreated) {
    const Result r =
        runCli(dir.path(), {"extract", "--emulator", "virtuanes", "--partial", "--output-dir",
                            "out/games", (golden / "virtuanes-17252/game09.st1").string(),
                            (golden / "nestopia/week12.nst").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "out/games/09_AAA-BBB_player.txt\nout/games/09_AAA-BBB_team.txt\n"
              "out/games/12_AAA-BBB_player.txt\nout/games/12_AAA-BBB_team.txt\n");
    EXPECT_EQ(readFile(dir / "out/games/09_AAA-BBB_player.txt"),
              goldenFile("virtuanes-17252", "partial", "player.txt"));
    EXPECT_EQ(readFile(dir / "out/games/09_AAA-BBB_team.txt"),
              goldenFile("virtuanes-17252", "partial", "team.txt"));
}

// Team names are raw bytes of the save state and may hold characters that a file name can't. The
// suggested file name replaces them, but the rows inside the file keep the name as it was read.
TEST_F(CliTest, NamesFromTheFileAreMadeSafe) {
    std::string bytes(26900, '\0');
    const std::string names = "A/B";
    // Team 1's name starts at 20137 and team 2's 32 bytes later, at 20169. The bytes not set here
    // stay zero, so team 2's name is a dot, a line end and a zero byte.
    std::copy(names.begin(), names.end(), bytes.begin() + 20137);
    bytes[20169] = '.';
    bytes[20170] = '\n';
    test::writeFile(dir / "week04.sta", bytes);
    const Result r = runCli(
        dir.path(), {"extract", "--emulator", "nesticle", "--output-dir", "out", "week04.sta"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The slash of "A/B" becomes an underscore; kept, it would name a folder. Team 2's three bytes
    // give a dot and one underscore, and the second underscore belongs to "_player" or "_team".
    EXPECT_EQ(r.out, "out/04_A_B-.__player.txt\nout/04_A_B-.__team.txt\n");
    // rfind with position 0 can match at the start of the text alone, so a result of 0 means
    // "starts with". Unlike find, it doesn't search the rest of a long file. Many checks below use
    // the same form.
    EXPECT_EQ(readFile(dir / "out/04_A_B-.__team.txt").rfind("A/B,4,", 0), 0u);
}

TEST_F(CliTest, GameNumbersFromTheFullPath) {
    struct Case {
        std::string file, stem;
    };
    // The number is made from the two characters before the ending. A second character that is no
    // digit counts as 0, and a first one that is no digit is dropped: "12" gives 12, "3x" gives
    // 30, "e7" gives 7 and "ve" gives 0.
    const Case cases[] = {{"week12.st0", "12"},
                          {"game3x.st0", "30"},
                          {"game7.st0", "7"},
                          {"save.st0", "0"},
                          {"game12.state", "12"}};
    for (const Case& c : cases) {
        copyState("virtuanes", "game07.st0", c.file);
        const Result r =
            runCli(dir.path(), {"extract", "--emulator", "virtuanes", "--no-team", c.file});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.stem + "_BUF-MIA_player.txt\n") << c.file;
        const std::string player = readFile(dir / (c.stem + "_BUF-MIA_player.txt"));
        // The row holds the number as an integer, so the stem is converted before it is compared
        // with column 2.
        EXPECT_EQ(player.rfind("BUFQB1," + std::to_string(std::stoi(c.stem)) + ",", 0), 0u)
            << c.file;
    }
    // A relative path is made absolute first: a short name takes the folder's characters.
    fs::create_directory(dir / "wk9");
    // The whole name is the ending here, so the two characters come from the path before it:
    // ".../wk9/.st0" gives "9/". The 9 is a digit and the slash counts as 0, which makes 90.
    copyState("virtuanes", "game07.st0", "wk9/.st0");
    const Result r =
        runCli(dir / "wk9", {"extract", "--emulator", "virtuanes", "--no-team", ".st0"});
    EXPECT_EQ(r.out, "90_BUF-MIA_player.txt\n") << r.err;
}

TEST_F(CliTest, RetroArchStatesOfABatchTakeTheGameNumbersBeforeTheirEndings) {
    struct State {
        std::string real, as;
        int game;
    };
    // The whole of ".state.auto" or ".state1" has to count as the ending. If just ".auto" were cut
    // from week12.state.auto, the two characters before it would be "te" and the game number 0
    // instead of 12.
    const State states[] = {{"ra-nestopia-rzip.state.auto", "week12.state.auto", 12},
                            {"nestopia.state", "week13.state", 13},
                            {"fceumm.state", "week14.state1", 14}};
    // No --emulator is given, so the program has to recognise each state by its content. The empty
    // standard error checked below shows that it did: a state without a signature would bring a
    // warning.
    std::vector<std::string> args = {"extract", "--output-dir", "out"};
    for (const State& state : states) {
        fs::copy_file(todayStates / state.real, dir / state.as);
        args.push_back(state.as);
    }
    const Result r = runCli(dir.path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "out/12_KMM-QKI_player.txt\nout/12_KMM-QKI_team.txt\n"
              "out/13_KMM-QKI_player.txt\nout/13_KMM-QKI_team.txt\n"
              "out/14_KMM-QKI_player.txt\nout/14_KMM-QKI_team.txt\n");
    // The expected files were made under other names and so hold another game number.
    // withGameNumber sets column 2 to this copy's number, and the rest has to match byte for byte.
    for (const State& state : states) {
        const std::string stem = "out/" + std::to_string(state.game) + "_KMM-QKI";
        EXPECT_EQ(
            readFile(dir / (stem + "_player.txt")),
            withGameNumber(readFile(todayExpected / (state.real + "_player.txt")), state.game))
            << state.as;
        EXPECT_EQ(readFile(dir / (stem + "_team.txt")),
                  withGameNumber(readFile(todayExpected / (state.real + "_team.txt")), state.game))
            << state.as;
    }
}

TEST_F(CliTest, GameSetsTheNumberOfTheOneSaveState) {
    struct Case {
        std::vector<std::string> options;
        std::string firstFile;  // the first path written
        int game;
    };
    // The text given with --game goes into the file name as typed, but column 2 holds its value:
    // "07" gives 07_BUF-MIA_player.txt with 7 in the rows. The first files all have different
    // names, so a file left by one case can't pass for the output of the next.
    const Case cases[] = {
        {{"--game", "7"}, "7_BUF-MIA_player.txt", 7},
        {{"--game=07"}, "07_BUF-MIA_player.txt", 7},
        {{"--game", "0"}, "0_BUF-MIA_player.txt", 0},
        {{"--game", "99"}, "99_BUF-MIA_player.txt", 99},
        {{"--game", "3", "--player-file", "p.txt"}, "p.txt", 3},  // column 2 all the same
        {{}, "12_BUF-MIA_player.txt", 12},                        // without it: the path's
    };
    // The copy is named week12 although its golden file is for game 7. A run that ignored --game
    // would give 12 and fail in every case but the last.
    copyState("virtuanes", "game07.st0", "week12.st0");
    for (const Case& c : cases) {
        std::vector<std::string> args = {"extract", "--emulator", "virtuanes", "--no-team"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("week12.st0");
        const Result r = runCli(dir.path(), args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.firstFile + "\n");
        EXPECT_EQ(readFile(dir / c.firstFile),
                  withGameNumber(goldenFile("virtuanes", "full", "player.txt"), c.game))
            << c.firstFile;
    }
}

// "--" ends the options. Without it, "-week03.sta" would be taken for an option because of its
// dash. The files are handled in the order given, which is why week 4 is listed before week 3.
TEST_F(CliTest, OptionsAndPathsInAnyOrderAndDashedNamesAfterDoubleDash) {
    copyState("nesticle", "week03.sta", "-week03.sta");
    copyState("nesticle", "week03.sta", "week04.sta");
    const Result r =
        runCli(dir.path(), {"extract", "week04.sta", "--no-team", "--emulator=nesticle",
                            "--output-dir", "out", "--", "-week03.sta"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "out/04_NYG-DAL_player.txt\nout/03_NYG-DAL_player.txt\n");
    // Both copies have the same content, but the golden file holds game number 3, so it can be
    // compared directly with the week 3 output alone.
    EXPECT_EQ(readFile(dir / "out/03_NYG-DAL_player.txt"),
              goldenFile("nesticle", "full", "player.txt"));
}

TEST_F(CliTest, NoPlayerAndNoTeamSkipTheirFiles) {
    const std::string state = copyState("nesticle", "week03.sta", "week03.sta");
    Result r = runCli(dir.path(), {"extract", "--emulator", "nesticle", "--no-player", state});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "03_NYG-DAL_team.txt\n");
    // The two rows are joined by CR LF and the second has no line end. Each row ends in a comma
    // after the opponent's name because the last column, 23, is empty here.
    const std::string team = readFile(dir / "03_NYG-DAL_team.txt");
    EXPECT_EQ(team.rfind("NYG,3,0,0,0,0,", 0), 0u) << team;
    EXPECT_NE(team.find(",DAL,\r\nDAL,3,0,0,0,0,"), std::string::npos) << team;
    EXPECT_TRUE(team.ends_with(",NYG,")) << team;

    r = runCli(dir.path(), {"extract", "--emulator", "nesticle", "--no-team", "--player-file",
                            "only.txt", state});
    EXPECT_EQ(r.out, "only.txt\n");
    EXPECT_EQ(readFile(dir / "only.txt"), goldenFile("nesticle", "full", "player.txt"));
    // This covers both runs: the first was told to write no player file, and the second wrote it
    // to only.txt instead of the suggested name.
    EXPECT_FALSE(fs::exists(dir / "03_NYG-DAL_player.txt"));
}

// A save state that can't be read doesn't stop the batch. The missing one in the middle is
// reported and makes the status 1, but the games before and after it still go into the combined
// files.
TEST_F(CliTest, CombinedFilesHoldEveryGameInOrder) {
    const Result r =
        runCli(dir.path(), {"extract", "--emulator", "nestopia", "--combined", "season",
                            (golden / "nestopia/week12.nst").string(), "missing.nst",
                            (golden / "truncated/week05.nst").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "season_player.txt\nseason_team.txt\n");
    EXPECT_NE(r.err.find("missing.nst: No such file or directory"), std::string::npos) << r.err;
    // One game's file ends without a line end, so a CR LF has to be put between two games. The
    // missing game leaves neither rows nor an empty line.
    EXPECT_EQ(readFile(dir / "season_player.txt"),
              goldenFile("nestopia", "full", "player.txt") + "\r\n" +
                  goldenFile("truncated", "full", "player.txt"));
    EXPECT_EQ(readFile(dir / "season_team.txt"), goldenFile("nestopia", "full", "team.txt") +
                                                     "\r\n" +
                                                     goldenFile("truncated", "full", "team.txt"));
}

// With no game read there is nothing to combine. The season file from before must keep its
// content, and no second file, empty or temporary, may appear beside it.
TEST_F(CliTest, CombinedFilesAreNotWrittenWhenEveryGameFailed) {
    test::writeFile(dir / "season_player.txt", "last season");
    const Result r = runCli(dir.path(), {"extract", "--emulator", "nestopia", "--combined",
                                         "season", "a.nst", "b.nst"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"season_player.txt"});
    EXPECT_EQ(readFile(dir / "season_player.txt"), "last season");
}

TEST_F(CliTest, OffsetsOfTheUsersOwnHaveNoSizeOverride) {
    // The four values are T,P,S,E, and decimal and hexadecimal may be mixed. 0xC0F is 3087 and
    // 0x3cd is 973, the places of Nestopia's names and scores in nestopiaAt below, so the output
    // has to equal the golden files made with --emulator nestopia.
    Result r = runCli(dir.path(),
                      {"extract", "--offsets", "0xC0F,5781,0x3cd,6429", "--player-file", "p.txt",
                       "--team-file", "t.txt", (golden / "nestopia/week12.nst").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "p.txt"), goldenFile("nestopia", "full", "player.txt"));
    EXPECT_EQ(readFile(dir / "t.txt"), goldenFile("nestopia", "full", "team.txt"));

    // The VirtuaNES offsets on a 17252-byte file stay where they are.
    r = runCli(dir.path(),
               {"extract", "--offsets", "0,0xE1A,1077,4258", "--partial", "--player-file", "p.txt",
                "--no-team", (golden / "virtuanes-17252/game09.st1").string()});
    EXPECT_EQ(readFile(dir / "p.txt"), goldenFile("virtuanes-17252", "partial", "player.txt"));
    // P and E are both 84 lower than in the call before: 0xE1A is 3610, and 3610 - 3526 = 4258 -
    // 4174 = 84. Offsets that don't fit the file are no error, so the status stays 0 and the
    // difference shows in the rows.
    r = runCli(dir.path(), {"extract", "--offsets", "0,3526,1077,4174", "--player-file", "p.txt",
                            "--no-team", (golden / "virtuanes-17252/game09.st1").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir / "p.txt"), goldenFile("virtuanes-17252", "partial", "player.txt"));
}

TEST_F(CliTest, UsageErrors) {
    // None of the files named here exists. Status 2 therefore also shows that the arguments were
    // refused before a file was opened, since a missing save state gives status 1. In the case
    // that ends in "--game a.sta", a.sta is taken as the option's value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"extract"},
        {"extract", "--emulator", "fceu", "x.sta"},
        {"extract", "--emulator", "nesticle", "--offsets", "1,2,3,4", "x.sta"},
        {"extract", "--offsets", "1,2,3", "x.sta"},
        {"extract", "--offsets", "1,2,3,-4", "x.sta"},
        {"extract", "--offsets", "1,2,3,0x", "x.sta"},
        {"extract", "--emulator", "nesticle", "--player-file", "p", "a.sta", "b.sta"},
        {"extract", "--emulator", "nesticle", "--no-player", "--player-file", "p", "a.sta"},
        {"extract", "--emulator", "nesticle", "--combined", "s", "--team-file", "t", "a.sta"},
        {"extract", "--emulator", "nesticle", "--bogus", "a.sta"},
        {"convert", "a.sta"},
        {"extract", "--emulator", "nesticle", "--game", "1", "a.sta", "b.sta"},
        {"extract", "--emulator", "nesticle", "--game", "100", "a.sta"},
        {"extract", "--emulator", "nesticle", "--game", "-1", "a.sta"},
        {"extract", "--emulator", "nesticle", "--game", "a.sta"},
        {"--emulator", "nesticle", "a.sta"},
    };
    for (const auto& args : cases) {
        const Result r = runCli(dir.path(), args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
        EXPECT_EQ(r.out, "") << joined;
    }
    // Checked once after all the cases: none of the refused calls may have left a file or a folder
    // behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// ---- No --emulator: a save state of no signature -----------------------------

// With no --emulator (auto), a save state of no signature is read at the one
// emulator's fixed offsets where its game makes sense, and says which.
struct AutoCase {
    // Becomes the last part of the test's name, where GoogleTest accepts just letters, digits and
    // underscores. Two cases with the same name would be refused as well.
    const char* name;
    const char* golden;  // its folder in tests/golden
    const char* file;
    bool partial;
    const char* emulator;  // the one the warning names
};

// GoogleTest finds this function by its name and parameter type, so it must stay in the namespace
// of AutoCase. Without it, a failure would show the bytes of the struct instead of the case's
// name.
void PrintTo(const AutoCase& c, std::ostream* os) {
    *os << c.name;
}

// Each state is run in full and with --partial. The partial output holds no team names of the
// game, yet the emulator still has to be found and named in the warning.
const AutoCase autoCases[] = {
    {"nesticle", "nesticle", "week03.sta", false, "Nesticle"},
    {"nesticle_partial", "nesticle", "week03.sta", true, "Nesticle"},
    {"nestopia", "nestopia", "week12.nst", false, "Nestopia"},
    {"nestopia_partial", "nestopia", "week12.nst", true, "Nestopia"},
    {"virtuanes", "virtuanes", "game07.st0", false, "VirtuaNES"},
    {"virtuanes_partial", "virtuanes", "game07.st0", true, "VirtuaNES"},
    {"virtuanes_17252_bytes", "virtuanes-17252", "game09.st1", false, "VirtuaNES"},
    {"virtuanes_17252_bytes_partial", "virtuanes-17252", "game09.st1", true, "VirtuaNES"},
};

class CliAutoTest : public ::testing::TestWithParam<AutoCase> {
  protected:
    test::TempDir dir;
};

TEST_P(CliAutoTest, ReadsTheStateAtTheOneEmulatorsOffsetsWhereItsGameMakesSense) {
    const AutoCase& c = GetParam();
    // The state is copied so that the program gets a bare file name, the form in which the
    // expected warning names it.
    fs::copy_file(golden / c.golden / c.file, dir / c.file);
    std::vector<std::string> args = {"extract", "--player-file", "p.txt", "--team-file", "t.txt"};
    if (c.partial) args.push_back("--partial");
    args.push_back(c.file);
    const Result r = runCli(dir.path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "p.txt\nt.txt\n");
    // Reading at guessed offsets is a success with a warning: the status stays 0 and both files
    // are written. The comparison is exact, so a change to the message has to be made here as
    // well.
    EXPECT_EQ(r.err, "quillorn-cli: warning: " + std::string(c.file) +
                         ": it has no save-state signature and was read at " + c.emulator +
                         "'s fixed offsets, the only ones where its game makes sense (is it the "
                         "right emulator?)\n");
    const char* kind = c.partial ? "partial" : "full";
    EXPECT_EQ(readFile(dir / "p.txt"), goldenFile(c.golden, kind, "player.txt"));
    EXPECT_EQ(readFile(dir / "t.txt"), goldenFile(c.golden, kind, "team.txt"));
}

INSTANTIATE_TEST_SUITE_P(Golden, CliAutoTest, ::testing::ValuesIn(autoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the emulators keep a game in a file of no signature: the names and
// the ten score bytes (team 1's four periods and total, then team 2's).
struct Layout {
    // Offset of team 1's three characters; team 2's follow 32 bytes after it. For Nesticle that is
    // 20137 and 20169.
    std::size_t names;
    // Offset of the first of the ten bytes. Five belong to each team, so the totals are at score +
    // 4 and score + 9: 9113 and 9118 for Nesticle.
    std::size_t score;
};
constexpr Layout nesticleAt{20137, 9109};
constexpr Layout nestopiaAt{3087, 973};
constexpr Layout virtuanesAt{19382, 1077};

struct Planted {
    Layout at;
    const char* team1;
    const char* team2;
    std::array<std::uint8_t, 10> score;
};

// 24 bytes past the last of Nesticle's names: every layout's regions are held.
constexpr std::size_t plantedSize = 20200;
// 0x07 + 0x14 + 0x00 + 0x03 = 0x24, and 0x10 + 0x00 + 0x07 + 0x00 = 0x17.
constexpr std::array<std::uint8_t, 10> addingUp = {0x07, 0x14, 0x00, 0x03, 0x24,
                                                   0x10, 0x00, 0x07, 0x00, 0x17};
// Binary-coded decimal, but periods that do not add up to the totals.
constexpr std::array<std::uint8_t, 10> notAddingUp = {0x07, 0x00, 0x00, 0x00, 0x21,
                                                      0x00, 0x00, 0x00, 0x00, 0x14};
// The digit F in 0x1F is above 9, so the byte is no decimal number. It is the fifth of the ten,
// and the expected message counts from 1: "score byte 5, 1F".
constexpr std::array<std::uint8_t, 10> notBcd = {0x07, 0x00, 0x00, 0x00, 0x1F,
                                                 0x00, 0x00, 0x00, 0x00, 0x00};

// Builds a file of zeros with a game at each given layout. The regions of the three layouts don't
// overlap, so several games can be planted in one file in any order. What isn't planted stays
// zero, which gives statistics of zero and, at the other layouts, empty team names.
std::string plantedFile(std::initializer_list<Planted> games) {
    std::string bytes(plantedSize, '\0');
    for (const Planted& game : games) {
        // replace swaps three bytes for the whole of the string given, so a name must have exactly
        // three characters, as in "SF " with its space. A shorter or longer one would shift all
        // the bytes after it and move the scores or another game away from their offsets.
        bytes.replace(game.at.names, 3, game.team1);
        bytes.replace(game.at.names + 32, 3, game.team2);
        for (std::size_t i = 0; i < game.score.size(); ++i)
            bytes[game.at.score + i] = static_cast<char>(game.score[i]);
    }
    return bytes;
}

// The cases below build their messages from this string when the program starts, and
// initialisation runs from top to bottom. It must stay above unsignedCases, or they would use it
// before it is built.
const std::string noSignature = test::noSignatureReason();

struct UnsignedCase {
    const char* name;
    // A std::string with its own length, because the content is full of zero bytes that would end
    // a C string.
    std::string bytes;
    // 0 when one emulator's offsets win and the file is read, 1 when it is refused. The test also
    // uses it to choose which outputs to check.
    int status;
    std::string err;  // after "quillorn-cli: " or "quillorn-cli: warning: " and the file's name
};

void PrintTo(const UnsignedCase& c, std::ostream* os) {
    *os << c.name;
}

// A layout counts as holding a game if both names are printable and different and the scores are
// binary-coded decimal. When several do, the period scores decide, but just if they add up at
// exactly one of them. In the first case Nesticle's 7 + 14 + 0 + 3 makes 24, while Nestopia's 7 +
// 0 + 0 + 0 does not make 21, so Nesticle is taken. The messages name the emulators in a fixed
// order: Nesticle, Nestopia, VirtuaNES.
const UnsignedCase unsignedCases[] = {
    {"told_apart_by_the_period_scores",
     plantedFile({{nesticleAt, "NYG", "DAL", addingUp}, {nestopiaAt, "SF ", "CHI", notAddingUp}}),
     0,
     "warning: week04.sav: it has no save-state signature and was read at Nesticle's fixed "
     "offsets, the only ones where its game makes sense with period scores that add up to its "
     "totals (is it the right emulator?)"},
    {"a_game_at_two_emulators_offsets_whose_scores_add_up",
     plantedFile({{nesticleAt, "NYG", "DAL", addingUp}, {virtuanesAt, "SF ", "CHI", addingUp}}), 1,
     "week04.sav: " + noSignature +
         ", and its bytes make a game at more than one emulator's fixed offsets (Nesticle's and "
         "VirtuaNES's), whose period scores add up at more than one; choose the emulator with "
         "--emulator NAME"},
    {"a_game_at_every_emulators_offsets_whose_scores_do_not_add_up",
     plantedFile({{nesticleAt, "NYG", "DAL", notAddingUp},
                  {nestopiaAt, "SF ", "CHI", notAddingUp},
                  {virtuanesAt, "BUF", "MIA", notAddingUp}}),
     1,
     "week04.sav: " + noSignature +
         ", and its bytes make a game at more than one emulator's fixed offsets (Nesticle's, "
         "Nestopia's and VirtuaNES's), whose period scores add up at none; choose the emulator "
         "with --emulator NAME"},
    {"no_game_anywhere",
     plantedFile({{nesticleAt, "NYG", "NYG", addingUp},
                  {nestopiaAt, "SF\n", "CHI", addingUp},
                  {virtuanesAt, "BUF", "MIA", notBcd}}),
     1,
     "week04.sav: " + noSignature +
         ", and its bytes make no game at any emulator's fixed offsets (Nesticle's: both teams "
         "have the same name; Nestopia's: team 1's name is not printable text; VirtuaNES's: "
         "score byte 5, 1F, is not binary-coded decimal); choose the emulator with --emulator "
         "NAME"},
    {"a_text_file", "hello world", 1,
     "week04.sav: " + noSignature +
         ", and its bytes make no game at any emulator's fixed offsets (Nesticle's: the file "
         "ends before the end of the team names; Nestopia's: the file ends before the end of the "
         "team names; VirtuaNES's: the file ends before the end of the team names); choose the "
         "emulator with --emulator NAME"},
    {"only_zeros", std::string(plantedSize, '\0'), 1,
     "week04.sav: " + noSignature +
         ", and its bytes make no game at any emulator's fixed offsets (Nesticle's: team 1's "
         "name is empty; Nestopia's: team 1's name is empty; VirtuaNES's: team 1's name is "
         "empty); choose the emulator with --emulator NAME"},
};

class CliUnsignedTest : public ::testing::TestWithParam<UnsignedCase> {
  protected:
    test::TempDir dir;
};

TEST_P(CliUnsignedTest, IsReadWhereOneGameMakesSenseAndElseRefusedNamingTheEmulators) {
    const UnsignedCase& c = GetParam();
    // The name supplies the 4 in the output names and rows and tells nothing about the emulator,
    // since .sav is the ending of none of the golden states.
    test::writeFile(dir / "week04.sav", c.bytes);
    const Result r = runCli(dir.path(), {"extract", "--output-dir", "out", "week04.sav"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "quillorn-cli: " + c.err + "\n");
    // The expected names and row are written out for NYG against DAL with the scores of addingUp.
    // A new case with status 0 has to use the same game, or these checks must move into
    // UnsignedCase.
    if (c.status == 0) {
        EXPECT_EQ(r.out, "out/04_NYG-DAL_player.txt\nout/04_NYG-DAL_team.txt\n");
        // The score bytes are decimal digits in hexadecimal form, so 0x14 is written as 14 and
        // 0x24 as 24. After six zeros come the periods 7, 14, 0, 3 and 10, 0, 7, 0 and the totals
        // 24 and 17. Since 24 is more than 17, the flags that follow are 1, 0, 0: a win for team
        // 1.
        EXPECT_EQ(readFile(dir / "out/04_NYG-DAL_team.txt")
                      .rfind("NYG,4,0,0,0,0,0,0,7,14,0,3,10,0,7,0,24,17,1,0,0,DAL,", 0),
                  0u);
    } else {
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir / "out" / "04_NYG-DAL_team.txt"));
    }
    // The emulator named reads the file at its own offsets, as it always has.
    const Result forced = runCli(dir.path(), {"extract", "--emulator", "nesticle", "--team-file",
                                              "-", "--no-player", "week04.sav"});
    EXPECT_EQ(forced.status, 0) << forced.err;
}

INSTANTIATE_TEST_SUITE_P(Files, CliUnsignedTest, ::testing::ValuesIn(unsignedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The written paths go out many to a write, but each message still comes
// after the paths of the files written before it and before the next ones:
// standard output and error in one file show the run in its order.
TEST_F(CliTest, AMessageComesBetweenThePathsWrittenBeforeAndAfterIt) {
    copyState("nesticle", "week03.sta", "week03.sta");
    copyState("nesticle", "week03.sta", "week04.sta");
    // "2>&1" sends both streams to the same place, so r.out holds paths and messages in the order
    // they were written. Caught separately, the two would not show their order. If paths were
    // still held back when the message went out, it would come first and the comparison would
    // fail.
    const Result r = runCliRedirected(dir.path(), "2>&1",
                                      {"extract", "--emulator", "nesticle", "--partial",
                                       "week03.sta", "missing.sta", "week04.sta"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "03_AAA-BBB_player.txt\n03_AAA-BBB_team.txt\n"
              "quillorn-cli: missing.sta: No such file or directory\n"
              "04_AAA-BBB_player.txt\n04_AAA-BBB_team.txt\n");
}

TEST_F(CliTest, ANamedFormatStillRefusesAStateOfNoSignature) {
    // A format named, not auto: Nesticle's state has none of its signature.
    const std::string state = copyState("nesticle", "week03.sta", "week03.sta");
    // fceux stands for a format with a signature, so the file is checked against it and there is
    // no falling back to fixed offsets. The arguments themselves are valid, which is why the
    // status is 1 and not 2.
    const Result r = runCli(dir.path(), {"extract", "--emulator", "fceux", state});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "quillorn-cli: week03.sta: not an FCEUX save state: it does not begin with "
              "\"FCSX\"\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"week03.sta"});
}

TEST_F(CliTest, HelpAndVersion) {
    Result r = runCli(dir.path(), {"--version"});
    EXPECT_EQ(r.status, 0);
    // The version is compared as text, so this line has to change together with the program's
    // version number.
    EXPECT_EQ(r.out, "quillorn-cli 1.1.0\n");
    r = runCli(dir.path(), {"extract", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--output-dir"), std::string::npos) << r.out;
    // How a save state's game number is found.
    for (const char* told : {"week12.st0 is game 12", "week12.state.auto is game 12", "--game N"})
        EXPECT_NE(r.out.find(told), std::string::npos) << told << "\n" << r.out;
}

TEST_F(CliTest, HelpNamesEachValueByWhatItIs) {
    const Result r = runCli(dir.path(), {"extract", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* named : {"SAVESTATE FILE", "--emulator NAME", "--offsets T,P,S,E",
                              "--player-file FILE", "--team-file FILE", "--output-dir DIR",
                              "--combined STEM", "--game N", "--files-from LIST"})
        EXPECT_NE(r.out.find(named), std::string::npos) << named << "\n" << r.out;
    // TEXT is the name CLI11 shows for a string option's value when none is set. Finding it in the
    // help would mean that an option was added without a name for its value.
    EXPECT_EQ(r.out.find("TEXT"), std::string::npos) << r.out;
}

// A call without arguments is a usage error: the help goes to standard error with status 2, and
// standard output stays empty for whatever reads it.
TEST_F(CliTest, NothingAtAllShowsWhatThereIsToDo) {
    const Result r = runCli(dir.path(), {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: quillorn-cli"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("extract"), std::string::npos) << r.err;
}

// Covers three ways to miss: two letters swapped, just the beginning of a name, and a name too far
// from the known ones for a suggestion. The checks stop at the opening bracket, so the list of
// names after it can change without breaking them.
TEST_F(CliTest, AnUnknownEmulatorGetsTheNearestName) {
    Result r = runCli(dir.path(), {"extract", "--emulator", "nestopai", "a.sta"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err.rfind(
            "quillorn-cli: --emulator: unknown emulator 'nestopai'; did you mean nestopia? (", 0),
        0u)
        << r.err;
    r = runCli(dir.path(), {"extract", "--emulator", "virtua", "a.sta"});
    EXPECT_EQ(
        r.err.rfind(
            "quillorn-cli: --emulator: unknown emulator 'virtua'; did you mean virtuanes? (", 0),
        0u)
        << r.err;
    r = runCli(dir.path(), {"extract", "--emulator", "zsnes", "a.sta"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("quillorn-cli: --emulator: unknown emulator 'zsnes' (", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("nestopia"), std::string::npos) << r.err;
}

TEST_F(CliTest, UsageErrorsSayWhatWasMeant) {
    struct Case {
        std::vector<std::string> args;
        // The message without the "quillorn-cli: " before it and the help line after it, both of
        // which the loop adds.
        std::string firstLine;
    };
    // An option that begins like exactly one known option gets that one, so --output leads to
    // --output-dir. --no begins both --no-player and --no-team and gets no suggestion. Commands in
    // a suggestion are quoted for the shell: it's becomes 'it'\''s'. --game takes at most two
    // digits, so 007 is refused although 07 is accepted.
    const Case cases[] = {
        {{"extact", "a.sta"}, "Unknown command extact; did you mean extract?"},
        {{"EXTRACT", "a.sta"}, "Unknown command EXTRACT; did you mean extract?"},
        {{"convert", "a.sta"}, "Unknown command convert; the commands are extract and season"},
        {{"--verison"}, "Unknown option --verison; did you mean --version?"},
        {{"extract", "--emulater", "nesticle", "a.sta"},
         "Unknown option --emulater; did you mean --emulator?"},
        {{"extract", "--emualtor=nesticle", "a.sta"},
         "Unknown option --emualtor; did you mean --emulator?"},
        {{"extract", "-emulator", "nesticle", "a.sta"},
         "Unknown option -emulator; did you mean --emulator?"},
        {{"extract", "--emulator", "nesticle", "--ouput-dir", "out", "a.sta"},
         "Unknown option --ouput-dir; did you mean --output-dir?"},
        {{"extract", "--emulator", "nesticle", "--no-tem", "a.sta"},
         "Unknown option --no-tem; did you mean --no-team?"},
        {{"extract", "--emulator", "nesticle", "--bogus", "a.sta"}, "Unknown option --bogus"},
        {{"extract", "--outdir", "out", "a.sta"},
         "Unknown option --outdir; did you mean --output-dir?"},
        {{"season", "--outdir", "out", "a.csv"},
         "Unknown option --outdir; did you mean --output-dir?"},
        {{"season", "--file-from", "list", "a.csv"},
         "Unknown option --file-from; did you mean --files-from?"},
        // What CLI11 finds wrong, with the program's prefix too.
        {{"extract", "--emulator"}, "--emulator: 1 required NAME missing"},
        {{"season", "--emulator", "nestopia"}, "FILE is required"},
        {{"extract", "--emulator", "nesticle", "--offsets", "1,2,3,4", "a.sta"},
         "--emulator and --offsets: only one of them can be given"},
        {{"extract", "--offsets", "1,2,3,4", "--emulator", "nesticle", "a.sta"},
         "--emulator and --offsets: only one of them can be given"},
        {{"extract", "--emulator", "nesticle", "--no-team", "--team-file", "t", "a.sta"},
         "--team-file and --no-team: only one of them can be given"},
        // The beginning of one option is that option, before the nearest.
        {{"extract", "--player", "p", "a.sta"},
         "Unknown option --player; did you mean --player-file?"},
        {{"extract", "--emu", "nesticle", "a.sta"},
         "Unknown option --emu; did you mean --emulator?"},
        {{"extract", "--output=out", "a.sta"},
         "Unknown option --output; did you mean --output-dir?"},
        {{"extract", "--team", "t", "a.sta"}, "Unknown option --team; did you mean --team-file?"},
        {{"extract", "-e", "nesticle", "a.sta"}, "Unknown option -e; did you mean --emulator?"},
        {{"extract", "--no", "a.sta"}, "Unknown option --no"},
        {{"--ver"}, "Unknown option --ver; did you mean --version?"},
        {{"ext", "a.sta"}, "Unknown command ext; did you mean extract?"},
        // An option of the command before it.
        {{"--emulator", "nestopia", "a.sta"},
         "Option --emulator before the command; options go after the command: "
         "quillorn-cli extract --emulator nestopia ..."},
        {{"--emulator", "nestopia", "extract", "a.sta"},
         "Option --emulator before the command; options go after the command: "
         "quillorn-cli extract --emulator nestopia ..."},
        {{"--partial", "extract"},
         "Option --partial before the command; options go after the command: "
         "quillorn-cli extract --partial"},
        {{"--output-dir=my stats", "extract", "a.sta"},
         "Option --output-dir before the command; options go after the command: "
         "quillorn-cli extract --output-dir='my stats' ..."},
        {{"-e", "nestopia", "a.sta"},
         "Unknown option -e; did you mean --emulator? Options go after the command: "
         "quillorn-cli extract --emulator nestopia ..."},
        {{"--ouput-dir", "it's", "a.sta"},
         "Unknown option --ouput-dir; did you mean --output-dir? Options go after the command: "
         "quillorn-cli extract --output-dir 'it'\\''s' ..."},
        // --game: one save state, 0 to 99.
        {{"extract", "--emulator", "nesticle", "--game", "1", "a.sta", "b.sta"},
         "--game sets the game number of a single save state"},
        {{"extract", "--emulator", "nesticle", "--game", "100", "a.sta"},
         "--game: a game number from 0 to 99 expected, got '100'"},
        {{"extract", "--game", "-1", "a.sta"},
         "--game: a game number from 0 to 99 expected, got '-1'"},
        {{"extract", "--game", "007", "a.sta"},
         "--game: a game number from 0 to 99 expected, got '007'"},
    };
    for (const Case& c : cases) {
        const Result r = runCli(dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.firstLine;
        EXPECT_EQ(r.out, "");
        // The whole of standard error is compared, so a second message or a missing help line
        // fails the case too.
        EXPECT_EQ(r.err,
                  "quillorn-cli: " + c.firstLine + "\nRun with --help for more information.\n");
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// --files-from: the paths of a list, after those given, one a line or NUL-ended.
TEST_F(CliTest, FilesFromAddsTheListedPathsAfterThoseGiven) {
    // The third name has a line end inside it. Read line by line it falls apart into "line" and
    // "end05.sta", neither of which exists; with --null it stays one path.
    for (const char* name : {"week03.sta", "week04.sta", "line\nend05.sta"})
        copyState("nesticle", "week03.sta", name);
    // Ends the messages of usage errors, status 2. Messages about files and streams, status 1,
    // don't have it.
    const std::string again = "\nRun with --help for more information.\n";
    struct Case {
        std::string name;
        // Lists with NUL bytes are built with an explicit length, since a plain literal would stop
        // at the first NUL. For example, week04.sta and its NUL are 11 bytes and the name with the
        // line end and its NUL are 15, which makes 26.
        std::string list;  // list.txt
        // Shell text for runCliRedirected: "<list.txt" feeds the list to standard input, "<&-"
        // closes it, and an empty string leaves it alone.
        std::string redirect;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const std::vector<std::string> extract{"extract", "--emulator", "nesticle", "--no-team"};
    // Returns a copy of extract with more added, so the cases don't change each other's arguments.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = extract;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Paths on the command line come before those of the list, even when they stand after
    // --files-from: in AFile week 3 is written before week 4. The empty line in that list is
    // skipped. With --null the paths on standard output end in NUL as well: two times 21
    // characters and a NUL make the 44 bytes. GameOfTwo shows that listed files count towards the
    // single save state that --game allows.
    const Case cases[] = {
        {"AFile", "week04.sta\n\nline\nend05.sta\n", "",
         with({"--files-from", "list.txt", "week03.sta"}), 1,
         "03_NYG-DAL_player.txt\n04_NYG-DAL_player.txt\n",
         "quillorn-cli: line: No such file or directory\n"
         "quillorn-cli: end05.sta: No such file or directory\n"},
        {"StandardInput", "week04.sta\nweek03.sta", "<list.txt", with({"--files-from", "-"}), 0,
         "04_NYG-DAL_player.txt\n03_NYG-DAL_player.txt\n", ""},
        {"NulSeparatedWithALineEndInAName", std::string("week04.sta\0line\nend05.sta\0", 26), "",
         with({"--null", "--files-from=list.txt"}), 0,
         std::string("04_NYG-DAL_player.txt\0"
                     "05_NYG-DAL_player.txt\0",
                     44),
         ""},
        {"Season",
         "week03.sta\nweek04.sta\n",
         "<list.txt",
         {"season", "--emulator", "nesticle", "--files-from", "-"},
         0,
         "standings.csv\nplayers.csv\ngames.csv\nseason.html\n",
         ""},
        // A NUL-separated list without --null: refused, nothing read, rather
        // than its first path taken with the rest of the list as its game number.
        {"NulSeparatedWithoutNull", std::string("week04.sta\0week03.sta\0", 22), "",
         with({"--files-from", "list.txt"}), 2, "",
         "quillorn-cli: --files-from list.txt: line 1 holds a NUL byte: a list of paths ended "
         "by NUL bytes (as find -print0 writes) is read with --null" +
             again},
        {"NulByteOnALaterLine", std::string("week04.sta\nweek03.sta\0", 22), "<list.txt",
         with({"--files-from", "-"}), 2, "",
         "quillorn-cli: --files-from -: line 2 holds a NUL byte: a list of paths ended by NUL "
         "bytes (as find -print0 writes) is read with --null" +
             again},
        // A list written on Windows: the CR of each CR LF is no part of a path.
        {"CrLfLineEnds", "week04.sta\r\nweek03.sta\r\n", "", with({"--files-from", "list.txt"}), 0,
         "04_NYG-DAL_player.txt\n03_NYG-DAL_player.txt\n", ""},
        {"SeasonOfCrLfLineEnds",
         "week03.sta\r\nweek04.sta",
         "<list.txt",
         {"season", "--emulator", "nesticle", "--files-from", "-"},
         0,
         "standings.csv\nplayers.csv\ngames.csv\nseason.html\n",
         ""},
        {"ClosedStandardInput", "week04.sta\n", "<&-", with({"--files-from", "-"}), 1, "",
         "quillorn-cli: --files-from -: standard input is closed\n"},
        {"SeasonOfAClosedStandardInput",
         "week04.sta\n",
         "<&-",
         {"season", "--files-from", "-"},
         1,
         "",
         "quillorn-cli: --files-from -: standard input is closed\n"},
        {"ListMissing", "", "", with({"--files-from", "missing.txt", "week03.sta"}), 1, "",
         "quillorn-cli: --files-from missing.txt: No such file or directory\n"},
        {"ListEmpty", "", "", with({"--files-from", "list.txt"}), 2, "",
         "quillorn-cli: SAVESTATE is required" + again},
        {"GameOfTwo", "week04.sta\n", "",
         with({"--game", "7", "--files-from", "list.txt", "week03.sta"}), 2, "",
         "quillorn-cli: --game sets the game number of a single save state" + again},
    };
    // Without --null a line end splits a name in two.
    for (const Case& c : cases) {
        // Rewritten for every case, so no case sees the list of the one before. Cases that don't
        // use it, such as ListMissing, name another file.
        test::writeFile(dir / "list.txt", c.list);
        const Result r = runCliRedirected(dir.path(), c.redirect, c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
    // Of the cases above, just the one with --null and the line end in a name gets as far as
    // writing this file. The number 5 comes from the "05" before the ending, so the line end
    // earlier in the name does no harm.
    EXPECT_EQ(readFile(dir / "05_NYG-DAL_player.txt"),
              withGameNumber(goldenFile("nesticle", "full", "player.txt"), 5));
}

// Standard output a pipe whose reader is gone (as after "| head -1" has its
// line): no signal ends the run, every file is written, the listing's failure
// is told once, and the status is 1.
TEST_F(CliTest, AClosedListingPipeStopsNoRun) {
    for (const char* name : {"week03.sta", "week04.sta", "week05.sta"})
        copyState("nesticle", "week03.sta", name);
    // The two calls share the folder out and write different names into it, so the files of both
    // can be checked together at the end.
    const std::vector<std::vector<std::string>> calls = {
        {"extract", "--emulator", "nesticle", "--output-dir", "out", "week03.sta", "week04.sta",
         "week05.sta"},
        {"season", "--emulator", "nesticle", "--output-dir", "out", "week03.sta", "week04.sta"},
    };
    for (const std::vector<std::string>& args : calls) {
        // pipe[0] is the reading end and pipe[1] the writing end. The reading end is closed before
        // the program starts, so its first write already fails, and the result doesn't depend on
        // how fast a reader would have gone away.
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        ::close(pipe[0]);
        // The shell inherits the writing end under the same number, because ::pipe doesn't mark
        // its descriptors to be closed on exec. The redirect then makes it the program's standard
        // output.
        const Result r = runCliRedirected(dir.path(), ">&" + std::to_string(pipe[1]), args);
        ::close(pipe[1]);
        // A run ended by SIGPIPE would leave no message and another status. Several paths were to
        // be listed, yet the error may appear just once.
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "quillorn-cli: standard output: Broken pipe\n") << args[0];
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        written.push_back(entry.path().filename().string());
    // A directory iterator gives the entries in no set order, so they are sorted before the
    // comparison.
    std::sort(written.begin(), written.end());
    // Six files from extract, two for each of the three weeks, and four from season. The failed
    // listing must not cost a single one of them.
    EXPECT_EQ(written, (std::vector<std::string>{
                           "03_NYG-DAL_player.txt", "03_NYG-DAL_team.txt", "04_NYG-DAL_player.txt",
                           "04_NYG-DAL_team.txt", "05_NYG-DAL_player.txt", "05_NYG-DAL_team.txt",
                           "games.csv", "players.csv", "season.html", "standings.csv"}));
}

// --output-dir: made as deep as mkdir -p makes it, and in plain words when
// it cannot be a folder.
TEST_F(CliTest, OutputFolders) {
    const std::string state = copyState("nesticle", "week03.sta", "week03.sta");
    test::writeFile(dir / "file", "not a folder");
    std::string deep;  // 1,500 levels, 3,000 bytes: within PATH_MAX
    // One folder is made per level, so this path also shows that depth itself is no obstacle. On
    // Linux, where PATH_MAX is 4,096, its 3,000 bytes leave room for the test folder in front and
    // the file name behind.
    for (int i = 0; i < 1500; ++i) deep += "d/";
    struct Case {
        std::string dir;
        int status;
        std::string err;
    };
    // Messages repeat the path as it was typed, with its slash in "file/". For "file/sub" they
    // also name the part that is in the way. In the last case the path leads through new/.., which
    // a POSIX system resolves just where new is a folder, so new is needed besides new2/x.
    const Case cases[] = {
        {deep, 0, ""},
        {"file", 1, "quillorn-cli: file: is a file, not a folder\n"},
        {"file/", 1, "quillorn-cli: file/: is a file, not a folder\n"},
        {"file/sub", 1,
         "quillorn-cli: file/sub: cannot be made, since file is a file, not a folder\n"},
        {"./new/../new2/./x", 0, ""},
    };
    for (const Case& c : cases) {
        const Result r = runCli(dir.path(), {"extract", "--emulator", "nesticle", "--no-team",
                                             "--output-dir", c.dir, state});
        // Just the first 20 characters are shown on failure, since the deep path would fill the
        // output with 3,000.
        EXPECT_EQ(r.status, c.status) << c.dir.substr(0, 20) << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << c.dir.substr(0, 20);
        if (c.status == 0) {
            EXPECT_EQ(readFile(dir / c.dir / "03_NYG-DAL_player.txt"),
                      goldenFile("nesticle", "full", "player.txt"));
        }
    }
}

}  // namespace
}  // namespace quillorn
