// quillorn-cli season as a user runs it: the files it writes and lists, and
// each bad input named with its reason while the rest is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/known_formats.h"
#include "support/test_support.h"

namespace quillorn::test {
namespace {

namespace fs = std::filesystem;

// Runs quillorn-gen; its arguments are plain words.
void gen(const std::string& args) {
    // The shell splits the command at spaces, so neither an argument nor the temporary folder's
    // path may hold one. A failing program ends only this function, and the test goes on without
    // the files, already marked failed.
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

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. So
// join with the same separator restores the text exactly, which the edited files below depend on.
// The separator must not be empty, or start would not advance.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part end is npos, and the huge length it gives is cut by substr to what is
        // left of the text.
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
    // A team file is two rows with CRLF between them and none at the end, so set sees row 0 for
    // team 1 and row 1 for team 2. A final CRLF would add a third, empty row, and the column
    // indexes used by the callers would run past its end.
    std::vector<std::string> lines = split(readFile(dir / "expected01" / "team.txt"), "\r\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> columns = split(lines[i], ",");
        set(columns, static_cast<int>(i));
        lines[i] = join(columns, ",");
    }
    return join(lines, "\r\n");
}

// Game 1's team file as game 9 in 09_team.txt, team 1's total (column 17 of
// its row, 18 of team 2's) written as total, team 1 the loser.
std::string game9WithTotal(const fs::path& dir, const std::string& total) {
    // Indexes count from 0, so c[16] is column 17. A row holds its own team's value and then the
    // other team's, which puts team 1's total in c[16] of row 0 and c[17] of row 1. Both rows must
    // change together, or they would contradict each other. The number 9 keeps the game apart from
    // game 1, which game01.st0 supplies.
    writeFile(dir / "09_team.txt", editedTeamFile(dir, [&](std::vector<std::string>& c, int row) {
                  c[1] = "9";
                  c[16 + row] = total;
                  c[18] = row == 0 ? "0" : "1";
                  c[19] = row == 0 ? "1" : "0";
                  c[20] = "0";
              }));
    return "09_team.txt";
}

// Game 1's team file as game 9 in 09_team.txt, team 1 named team1.
std::string game9WithTeam1(const fs::path& dir, const std::string& team1) {
    // Team 1's name stands in column 1 of its own row and in column 22 of team 2's row, as the
    // opponent. Both are set, so that the name itself is what gets refused and not a mismatch
    // between the rows.
    writeFile(dir / "09_team.txt", editedTeamFile(dir, [&](std::vector<std::string>& c, int row) {
                  c[1] = "9";
                  c[row == 0 ? 0 : 21] = team1;
              }));
    return "09_team.txt";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Without that, replacing "\r\n" by "\r\n\r\n"
    // would find its own result again and not end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// One input given between two good games. The make function runs after makeGoodGames, so it may
// build on the files in expected01 and expected02, and it returns the argument to pass, relative
// to dir.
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

// Several cases spoil a file of game 2 although game02.st0 is also given. Refusing those rows must
// not refuse the game itself, which the test sees by PHI still having its one game.
std::vector<BadInput> badInputs() {
    return {
        {"TextFile",
         [](const fs::path& dir) {
             // The text has no rows, so it is taken for a save state. Its 28 bytes end before byte
             // 973, where Nestopia's game data begin.
             writeFile(dir / "notes.txt", "Week 3: remember the snacks\n");
             return std::string("notes.txt");
         },
         "notes.txt: the file ends before any of the game's data", true},
        {"TruncatedTeamFile",
         [](const fs::path& dir) {
             // The first row stays whole and the second loses its last 40 bytes. One good row is
             // not enough: the rows of a game count together or not at all.
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "cut_team.txt", team.substr(0, team.size() - 40));
             return std::string("cut_team.txt");
         },
         "cut_team.txt: line 2 is not a row; the rows of its game are not counted", true},
        {"TeamFileCutInItsInjuryList",
         [](const fs::path& dir) {
             // The cut keeps the last comma and two characters after it, so the row still has its
             // full number of columns and only the last one is too short. Counting columns would
             // not find this.
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "cut_team.txt", team.substr(0, team.rfind(',') + 3));
             return std::string("cut_team.txt");
         },
         "cut_team.txt: line 2 is not a row; the rows of its game are not counted", true},
        {"TeamFileOfOneRow",
         [](const fs::path& dir) {
             // Here the one row is whole and the file simply stops, so the message counts rows and
             // names no line.
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "half_team.txt", team.substr(0, team.find("\r\n")));
             return std::string("half_team.txt");
         },
         "half_team.txt: the file ends after 1 of the 2 rows of a game", true},
        {"PartialTeamFile",
         [](const fs::path& dir) {
             gen("state --emulator nestopia --partial --seed 13 --expect-dir " +
                 (dir / "partial").string() + " " + (dir / "game03.st0").string());
             // The generator calls its file team.txt. It is moved to the name with the
             // placeholders AAA and BBB, which is the name the message has to show.
             fs::rename(dir / "partial" / "team.txt", dir / "03_AAA-BBB_team.txt");
             return std::string("03_AAA-BBB_team.txt");
         },
         "03_AAA-BBB_team.txt: game 3 AAA-BBB: the placeholders AAA and BBB", true},
        {"DisagreeingDuplicate",
         [](const fs::path& dir) {
             writeFile(dir / "01_team.txt",
                       editedTeamFile(dir, [](std::vector<std::string>& c, int row) {
                           // Team 1's value is column 7 in its own row and column 8 in team 2's.
                           // With both changed, the file agrees with itself and differs only from
                           // game01.st0. Neither copy is then preferred: game 1 is dropped
                           // although its save state was good, hence the false below.
                           c[6 + row] = "200";  // team 1's extra byte, in both rows
                       }));
             return std::string("01_team.txt");
         },
         "01_team.txt: game 1 NYG-DAL: its team rows differ from those in game01.st0; the game "
         "is not counted",
         false},
        // Game 1 again, as a team file of a save state that ended before the
        // scores: its own copy of the rows, under another game number.
        {"MissingScore", [](const fs::path& dir) { return game9WithTotal(dir, "FFFFFFFF"); },
         "09_team.txt: game 9 NYG-DAL: the score is missing (FFFFFFFF", true},
        // 0x1E cannot be a score the game shows: its scores are BCD.
        {"TotalScoreNotBcd", [](const fs::path& dir) { return game9WithTotal(dir, "1E"); },
         "09_team.txt: game 9 NYG-DAL: the total score byte 1E (column 17) is not binary-coded "
         "decimal",
         true},
        {"EmptyTeamName", [](const fs::path& dir) { return game9WithTeam1(dir, ""); },
         "09_team.txt: game 9 -DAL: team 1's name is empty", true},
        {"EqualTeamNames", [](const fs::path& dir) { return game9WithTeam1(dir, "DAL"); },
         "09_team.txt: game 9 DAL-DAL: both teams have the same name", true},
        {"SaveStateOfOneTeamAgainstItself",
         [](const fs::path& dir) {
             // The game number 5 is read from the name game05, and both teams get the same name at
             // the offsets used.
             gen("state --emulator nestopia --seed 14 --team1 GB --team2 GB " +
                 (dir / "game05.st0").string());
             return std::string("game05.st0");
         },
         "game05.st0: game 5 GB-GB: both teams have the same name (was it read at the wrong "
         "emulator's offsets?); the game is not counted",
         true},
        {"SaveStateWithUnprintableName",
         [](const fs::path& dir) {
             gen("state --emulator nestopia --seed 15 --team1 GB --team2 DAL " +
                 (dir / "game05.st0").string());
             std::string bytes = readFile(dir / "game05.st0");
             // Byte 3087 is where a Nestopia state holds team 1's name, so "GB" becomes the byte
             // 01 and "B". The message shows that byte as the four characters \x01 and does not
             // send it to the terminal raw.
             bytes[3087] = '\x01';  // team 1's first byte
             writeFile(dir / "game05.st0", bytes);
             return std::string("game05.st0");
         },
         "game05.st0: game 5 \\x01B-DAL: team 1's name is not printable text", true},
        {"PlayerRowsCutByAnotherGame",
         [](const fs::path& dir) {
             const std::vector<std::string> first =
                 split(readFile(dir / "expected01" / "player.txt"), "\r\n");
             const std::vector<std::string> head(first.begin(), first.begin() + 10);
             writeFile(dir / "mixed_player.txt",
                       join(head, "\r\n") + "\r\n" + readFile(dir / "expected02" / "player.txt"));
             return std::string("mixed_player.txt");
         },
         "mixed_player.txt: line 11: only 10 of the 50 rows of game 1 NYG-DAL come before a row "
         "of another game; those rows are not counted",
         true},
        {"BlankLineInTheMiddle",
         [](const fs::path& dir) {
             const std::string team = readFile(dir / "expected02" / "team.txt");
             writeFile(dir / "gap_team.txt", replaced(team, "\r\n", "\r\n\r\n"));
             return std::string("gap_team.txt");
         },
         "gap_team.txt: line 2 is not a row; the rows of its game are not counted", true},
        {"GluedRowsInOneLongLine",
         [](const fs::path& dir) {
             // Two games' team files glued into one line past 64 KiB.
             const std::string team = readFile(dir / "expected02" / "team.txt");
             std::string line = team.substr(0, team.find("\r\n"));
             std::string glued = line;
             while (glued.size() < 70000) glued += "," + line;
             writeFile(dir / "glued_team.txt", line + "\r\n" + glued + "\r\n");
             return std::string("glued_team.txt");
         },
         "glued_team.txt: line 2 is longer than any row can be (512 bytes); the rows of its game "
         "are not counted",
         true},
        {"LongLineInALargeCombinedFile",
         [](const fs::path& dir) {
             // Past the size read whole, the file is read a block at a time: the
             // long line is refused by its number and the rows around it count.
             const std::string team = readFile(dir / "expected02" / "team.txt");
             std::string text;
             for (int i = 0; i < 8000; ++i) text += team + "\r\n";
             text += std::string(100000, 'X') + "\r\n";
             text += readFile(dir / "expected01" / "team.txt");
             writeFile(dir / "big_team.txt", text);
             return std::string("big_team.txt");
         },
         "big_team.txt: line 16001 is longer than any row can be (512 bytes); the rows of its "
         "game are not counted",
         true},
    };
}

class SeasonBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(SeasonBadInputTest, NamesTheInputWithItsReasonAndCountsTheRest) {
    TempDir dir;
    makeGoodGames(dir.path());
    const std::string bad = GetParam().make(dir.path());
    // The bad input stands between the two good ones, so the test sees both that what came before
    // it is kept and that what follows is still read.
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--output-dir", "book",
                                "game01.st0", bad, "game02.st0"});
    // Status 1 means that an input failed although the book was written; a usage error gives 2 and
    // writes nothing. The message has no "warning:" after the program's name, so the search below
    // does not accept a mere warning.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quillorn-cli: " + GetParam().reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "book/standings.csv\nbook/players.csv\nbook/games.csv\nbook/season.html\n");
    const std::string standings = readFile(dir / "book" / "standings.csv");
    EXPECT_NE(standings.find("\r\nPHI,1,"), std::string::npos) << standings;
    // Two truth values are compared, so the row must be there exactly when game1Counted says so.
    // The "1" is the number of games: a refused game 9 between the same teams must not raise it to
    // 2.
    EXPECT_EQ(standings.find("\r\nNYG,1,") != std::string::npos, GetParam().game1Counted)
        << standings;
    EXPECT_EQ(standings.find("AAA"), std::string::npos);
    // The page states its own total, with the singular for one game. Comparing it catches a game
    // that is missing from the standings but still counted on the page.
    EXPECT_EQ(readFile(dir / "book" / "season.html")
                      .find(GetParam().game1Counted ? "2 games counted" : "1 game counted") !=
                  std::string::npos,
              true);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SeasonBadInputTest, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return info.param.name; });

