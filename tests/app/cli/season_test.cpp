// quillorn-cli season as a user runs it: the files it writes and lists, and
// each bad input named with its reason while the rest is counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace quillorn::test {
namespace {

namespace fs = std::filesystem;

// Runs quillorn-gen; its arguments are plain words.
void gen(const std::string& args) {
    const std::string command = std::string(QUILLORN_GEN) + " " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Two good games in dir: game01.st0 (NYG-DAL) and game02.st0 (PHI-WAS), with
// the files Quillorn makes of them in expected01/ and expected02/.
void makeGoodGames(const fs::path& dir) {
    gen("state --emulator nestopia --seed 11 --team1 NYG --team2 DAL --expect-dir " +
        (dir / "expected01").string() + " " + (dir / "game01.st0").string());
    gen("state --emulator nestopia --seed 12 --team1 PHI --team2 WAS --expect-dir " +
        (dir / "expected02").string() + " " + (dir / "game02.st0").string());
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

// The team file of game 1 with column (from 1) of each row set by set(row).
std::string editedTeamFile(const fs::path& dir,
                           const std::function<void(std::vector<std::string>&, int)>& set) {
    std::vector<std::string> lines = split(readFile(dir / "expected01" / "team.txt"), "\r\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> columns = split(lines[i], ",");
        set(columns, static_cast<int>(i));
        lines[i] = join(columns, ",");
    }
    return join(lines, "\r\n");
}

struct BadInput {
    std::string name;
    // Makes the bad input in dir and gives its name there.
    std::function<std::string(const fs::path&)> make;
    std::string reason;  // what the message about it says
    bool game1Counted;   // whether game 1 (from game01.st0) still counts
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

std::vector<BadInput> badInputs() {
    return {
        {"TextFile",
         [](const fs::path& dir) {
             writeFile(dir / "notes.txt", "Week 3: remember the snacks\n");
             return std::string("notes.txt");
         },
         "notes.txt: the file ends before any of the game's data", true},
        {"TruncatedTeamFile",
         [](const fs::path& dir) {
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "cut_team.txt", team.substr(0, team.size() - 40));
             return std::string("cut_team.txt");
         },
         "cut_team.txt: the file ends before any of the game's data (is it a save state of this "
         "emulator?); nothing of it is counted; its first 1 lines are team rows, but line 2 is "
         "not one (was the file cut short?)",
         true},
        {"TeamFileCutInItsInjuryList",
         [](const fs::path& dir) {
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "cut_team.txt", team.substr(0, team.rfind(',') + 3));
             return std::string("cut_team.txt");
         },
         "cut_team.txt: the file ends before any of the game's data (is it a save state of this "
         "emulator?); nothing of it is counted; its first 1 lines are team rows, but line 2 is "
         "not one (was the file cut short?)",
         true},
        {"TeamFileOfOneRow",
         [](const fs::path& dir) {
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "half_team.txt", team.substr(0, team.find("\r\n")));
             return std::string("half_team.txt");
         },
         "half_team.txt: the file ends after 1 of the 2 rows of a game", true},
        {"PartialTeamFile",
         [](const fs::path& dir) {
             gen("state --emulator nestopia --partial --seed 13 --expect-dir " +
                 (dir / "partial").string() + " " + (dir / "game03.st0").string());
             fs::rename(dir / "partial" / "team.txt", dir / "03_AAA-BBB_team.txt");
             return std::string("03_AAA-BBB_team.txt");
         },
         "03_AAA-BBB_team.txt: game 3 AAA-BBB: the placeholders AAA and BBB", true},
        {"DisagreeingDuplicate",
         [](const fs::path& dir) {
             writeFile(dir / "01_team.txt",
                       editedTeamFile(dir, [](std::vector<std::string>& c, int row) {
                           c[6 + row] = "200";  // team 1's extra byte, in both rows
                       }));
             return std::string("01_team.txt");
         },
         "01_team.txt: game 1 NYG-DAL: its team rows differ from those in game01.st0; the game "
         "is not counted",
         false},
        {"MissingScore",
         [](const fs::path& dir) {
             // Game 1 again, as a team file of a save state that ended before the
             // scores: its own copy of the rows, under another game number.
             writeFile(dir / "09_team.txt",
                       editedTeamFile(dir, [](std::vector<std::string>& c, int row) {
                           c[1] = "9";
                           c[16 + row] = "FFFFFFFF";
                           c[18] = row == 0 ? "0" : "1";
                           c[19] = row == 0 ? "1" : "0";
                           c[20] = "0";
                       }));
             return std::string("09_team.txt");
         },
         "09_team.txt: game 9 NYG-DAL: the score is missing (FFFFFFFF", true},
    };
}

class SeasonBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(SeasonBadInputTest, NamesTheInputWithItsReasonAndCountsTheRest) {
    TempDir dir;
    makeGoodGames(dir.path());
    const std::string bad = GetParam().make(dir.path());
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--output-dir", "book",
                                "game01.st0", bad, "game02.st0"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quillorn-cli: " + GetParam().reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out,
              "book/standings.csv\nbook/players.csv\nbook/games.csv\nbook/season.html\n");
    const std::string standings = readFile(dir / "book" / "standings.csv");
    EXPECT_NE(standings.find("\r\nPHI,1,"), std::string::npos) << standings;
    EXPECT_EQ(standings.find("\r\nNYG,1,") != std::string::npos, GetParam().game1Counted)
        << standings;
    EXPECT_EQ(standings.find("AAA"), std::string::npos);
    EXPECT_EQ(readFile(dir / "book" / "season.html")
                      .find(GetParam().game1Counted ? "2 games counted" : "1 game counted") !=
                  std::string::npos,
              true);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SeasonBadInputTest, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return info.param.name; });

TEST(SeasonCommandTest, CountsAGameOnceThroughItsSaveStateAndItsFiles) {
    TempDir dir;
    makeGoodGames(dir.path());
    fs::copy_file(dir / "expected01" / "team.txt", dir / "01_team.txt");
    fs::copy_file(dir / "expected01" / "player.txt", dir / "01_player.txt");
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--null", "01_team.txt",
                                "game01.st0", "01_player.txt", "game02.st0", "game01.st0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string("standings.csv\0players.csv\0games.csv\0season.html\0", 48));
    const std::string standings = readFile(dir / "standings.csv");
    EXPECT_NE(standings.find("\r\nNYG,1,"), std::string::npos) << standings;
    EXPECT_NE(standings.find("\r\nWAS,1,"), std::string::npos) << standings;
    const std::string players = readFile(dir / "players.csv");
    EXPECT_NE(players.find("\r\nDAL,QB1,1,"), std::string::npos) << players;
    // Every input given is a file of the book, whatever it added.
    EXPECT_NE(readFile(dir / "season.html").find("2 games counted, from 5 files"),
              std::string::npos);
}

TEST(SeasonCommandTest, WritesNothingWhenNoGameCountsAndTellsUsageErrors) {
    TempDir dir;
    writeFile(dir / "notes.txt", "nothing here\n");
    const CliResult none = runCli(QUILLORN_CLI, dir.path(), {"season", "notes.txt"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no game was counted; nothing is written"), std::string::npos)
        << none.err;
    EXPECT_FALSE(fs::exists(dir / "standings.csv"));

    const CliResult usage = runCli(QUILLORN_CLI, dir.path(), {"season"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("FILE"), std::string::npos) << usage.err;
    const CliResult unknown =
        runCli(QUILLORN_CLI, dir.path(), {"season", "--emulater", "nestopia", "notes.txt"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("did you mean --emulator?"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace quillorn::test
