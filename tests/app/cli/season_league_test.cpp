// quillorn-cli season --league as a user runs it: a league file that is
// refused stops the call before anything is written, --labels wins over the
// league's names, and a team in no division is told and listed apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace quillorn::test {
namespace {

namespace fs = std::filesystem;

// The command goes through the shell unquoted, so a space in a path would split it in two.
// ASSERT_EQ returns from gen alone: after a failure the calling test is marked failed but runs on.
void gen(const std::string& args) {
    const std::string command = std::string(QUILLORN_GEN) + " " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// game01.st0 (NYG-DAL) and game02.st0 (PHI-WAS).
void makeGames(const fs::path& dir) {
    gen("state --emulator nestopia --seed 11 --team1 NYG --team2 DAL " +
        (dir / "game01.st0").string());
    gen("state --emulator nestopia --seed 12 --team1 PHI --team2 WAS " +
        (dir / "game02.st0").string());
}

// The name serves twice, as the test's name and as a switch: for "Missing" the test writes no
// league.toml at all.
struct BadLeague {
    std::string name;
    std::string text;
    std::string reason;
};

void PrintTo(const BadLeague& c, std::ostream* os) {
    *os << c.name;
}

class SeasonBadLeagueTest : public ::testing::TestWithParam<BadLeague> {};

TEST_P(SeasonBadLeagueTest, IsAUsageErrorNamingLineAndColumnAndWritesNothing) {
    TempDir dir;
    makeGames(dir.path());
    if (GetParam().name != "Missing") writeFile(dir / "league.toml", GetParam().text);
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--league", "league.toml",
                                "--output-dir", "book", "game01.st0", "game02.st0"});
    // Status 2 marks a usage error. Both games are good, so the league file alone stops the call,
    // and it must do so before even the output folder is made.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillorn-cli: league.toml: " + GetParam().reason + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "book"));
}

// Columns count from 1 and point at the offending value. In teams = ["DAL"] the opening quote is
// the 10th character, and in playoff_teams = "4" it is the 17th. A missing file has no position,
// so its reason stands alone.
INSTANTIATE_TEST_SUITE_P(
    Files, SeasonBadLeagueTest,
    ::testing::Values(
        BadLeague{"TeamInTwoDivisions",
                  "[[division]]\nname = \"A\"\nteams = [\"NYG\", \"DAL\"]\n[[division]]\n"
                  "name = \"B\"\nteams = [\"DAL\"]\n",
                  "line 6, column 10: DAL is in two divisions (A and B)"},
        BadLeague{"UnknownKey", "nmae = \"Bayou\"\n",
                  "line 1, column 1: \"nmae\" is no key of a league file (known: name, season, "
                  "playoff_teams, teams, conference, division, labels, week, result)"},
        BadLeague{"WrongType", "playoff_teams = \"4\"\n",
                  "line 1, column 17: playoff_teams is to be a whole number"},
        BadLeague{"NoToml", "[[week]\n",
                  "line 1, column 8: Error while parsing table header: expected ']', saw "
                  "'\\n'"},
        BadLeague{"Missing", "", "No such file or directory"}),
    [](const auto& info) { return info.param.name; });

TEST(SeasonLeagueTest, LabelsGivenWinOverTheLeaguesAndTheLeaguesOverTheUsualNames) {
    TempDir dir;
    makeGames(dir.path());
    // Column 7 is labelled here and in labels.txt, column 8 only here, and the other columns in
    // neither, so one header row shows all three sources of a name.
    writeFile(dir / "league.toml", "[labels]\n7 = \"Pass yards\"\n8 = \"Catches\"\n");
    writeFile(dir / "labels.txt", "7,Yards in the air\n");
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--league", "league.toml",
                                "--labels", "labels.txt", "game01.st0", "game02.st0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(readFile(dir / "players.csv")
                    .starts_with("team,slot,games,Pass attempts,Completions,Passing TDs,"
                                 "Interceptions thrown,Yards in the air,Catches,Receiving yards,"));
    // A row of leaders.csv begins with its column number. The line end before it in the search
    // keeps "7," from matching inside "17,".
    const std::string leaders = readFile(dir / "leaders.csv");
    EXPECT_NE(leaders.find("\r\n7,Yards in the air,1,"), std::string::npos) << leaders;
    EXPECT_NE(leaders.find("\r\n8,Catches,1,"), std::string::npos) << leaders;
    EXPECT_EQ(leaders.find("\r\n22,"), std::string::npos) << leaders;  // 22 has no name
}

TEST(SeasonLeagueTest, ATeamInNoDivisionIsToldAndListedApart) {
    TempDir dir;
    makeGames(dir.path());
    writeFile(dir / "league.toml",
              "name = \"Bayou\"\n[[division]]\nname = \"A\"\nteams = [\"NYG\", \"DAL\", "
              "\"PHI\"]\n");
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--league", "league.toml",
                                "--title", "Our book", "game01.st0", "game02.st0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "quillorn-cli: warning: WAS plays but is in no division of the league file; it "
              "is listed apart\n");
    const std::string standings = readFile(dir / "standings.csv");
    // The division's three in rank order first; WAS after them, with no
    // division, rank or seed.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        // The loop needs CRLF after each line, the last one included, since it steps over the two
        // characters without a check. The header, three teams of the division and WAS make the
        // five lines expected below.
        for (std::size_t at = 0; at < standings.size();) {
            const std::size_t end = standings.find("\r\n", at);
            out.push_back(standings.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }();
    ASSERT_EQ(lines.size(), 5U) << standings;
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(lines[static_cast<std::size_t>(i)].find(",,A," + std::to_string(i) + ","),
                  std::string::npos)
            << lines[static_cast<std::size_t>(i)];
    EXPECT_TRUE(lines[4].starts_with("WAS,1,")) << lines[4];
    // Six commas in a row are five empty fields, where the rows above have their division and
    // rank.
    EXPECT_NE(lines[4].find(",,,,,,"), std::string::npos) << lines[4];
    // --title wins over the league's name.
    EXPECT_NE(readFile(dir / "season.html").find("<title>Our book</title>"), std::string::npos);
}

}  // namespace
}  // namespace quillorn::test