TEST(SeasonCommandTest, AMixedFolderOfStatesOfNoSignatureMakesOneBookWithNoEmulator) {
    // Three emulators' states in one folder, none with a signature: with no
    // --emulator, each is read at its own emulator's offsets, so the book is
    // that of the files each emulator's own reading gives.
    TempDir dir;
    struct State {
        const char* emulator;
        const char* name;
        const char* shown;
    };
    // The digits in each name give the games the numbers 1, 2 and 3. That keeps them apart and
    // also keeps warnings about the game number out of stderr, which is compared whole further
    // down.
    const State states[] = {{"nesticle", "game01.sta", "Nesticle"},
                            {"nestopia", "game02.nst", "Nestopia"},
                            {"virtuanes", "game03.st0", "VirtuaNES"}};
    std::vector<std::string> mixed = {"season", "--output-dir", "book"};
    std::string notes;
    for (const State& state : states) {
        gen(std::string("state --emulator ") + state.emulator + " --seed 21 " +
            (dir / state.name).string());
        mixed.push_back(state.name);
        // The warnings are collected in the order of the arguments, since the run must give them
        // in that order and nothing else.
        notes += std::string("quillorn-cli: warning: ") + state.name +
                 ": it has no save-state signature and was read at " + state.shown +
                 "'s fixed offsets, the only ones where its game makes sense (is it the right "
                 "emulator?)\n";
        // This reads the same state with its emulator named and writes own_NAME_player.txt and
        // own_NAME_team.txt, the inputs of the second book. It is the reference for what reading
        // without a name has to find.
        const CliResult own = runCli(QUILLORN_CLI, dir.path(),
                                     {"extract", "--emulator", state.emulator, "--combined",
                                      std::string("own_") + state.emulator, state.name});
        ASSERT_EQ(own.status, 0) << own.err;
    }
    const CliResult r = runCli(QUILLORN_CLI, dir.path(), mixed);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, notes);
    std::vector<std::string> fromFiles = {"season", "--output-dir", "files"};
    for (const State& state : states) {
        for (const char* file : {"_player.txt", "_team.txt"})
            fromFiles.push_back(std::string("own_") + state.emulator + file);
    }
    const CliResult files = runCli(QUILLORN_CLI, dir.path(), fromFiles);
    ASSERT_EQ(files.status, 0) << files.err;
    // The tables must match byte for byte. The page is left out of this, since it also says how
    // many files the book came from, three in one run and six in the other.
    for (const char* name : {"standings.csv", "players.csv", "games.csv"})
        EXPECT_EQ(readFile(dir / "book" / name), readFile(dir / "files" / name)) << name;
    EXPECT_NE(readFile(dir / "book" / "season.html").find("3 games counted"), std::string::npos);
}

TEST(SeasonCommandTest, StatesNoOneEmulatorReadsAreRefusedNamingTheEmulatorsAndTheRestCount) {
    TempDir dir;
    makeGoodGames(dir.path());
    // A game at both Nesticle's and Nestopia's offsets, all its scores 0.
    std::string both(26900, '\0');
    // The two names of a game lie 32 bytes apart, from 20137 for Nesticle and from 3087 for
    // Nestopia. The rest is zero bytes, so the period scores add up at both places, 0 to 0, and
    // the scores cannot settle which emulator it was.
    both.replace(20137, 3, "NYG");
    both.replace(20137 + 32, 3, "DAL");
    both.replace(3087, 3, "SF ");
    both.replace(3087 + 32, 3, "CHI");
    writeFile(dir / "game04.sav", both);
    // With nothing but zero bytes each name is empty at each emulator's offsets, so there is no
    // candidate, where game04.sav has two. The message then gives the reason for each emulator in
    // turn.
    writeFile(dir / "game05.sav", std::string(26900, '\0'));
    const CliResult r = runCli(
        QUILLORN_CLI, dir.path(),
        {"season", "--output-dir", "book", "game01.st0", "game04.sav", "game05.sav", "game02.st0"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The opening words are the same for both files and come from the shared helper; only what the
    // bytes make differs.
    const std::string signature = test::noSignatureReason() + ", and its bytes make ";
    EXPECT_NE(r.err.find("quillorn-cli: game04.sav: " + signature +
                         "a game at more than one emulator's fixed offsets (Nesticle's and "
                         "Nestopia's), whose period scores add up at more than one; choose the "
                         "emulator with --emulator NAME\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("quillorn-cli: game05.sav: " + signature +
                         "no game at any emulator's fixed offsets (Nesticle's: team 1's name is "
                         "empty; Nestopia's: team 1's name is empty; VirtuaNES's: team 1's name "
                         "is empty); choose the emulator with --emulator NAME\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(readFile(dir / "book" / "season.html").find("2 games counted"), std::string::npos);
    // Named, the emulator reads the state at its offsets, as it always has.
    const CliResult named =
        runCli(QUILLORN_CLI, dir.path(),
               {"season", "--emulator", "nestopia", "--output-dir", "named", "game04.sav"});
    EXPECT_EQ(named.status, 0) << named.err;
    // The name SF keeps the space that fills its third byte, and the number 4 comes from game04.
    EXPECT_NE(readFile(dir / "named" / "games.csv").find("4,SF ,"), std::string::npos);
}

// Game 1's team file in 01_team.txt, its total score bytes (column 17 of
// team 1's row, 18 of team 2's) written as total.
std::string game1WithTotal(const fs::path& dir, const std::string& total,
                           const std::string& name = "01_team.txt") {
    // Unlike game9WithTotal, this keeps the game number 1, so the file is another copy of the game
    // in game01.st0 and can refuse it. Only the total is changed, in both rows.
    writeFile(dir / name, editedTeamFile(dir, [&](std::vector<std::string>& c, int row) {
                  c[16 + row] = total;
              }));
    return name;
}

// Game 1's player file in name: as written, or with a value of QB1's row
// changed (another copy of the game).
std::string game1Players(const fs::path& dir, bool changed, const std::string& name) {
    std::string text = readFile(dir / "expected01" / "player.txt");
    if (changed) {
        std::vector<std::string> columns = split(text.substr(0, text.find("\r\n")), ",");
        // A 9 becomes 8 and any other value becomes 9, so the copy differs whatever the generator
        // put there. The rest of the file, from the first line end on, is kept.
        columns[2] = columns[2] == "9" ? "8" : "9";
        text = join(columns, ",") + text.substr(text.find("\r\n"));
    }
    writeFile(dir / name, text);
    return name;
}

// The order of the names that make returns is part of the case: the same two files swapped give a
// message about the other one.
struct RefusedGame {
    std::string name;
    // Makes the inputs in dir and gives their names there, game 1 in some or
    // all of them, refused.
    std::function<std::vector<std::string>(const fs::path&)> make;
    std::string reason;  // what the message about it says
};

void PrintTo(const RefusedGame& c, std::ostream* os) {
    *os << c.name;
}

// The message belongs to the input during which the conflict shows, which is the later one, and it
// names the earlier. The cases go through both orders, because whatever the earlier input had
// already added must be taken out again.
std::vector<RefusedGame> refusedGames() {
    return {
        {"TeamRowsDisagreeWithTheSaveStateBefore",
         [](const fs::path& dir) {
             writeFile(dir / "01_team.txt",
                       editedTeamFile(
                           dir, [](std::vector<std::string>& c, int row) { c[6 + row] = "200"; }));
             return std::vector<std::string>{"game01.st0", "01_team.txt"};
         },
         "01_team.txt: game 1 NYG-DAL: its team rows differ from those in game01.st0"},
        {"PlayerRowsDisagreeWithTheSaveStateBefore",
         [](const fs::path& dir) {
             return std::vector<std::string>{"game01.st0",
                                             game1Players(dir, true, "01_player.txt")};
         },
         "01_player.txt: game 1 NYG-DAL: its player rows differ from those in game01.st0"},
        {"SaveStateDisagreesWithPlayerRowsBefore",
         [](const fs::path& dir) {
             // The same two files as in the case before, in the other order: the save state is now
             // the one that is refused, against the rows already read.
             return std::vector<std::string>{game1Players(dir, true, "01_player.txt"),
                                             "game01.st0"};
         },
         "game01.st0: game 1 NYG-DAL: its player rows differ from those in 01_player.txt"},
        {"PlayerRowsDisagreeWithTheirOwnFileBefore",
         [](const fs::path& dir) {
             writeFile(dir / "all_player.txt",
                       readFile(dir / "expected01" / "player.txt") + "\r\n" +
                           readFile(dir / game1Players(dir, true, "b.txt")));
             // Both copies are in one file, so there is no other file to name and the message
             // speaks of an earlier copy. The helper file b.txt is not passed to the program.
             return std::vector<std::string>{"all_player.txt"};
         },
         "all_player.txt: game 1 NYG-DAL: its player rows differ from its own earlier copy"},
        {"ScoreNotBcdAfterThePlayerRows",
         [](const fs::path& dir) {
             // The player rows are good and are read first; only the team file shows that the
             // score byte 1E has a digit E that is not decimal. The players' values must then be
             // withdrawn. The braces evaluate left to right, so the files are also written in this
             // order.
             return std::vector<std::string>{game1Players(dir, false, "01_player.txt"),
                                             game1WithTotal(dir, "1E")};
         },
         "01_team.txt: game 1 NYG-DAL: the total score byte 1E (column 17) is not binary-coded"},
        {"ScoreMissingAfterThePlayerRows",
         [](const fs::path& dir) {
             return std::vector<std::string>{game1Players(dir, false, "01_player.txt"),
                                             game1WithTotal(dir, "FFFFFFFF")};
         },
         "01_team.txt: game 1 NYG-DAL: the score is missing"},
        {"SaveStateWithAScoreNotBcd",
         [](const fs::path& dir) {
             std::string bytes = readFile(dir / "game01.st0");
             // The game's data begin at 973 in a Nestopia state and the total is 4 bytes further.
             // The message still speaks of column 17, where the value stands in the rows made from
             // the state.
             bytes[973 + 4] = '\x1E';  // team 1's total score byte
             writeFile(dir / "game01.st0", bytes);
             return std::vector<std::string>{"game01.st0"};
         },
         "game01.st0: game 1 NYG-DAL: the total score byte 1E (column 17) is not binary-coded"},
        {"PlayerRowsAfterAScoreNotBcd",
         [](const fs::path& dir) {
             // The game is already refused when its player file arrives. That file is not quietly
             // skipped: it gets its own message, repeating why the game does not count.
             return std::vector<std::string>{game1WithTotal(dir, "1E"),
                                             game1Players(dir, false, "01_player.txt")};
         },
         "01_player.txt: game 1 NYG-DAL: the total score byte 1E (column 17) is not binary-coded"},
        {"PlayerRowsAfterDisagreeingTeamRows",
         [](const fs::path& dir) {
             fs::copy_file(dir / "expected01" / "team.txt", dir / "01_team.txt");
             writeFile(dir / "b_team.txt",
                       editedTeamFile(
                           dir, [](std::vector<std::string>& c, int row) { c[6 + row] = "200"; }));
             // The two team files disagree before the player file is reached. The player rows
             // contradict nothing themselves, so the reason given is that the game's copies
             // disagree.
             return std::vector<std::string>{"01_team.txt", "b_team.txt",
                                             game1Players(dir, false, "01_player.txt")};
         },
         "01_player.txt: game 1 NYG-DAL: not counted, since its copies disagree"},
    };
}

class SeasonRefusedGameTest : public ::testing::TestWithParam<RefusedGame> {};

// A game refused after it was first met is in none of the book's files, and
// a team that played only it is listed nowhere.
TEST_P(SeasonRefusedGameTest, LeavesNoTrace) {
    TempDir dir;
    makeGoodGames(dir.path());
    std::vector<std::string> args = {"season", "--emulator", "nestopia", "--output-dir", "book"};
    for (const std::string& input : GetParam().make(dir.path())) args.push_back(input);
    // Game 2 comes after the refused inputs, so the run must go on behind them and still make a
    // book.
    args.push_back("game02.st0");
    const CliResult r = runCli(QUILLORN_CLI, dir.path(), args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quillorn-cli: " + GetParam().reason), std::string::npos) << r.err;
    for (const std::string file : {"standings.csv", "players.csv", "games.csv", "season.html"}) {
        const std::string text = readFile(dir / "book" / file);
        EXPECT_EQ(text.find("NYG"), std::string::npos) << file;
        EXPECT_EQ(text.find("DAL"), std::string::npos) << file;
        // Finding PHI shows that the file was written with content; without this check an empty or
        // missing file would pass the two searches above.
        EXPECT_NE(text.find("PHI"), std::string::npos) << file;
    }
    EXPECT_NE(readFile(dir / "book" / "season.html").find("1 game counted"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SeasonRefusedGameTest, ::testing::ValuesIn(refusedGames()),
                         [](const auto& info) { return info.param.name; });

// Rows files as other editors and systems write them: read as written by
// Quillorn, the game counted and nothing said.
struct RowsText {
    std::string name;
    // The edit works on the whole text, so that it can change the line ends and what comes before
    // the first row or after the last.
    std::function<std::string(const std::string&)> edit;  // of game 1's team file
};

void PrintTo(const RowsText& c, std::ostream* os) {
    *os << c.name;
}

class SeasonRowsTextTest : public ::testing::TestWithParam<RowsText> {};

TEST_P(SeasonRowsTextTest, CountsTheGameAndSaysNothing) {
    TempDir dir;
    makeGoodGames(dir.path());
    writeFile(dir / "01_team.txt",
              GetParam().edit(readFile(dir.path() / "expected01" / "team.txt")));
    const CliResult r =
        runCli(QUILLORN_CLI, dir.path(), {"season", "01_team.txt", "expected02/team.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string standings = readFile(dir / "standings.csv");
    EXPECT_NE(standings.find("\r\nNYG,1,"), std::string::npos) << standings;
    EXPECT_NE(standings.find("\r\nPHI,1,"), std::string::npos) << standings;
}

// The byte order mark stands before team 1's name and would become part of it if it were not
// skipped. The lone CR and lone LF have to end a line just as CRLF does, and lines of only spaces
// or tabs count as blank at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, SeasonRowsTextTest,
    ::testing::Values(
        RowsText{"ByteOrderMark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        RowsText{"CrOnlyLineEnds", [](const std::string& t) { return replaced(t, "\r\n", "\r"); }},
        RowsText{"LfLineEnds", [](const std::string& t) { return replaced(t, "\r\n", "\n"); }},
        RowsText{"BlankLineAtTheEnd", [](const std::string& t) { return t + "\r\n\r\n"; }},
        RowsText{"BlankLinesOfSpacesAtTheEnd",
                 [](const std::string& t) { return t + "\n  \n\t\n\n"; }}),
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
    // With --null each path ends in a zero byte. The length has to be given, as the literal would
    // otherwise stop at the first zero: 14 + 12 + 10 + 12 = 48.
    EXPECT_EQ(r.out, std::string("standings.csv\0players.csv\0games.csv\0season.html\0", 48));
    const std::string standings = readFile(dir / "standings.csv");
    EXPECT_NE(standings.find("\r\nNYG,1,"), std::string::npos) << standings;
    EXPECT_NE(standings.find("\r\nWAS,1,"), std::string::npos) << standings;
    const std::string players = readFile(dir / "players.csv");
    // The 1 is the games played by QB1 of DAL, which must not rise with the second copy of the
    // player rows.
    EXPECT_NE(players.find("\r\nDAL,QB1,1,"), std::string::npos) << players;
    // Every input given is a file of the book, whatever it added.
    EXPECT_NE(readFile(dir / "season.html").find("2 games counted, from 5 files"),
              std::string::npos);
}

// A save state that ends in the player block: the values whose bytes lie
// past the end are left out, from the state (which knows its regions) and
// from the player file written of it (by the -1 of a one-byte column, and a
// -257 only beside one) alike.
TEST(SeasonCommandTest, LeavesOutExactlyWhatLiesPastTheEndOfACutSaveState) {
    TempDir dir;
    // The player block begins at 5781: cut in QB1's record after its four
    // bytes, so its word (column 7) reads -257 and the rest -1.
    gen("state --emulator nestopia --seed 16 --size 5785 --team1 NYG --team2 DAL --expect-dir " +
        (dir / "cut").string() + " " + (dir / "game07.st0").string());
    // The two books get folders of their own, a from the save state and b from the player file, so
    // that their tables can be compared.
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    const CliResult state =
        runCli(QUILLORN_CLI, dir.path(),
               {"season", "--emulator", "nestopia", "--output-dir", "a", "game07.st0"});
    EXPECT_NE(state.err.find("game07.st0: game 7 NYG-DAL: "), std::string::npos) << state.err;
    EXPECT_NE(state.err.find(" values lie past the end of the save state"), std::string::npos)
        << state.err;
    // The player file holds -257 and -1 where the state had no bytes. This run has to recognise
    // them as gaps, where the run above knows the length of the state.
    const CliResult rows =
        runCli(QUILLORN_CLI, dir.path(), {"season", "--output-dir", "b", "cut/player.txt"});
    EXPECT_EQ(rows.status, 0) << rows.err;
    const std::string players = readFile(dir / "a" / "players.csv");
    EXPECT_EQ(players, readFile(dir / "b" / "players.csv"));
    // QB1: columns 3 to 6 read, the rest past the end.
    const std::string qb1 = players.substr(players.find("NYG,QB1,1,"));
    // Three fields (team, slot, games) come before column 3, so counted from 0 a field's index is
    // its column number: index 7 is column 7, the word past the end. It adds nothing to the sum,
    // which stays 0.
    EXPECT_EQ(split(qb1.substr(0, qb1.find("\r\n")), ",")[7], "0") << qb1;
    EXPECT_EQ(players.find("-257"), std::string::npos);
    EXPECT_EQ(players.find(",-1,"), std::string::npos);
}

// Team names a spreadsheet would take for formulas, from a crafted save state.
TEST(SeasonCommandTest, WritesNamesThatLookLikeFormulasAsText) {
    TempDir dir;
    gen("state --emulator nestopia --seed 17 --team1 =A1 --team2 @AB --expect-dir " +
        (dir / "e").string() + " " + (dir / "game03.st0").string());
    const CliResult r =
        runCli(QUILLORN_CLI, dir.path(), {"season", "--emulator", "nestopia", "game03.st0"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string file : {"standings.csv", "players.csv", "games.csv"}) {
        const std::string text = readFile(dir / file);
        // The name gets an apostrophe in front and quotes around it, so that a spreadsheet takes
        // it for text. The check for a bare =A1 at the start of a row makes sure that no plain
        // copy is left there.
        EXPECT_NE(text.find("\"'=A1\""), std::string::npos) << file << text.substr(0, 200);
        EXPECT_NE(text.find("\"'@AB\""), std::string::npos) << file;
        EXPECT_EQ(text.find("\r\n=A1"), std::string::npos) << file;
    }
    // The header is 36 characters and its CRLF, 38 in all, so the comparison also fails if
    // anything stands before it, such as a byte order mark.
    EXPECT_EQ(readFile(dir / "games.csv").substr(0, 38),
              "game,team_1,points_1,team_2,points_2\r\n");
    // The team file keeps its bytes: the names as the state holds them.
    EXPECT_TRUE(readFile(dir / "e" / "team.txt").starts_with("=A1,3,"));
}

TEST(SeasonCommandTest, TitlesThePageAndLabelsItsColumns) {
    TempDir dir;
    makeGoodGames(dir.path());
    // The comment line, the blank line and the CRLF ends belong to the test: none of them may be
    // taken for a label.
    writeFile(dir / "labels.txt", "# our names\r\n7,Passing yards\r\n\r\n18,Yards\r\n");
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--emulator", "nestopia", "--title", "Lakeside <League>",
                                "--labels", "labels.txt", "game01.st0", "game02.st0"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(dir / "season.html");
    // The title comes from the user and goes into the page as text, so its angle brackets must be
    // escaped or the browser would read a tag.
    EXPECT_NE(page.find("<title>Lakeside &lt;League&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find(">Passing yards</th>"), std::string::npos);
    // The labels given over the usual names; column 22 keeps its number.
    EXPECT_TRUE(readFile(dir / "players.csv")
                    .starts_with("team,slot,games,Pass attempts,Completions,Passing TDs,"
                                 "Interceptions thrown,Passing yards,Receptions,Receiving yards,"
                                 "Receiving TDs,Kick returns,Kick return yards,Kick return TDs,"
                                 "Punt returns,Punt return yards,Punt return TDs,Rushing attempts,"
                                 "Yards,Rushing TDs,Sacks,Interceptions,22,Interception return "
                                 "yards,"));
}

struct BadLabels {
    std::string name;
    std::string text;
    std::string reason;
};

void PrintTo(const BadLabels& c, std::ostream* os) {
    *os << c.name;
}

class SeasonBadLabelsTest : public ::testing::TestWithParam<BadLabels> {};

// Status 2 and the missing standings.csv together show that the labels are checked before anything
// is written. The game given is good, so nothing else can stop the run.
TEST_P(SeasonBadLabelsTest, IsAUsageErrorNamingTheLine) {
    TempDir dir;
    makeGoodGames(dir.path());
    if (GetParam().name != "Missing") writeFile(dir / "labels.txt", GetParam().text);
    const CliResult r =
        runCli(QUILLORN_CLI, dir.path(),
               {"season", "--emulator", "nestopia", "--labels", "labels.txt", "game01.st0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("quillorn-cli: labels.txt: " + GetParam().reason), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "standings.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SeasonBadLabelsTest,
    ::testing::Values(BadLabels{"NoComma", "7,Yards\n18 Yards\n", "line 2: no \",\""},
                      BadLabels{"NoStatisticsColumn", "2,Game\n",
                                "line 1: \"2\" is no statistics "
                                "column (3 to 30)"},
                      BadLabels{"NotANumber", "seven,Yards\n", "line 1: \"seven\" is no"},
                      BadLabels{"EmptyLabel", "7,\n", "line 1: the label of column 7 is empty"},
                      BadLabels{"LabelOfSpaces", "# ours\r\n7,   \r\n",
                                "line 2: the label of column 7 is only spaces"},
                      BadLabels{"Twice", "7,A\n7,B\n", "line 2: column 7 is labelled twice"},
                      BadLabels{"ControlCharacter", "7,A\tB\n",
                                "line 1: the label of column 7 holds a control character"},
                      BadLabels{"Missing", "", "No such file or directory"}),
    [](const auto& info) { return info.param.name; });

// Inputs whose reads fail (EIO, through an interposed library): a failure,
// never the data of an empty or short file.
TEST(SeasonCommandTest, AReadErrorIsAFailureNeverData) {
    TempDir dir;
    makeGoodGames(dir.path());
    // The suffix marks which files fail: the interposed library is told to refuse reads of names
    // ending in -eio. Game 2 exists in this run only in such files.
    fs::copy_file(dir / "game02.st0", dir / "game03.st0-eio");
    fs::copy_file(dir / "expected02" / "team.txt", dir / "team-eio");
    // The variables are inherited by the program that runCli starts. The loader reads LD_PRELOAD
    // when a program starts, so the running test process does not get the library itself.
    setenv("LD_PRELOAD", QUILLORN_REFUSING_CALLS, 1);
    setenv("QUILLORN_EIO_SUFFIX", "-eio", 1);
    // AddressSanitizer stops a program whose first loaded library is not its own runtime, which a
    // preloaded one would cause; this switches that check off.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    const CliResult r =
        runCli(QUILLORN_CLI, dir.path(),
               {"season", "--emulator", "nestopia", "game01.st0", "game03.st0-eio", "team-eio"});
    // The variables are removed directly after the run and before the checks, so that programs
    // started by later tests do not inherit them.
    unsetenv("LD_PRELOAD");
    unsetenv("QUILLORN_EIO_SUFFIX");
    unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quillorn-cli: game03.st0-eio: cannot be read: Input/output error\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("quillorn-cli: team-eio: cannot be read: Input/output error\n"),
              std::string::npos)
        << r.err;
    const std::string standings = readFile(dir / "standings.csv");
    EXPECT_NE(standings.find("\r\nNYG,1,"), std::string::npos) << standings;
    // No part of game 2 may appear. A table with PHI in it would mean that bytes from a failed
    // read had been used.
    EXPECT_EQ(standings.find("PHI"), std::string::npos) << standings;
}

// A game number made from a name without two digits is told, as extract
// tells it, and the game counts; with --strict the warning makes the status
// 1, the book written all the same.
TEST(SeasonCommandTest, SaysHowAGameNumberWasMadeFromAName) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // In week1x the two characters before the ending are "1x". The x counts as 0, so the number is
    // 10. The third case also gives game01.st0, the same bytes under the number 1; the two are
    // separate games, since the number differs, and do not clash.
    const Case cases[] = {
        {{"season", "--emulator", "nestopia", "week1x.st0"}, 0},
        {{"season", "--strict", "--emulator", "nestopia", "week1x.st0"}, 1},
        {{"season", "--emulator", "nestopia", "--strict", "game01.st0", "week1x.st0"}, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        makeGoodGames(dir.path());
        fs::copy_file(dir / "game01.st0", dir / "week1x.st0");
        const CliResult r = runCli(QUILLORN_CLI, dir.path(), c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("quillorn-cli: warning: week1x.st0: the game number 10 was made "
                             "from \"1x\""),
                  std::string::npos)
            << r.err;
        // The listing is the same for status 0 and 1, so --strict changes the status and not what
        // is written.
        EXPECT_EQ(r.out, "standings.csv\nplayers.csv\ngames.csv\nseason.html\n");
        EXPECT_NE(readFile(dir / "games.csv").find("\r\n10,NYG,"), std::string::npos);
    }
    // Without a warning --strict changes nothing.
    TempDir dir;
    makeGoodGames(dir.path());
    const CliResult r = runCli(QUILLORN_CLI, dir.path(),
                               {"season", "--strict", "--emulator", "nestopia", "game01.st0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(SeasonCommandTest, WritesNothingWhenNoGameCountsAndTellsUsageErrors) {
    TempDir dir;
    writeFile(dir / "notes.txt", "nothing here\n");
    // The folder is the working one, as no --output-dir is given, so the check for standings.csv
    // looks where the book would have been.
    const CliResult none = runCli(QUILLORN_CLI, dir.path(), {"season", "notes.txt"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no game was counted; nothing is written"), std::string::npos)
        << none.err;
    EXPECT_FALSE(fs::exists(dir / "standings.csv"));

    // With no input at all the call itself is wrong, so the status is 2, while a file that gave no
    // game above is a failure with 1.
    const CliResult usage = runCli(QUILLORN_CLI, dir.path(), {"season"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("FILE"), std::string::npos) << usage.err;
    // A misspelt option must be refused before notes.txt is read, and the message offers the
    // nearest known name.
    const CliResult unknown =
        runCli(QUILLORN_CLI, dir.path(), {"season", "--emulater", "nestopia", "notes.txt"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("did you mean --emulator?"), std::string::npos) << unknown.err;
}

// A file of the book that is the --files-from list (its name in the output
// folder, or a link to it there): a usage error, nothing written, the list
// left as it is.
TEST(SeasonCommandTest, WritesNoFileOverItsList) {
    struct Case {
        std::string name;
        // The path is relative to the test's folder; the test writes the list there, checks it
        // again after the run, and its name is also in args.
        std::string list;                           // the list's path
        std::function<void(const fs::path&)> link;  // links made before the run
        std::vector<std::string> args;
        std::string named;  // the book's file that is the list
    };
    const Case cases[] = {
        {"ListNamedLikeAFileOfTheBook",
         "standings.csv",
         [](const fs::path&) {},
         {"season", "--emulator", "nestopia", "--files-from", "standings.csv"},
         "standings.csv"},
        {"LinkInTheOutputFolder",
         "list.txt",
         [](const fs::path& dir) {
             fs::create_directory(dir / "book");
             // A link's target is taken from the folder the link is in, so from book/ it reaches
             // list.txt one level up. The names differ here, and only following the link shows
             // that they are one file.
             fs::create_symlink("../list.txt", dir / "book" / "games.csv");
         },
         {"season", "--emulator", "nestopia", "--output-dir", "book", "--files-from", "list.txt"},
         "book/games.csv"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        makeGoodGames(dir.path());
        writeFile(dir / c.list, "game01.st0\ngame02.st0\n");
        c.link(dir.path());
        const CliResult r = runCli(QUILLORN_CLI, dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "quillorn-cli: " + c.named +
                             ": is the --files-from list of this call, and a list is never written "
                             "over\nRun with --help for more information.\n")
            << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // The contents must be unchanged: a program that opened the file for writing before it
        // compared the two would have emptied the list.
        EXPECT_EQ(readFile(dir / c.list), "game01.st0\ngame02.st0\n") << c.name;
        // These two names belong to the book and to neither case's setup. The files standings.csv
        // and games.csv are left out because one is the list itself and the other is the link made
        // beforehand.
        for (const char* file : {"players.csv", "season.html"})
            EXPECT_FALSE(fs::exists(dir / file) || fs::exists(dir / "book" / file)) << c.name;
    }
}

}  // namespace
// Every file below dir by its path relative to dir, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    // The map orders the files by path, so two sites compare equal whatever order the file system
    // lists them in. Only regular files are entered; an empty folder makes no difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(dir).string()] = readFile(entry.path());
    }
    return files;
}

// The site's pages are made on several threads where its folders are new:
// the same files, listed in the same order, as a site written into a folder
// that was there, page after page, whatever the file system refuses.
TEST(SeasonCommandTest, ASiteInNewFoldersIsTheSiteWrittenInTurn) {
    struct Case {
        std::string name;
        std::string site;                             // --site
        std::function<void(const fs::path&)> before;  // done in the run's folder first
        std::string refuse;                           // calls refused to the run
    };
    // The first case must stay first: its folder exists, so its pages are written in turn, and the
    // result is what the others are measured by. The last two refuse calls to the program, which
    // must then reach the same files in another way.
    const Case cases[] = {
        {"AFolderThatWasThere", "site", [](const fs::path& d) { fs::create_directory(d / "site"); },
         ""},
        {"ANewFolderAndItsParent", "new/site", [](const fs::path&) {}, ""},
        {"ItsGamesFolderThere", "site",
         [](const fs::path& d) { fs::create_directories(d / "site" / "games"); }, ""},
        {"NoUnnamedFiles", "site", [](const fs::path&) {}, "tmpfile"},
        {"NoWayToNameAnUnnamedFile", "site", [](const fs::path&) {}, "emptypath,proc"},
    };
    // These live outside the loop and are filled by the first case; an empty optional means that
    // there is no reference yet.
    std::optional<std::map<std::string, std::string>> expectedFiles;
    std::string expectedListing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Each case makes its states afresh in its own folder, so the generator must give the same
        // 40 games for the same arguments.
        gen("season --emulator nestopia --count 40 --dir " + (dir / "states").string());
        std::vector<std::string> args{"season", "--emulator", "nestopia", "--output-dir",
                                      "book",   "--site",     c.site};
        std::vector<std::string> states;
        for (const auto& entry : fs::directory_iterator(dir / "states"))
            states.push_back(entry.path().lexically_relative(dir.path()).string());
        // A directory iterator has no fixed order. Sorting gives each run its inputs in the same
        // order, so a difference in the listing comes from the program.
        std::sort(states.begin(), states.end());
        args.insert(args.end(), states.begin(), states.end());
        c.before(dir.path());
        RunOptions options;
        options.refuse = c.refuse;
        const CliResult r = runCli(QUILLORN_CLI, dir.path(), args, options);
        ASSERT_EQ(r.status, 0) << r.err;
        // Even with calls refused nothing may be said, since falling back to another way of
        // writing is no fault the user has to know of.
        EXPECT_EQ(r.err, "");
        const std::map<std::string, std::string> files = filesBelow(dir / c.site);
        // The listing of the site's files, as paths relative to the site.
        std::string listing;
        for (const std::string& line : split(r.out, "\n")) {
            // The listing also names the files in book/, which are passed over. Cutting the site's
            // own path makes new/site/x and site/x the same entry, so cases with different folders
            // can be compared.
            if (line.starts_with(c.site + "/")) listing += line.substr(c.site.size() + 1) + "\n";
        }
        if (!expectedFiles) {
            expectedFiles = files;
            expectedListing = listing;
            // The 40 games must give more than 40 files. Without this floor an empty site would
            // become the reference, and the other cases could agree with it.
            ASSERT_GT(files.size(), 40u);
            continue;
        }
        EXPECT_EQ(files.size(), expectedFiles->size());
        // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print the contents of
        // both maps on a mismatch. The sizes are compared first and show whether files are missing
        // or extra.
        EXPECT_TRUE(files == *expectedFiles);
        EXPECT_EQ(listing, expectedListing);
    }
}

}  // namespace quillorn::test
