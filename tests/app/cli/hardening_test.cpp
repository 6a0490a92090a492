// quillorn-cli on save states it cannot read, on outputs it cannot write and
// on save states that are odd but readable: one row each, with the exit
// status, the message, the bytes written and the folder as it is afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input/save_state.h"
#include "input/source_profile.h"
#include "stats/injury_flags.h"
#include "support/cli_runner.h"
#include "support/extract_files.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const fs::path golden = QUILLORN_GOLDEN_DIR;
const std::string oldFile = "last week's file";

// A case as written here: the files that matter with their bytes, and the
// names of everything in the folder (folders end in "/"); run as a CliRow.
struct Row {
    std::string name;
    std::function<void(const fs::path& dir)> setup;
    std::vector<std::string> args;  // after "extract"
    int status = 0;
    std::string err;                                         // exactly
    std::string out;                                         // exactly: the files written
    std::vector<std::pair<std::string, std::string>> files;  // files and their bytes afterwards
    std::vector<std::string> listing;  // everything in the folder afterwards; folders end in "/"
    rlim_t fileSizeLimit = 0;
    bool smallDisk = false;         // a 64 KiB file system at full/
    std::string readErrorSuffix{};  // the reads of files whose paths end so fail with EIO
};

// A golden file of the full profile.
std::string goldenFull(const std::string& name, const std::string& file) {
    return test::goldenFile(name, "full", file);
}

// The row as the runner takes it: every name of the listing an entry of any
// type (a folder when it ends in "/"), with its bytes where they are given.
test::CliRow asCliRow(const Row& row) {
    test::CliRow cli{row.name, row.setup, row.args, row.status, row.err, row.out};
    for (const std::string& name : row.listing) {
        test::Entry entry{name, '?'};
        if (name.ends_with('/')) {
            entry.name.pop_back();
            entry.type = 'd';
        }
        for (const auto& [file, bytes] : row.files) {
            if (file == entry.name) entry.bytes = bytes;
        }
        cli.entries.push_back(std::move(entry));
    }
    cli.run.fileSizeLimit = row.fileSizeLimit;
    cli.run.readErrorSuffix = row.readErrorSuffix;
    cli.smallDisk = row.smallDisk;
    return cli;
}

// The files of a save state with no bytes at all, written out by hand: every
// single byte reads -1 and every word -257, all injury bits are set, so every
// offensive player is injured, and the two scores tie.
std::string emptyStatePlayerRows(const std::string& own, const std::string& opp) {
    const auto zeros = [](int n) {
        std::string z;
        for (int i = 0; i < n; ++i) z += "0,";
        return z;
    };
    const std::string end = own + "," + opp + ",";
    std::string rows;
    for (std::size_t i = 0; i < offensivePlayerCount; ++i) {
        const std::string label(offensiveLabels[i]);
        rows += own + label + ",7,";
        rows += i < 2 ? "-1,-1,-1,-1,-257," + zeros(9) + "-1,-257,-1,"
                      : zeros(5) + "-1,-257,-1,-1,-257,-1,-1,-257,-1,-1,-257,-1,";
        rows += zeros(11) + end + "INJURED\r\n";
    }
    for (const char* label :
         {"DL1", "DL2", "DL3", "LB1", "LB2", "LB3", "LB4", "DB1", "DB2", "DB3", "DB4"}) {
        rows += own + label + ",7," + zeros(17) + "-1,-1,-1,-257,-1," + zeros(6) + end + "OK\r\n";
    }
    rows += own + "K,7," + zeros(22) + "-1,-1,-1,-1," + zeros(2) + end + "OK\r\n";
    rows += own + "P,7," + zeros(26) + "-1,-257," + end + "OK";
    return rows;
}

std::string emptyStateTeamRow(const std::string& own, const std::string& opp) {
    std::string row = own + ",7,-3084,-514,-3084,-514,-1,-1,";
    for (int i = 0; i < 10; ++i) row += "FFFFFFFF,";
    return row + "0,0,1," + opp + ",QB1/QB2/RB1/RB2/RB3/RB4/WR1/WR2/WR3/WR4/TE1/TE2";
}

// A golden save state cut after its first size bytes.
std::string cutState(const std::string& state, std::size_t size) {
    return readFile(golden / state).substr(0, size);
}

// The files of bytes read from memory: what reading them from a file must give.
test::ExtractedFiles fromMemory(const std::string& bytes, const std::string& name,
                                const SourceChoice& choice) {
    return test::extractFiles(bytes, "/" + name, choice);
}

std::vector<Row> rows() {
    std::vector<Row> table;
    const std::vector<std::string> toPT = {"--emulator", "nesticle",    "--player-file",
                                           "p.txt",      "--team-file", "t.txt"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const auto oldPlayerFile = [](const fs::path& dir) { writeFile(dir / "p.txt", oldFile); };

    // Save states that cannot be read: nothing is written, p.txt stays as it was.
    table.push_back({"Missing",
                     oldPlayerFile,
                     with(toPT, {"week03.sta"}),
                     1,
                     "quillorn-cli: week03.sta: No such file or directory\n",
                     "",
                     {{"p.txt", oldFile}},
                     {"p.txt"}});
    table.push_back({"Folder",
                     [=](const fs::path& dir) {
                         oldPlayerFile(dir);
                         fs::create_directory(dir / "week03.sta");
                     },
                     with(toPT, {"week03.sta"}),
                     1,
                     "quillorn-cli: week03.sta: is a folder, not a save state\n",
                     "",
                     {{"p.txt", oldFile}},
                     {"p.txt", "week03.sta/"}});
    table.push_back({"FifoWithoutWriter",
                     [=](const fs::path& dir) {
                         oldPlayerFile(dir);
                         ASSERT_EQ(mkfifo((dir / "week03.sta").c_str(), 0600), 0);
                     },
                     with(toPT, {"week03.sta"}),
                     1,
                     "quillorn-cli: week03.sta: is not a regular file\n",
                     "",
                     {{"p.txt", oldFile}},
                     {"p.txt", "week03.sta"}});
    table.push_back({"EndlessDevice",
                     oldPlayerFile,
                     with(toPT, {"/dev/zero"}),
                     1,
                     "quillorn-cli: /dev/zero: is not a regular file\n",
                     "",
                     {{"p.txt", oldFile}},
                     {"p.txt"}});
    const std::string tooLong = std::string(5000, 'x') + ".sta";
    table.push_back({"PathLongerThanTheSystemAllows",
                     oldPlayerFile,
                     with(toPT, {tooLong}),
                     1,
                     "quillorn-cli: " + tooLong + ": File name too long\n",
                     "",
                     {{"p.txt", oldFile}},
                     {"p.txt"}});
    table.push_back(
        {"OneBadSaveStateDoesNotStopTheOthers",
         [](const fs::path& dir) {
             fs::create_directory(dir / "folder.st0");
             fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
         },
         {"--emulator", "nesticle", "nope.sta", "folder.st0", "week03.sta"},
         1,
         "quillorn-cli: nope.sta: No such file or directory\n"
         "quillorn-cli: folder.st0: is a folder, not a save state\n",
         "03_NYG-DAL_player.txt\n03_NYG-DAL_team.txt\n",
         {{"03_NYG-DAL_player.txt", goldenFull("nesticle", "player.txt")},
          {"03_NYG-DAL_team.txt", goldenFull("nesticle", "team.txt")}},
         {"03_NYG-DAL_player.txt", "03_NYG-DAL_team.txt", "folder.st0/", "week03.sta"}});

    // A save state whose reads fail (a failing disk): a failure with the
    // system's words, never data, whichever way the file is read.
    const auto readError = [&](std::string name, std::function<void(const fs::path&)> setup,
                               std::vector<std::string> args, const std::string& state) {
        Row row{name,
                [=](const fs::path& dir) {
                    oldPlayerFile(dir);
                    setup(dir);
                },
                with(args, {"--player-file", "p.txt", "--team-file", "t.txt", state}),
                1,
                "quillorn-cli: " + state + ": cannot be read: Input/output error\n",
                "",
                {{"p.txt", oldFile}},
                {"p.txt", state}};
        row.readErrorSuffix = state;
        return row;
    };
    table.push_back(readError(
        "ReadErrorOfASmallFileReadWhole",
        [](const fs::path& dir) {
            fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
        },
        {"--emulator", "nesticle"}, "week03.sta"));
    table.push_back(readError(
        "ReadErrorOfAFileToBeWalked",
        [](const fs::path& dir) {
            fs::copy_file(golden / "nestopia/week12.nst", dir / "week12.nst");
        },
        {"--emulator", "auto"}, "week12.nst"));
    table.push_back(readError(
        "ReadErrorOfALargeFileReadByItsRegions",
        [](const fs::path& dir) {
            fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
            fs::resize_file(dir / "week03.sta", 3 << 20);
        },
        {"--emulator", "nesticle"}, "week03.sta"));

    // Outputs that cannot be written: no partial or temporary file, old files kept.
    table.push_back(
        {"OutputFolderCannotBeCreated",
         [](const fs::path& dir) {
             fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
             writeFile(dir / "blocker", oldFile);
         },
         {"--emulator", "nesticle", "--output-dir", "blocker/games", "week03.sta"},
         1,
         "quillorn-cli: blocker/games: cannot be made, since blocker is a file, not a folder\n",
         "",
         {{"blocker", oldFile}},
         {"blocker", "week03.sta"}});
    table.push_back({"OutputFileIsAFolder",
                     [](const fs::path& dir) {
                         fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
                         fs::create_directory(dir / "p.txt");
                     },
                     with(toPT, {"week03.sta"}),
                     1,
                     "quillorn-cli: p.txt: is a folder\n",
                     "t.txt\n",
                     {{"t.txt", goldenFull("nesticle", "team.txt")}},
                     {"p.txt/", "t.txt", "week03.sta"}});
    // The team file fits under the limit, the player file does not.
    Row sizeLimit{"WriteCutShortByTheFileSizeLimit",
                  [](const fs::path& dir) {
                      fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
                      writeFile(dir / "p.txt", oldFile);
                  },
                  {"--emulator", "nesticle", "--player-file", "p.txt", "week03.sta"},
                  1,
                  "quillorn-cli: p.txt: File too large\n",
                  "03_NYG-DAL_team.txt\n",
                  {{"p.txt", oldFile}, {"03_NYG-DAL_team.txt", goldenFull("nesticle", "team.txt")}},
                  {"03_NYG-DAL_team.txt", "p.txt", "week03.sta"}};
    sizeLimit.fileSizeLimit = 1000;
    table.push_back(sizeLimit);
    // 64 KiB: the filler and the old file leave one 4 KiB page, enough for the
    // team file but not for the player file.
    Row fullDisk{"WriteCutShortByAFullDisk",
                 [](const fs::path& dir) {
                     fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
                     writeFile(dir / "full/filler", std::string(56 * 1024, 'f'));
                     writeFile(dir / "full/p.txt", oldFile);
                 },
                 {"--emulator", "nesticle", "--player-file", "full/p.txt", "--team-file",
                  "full/t.txt", "week03.sta"},
                 1,
                 "quillorn-cli: full/p.txt: No space left on device\n",
                 "full/t.txt\n",
                 {{"full/p.txt", oldFile}, {"full/t.txt", goldenFull("nesticle", "team.txt")}},
                 {"full/", "full/filler", "full/p.txt", "full/t.txt", "week03.sta"}};
    fullDisk.smallDisk = true;
    table.push_back(fullDisk);

    // Odd but readable save states: extracted, bytes past the end reading -1.
    table.push_back(
        {"EmptyFile",
         [](const fs::path& dir) { writeFile(dir / "week07.sta", ""); },
         {"--emulator", "nesticle", "--partial", "week07.sta"},
         0,
         "quillorn-cli: warning: week07.sta: the file holds none of the game's data: it is 0 "
         "bytes long, and the game's data begin at byte 1030 (is it the right emulator?)\n",
         "07_AAA-BBB_player.txt\n07_AAA-BBB_team.txt\n",
         {{"07_AAA-BBB_player.txt",
           emptyStatePlayerRows("AAA", "BBB") + "\r\n" + emptyStatePlayerRows("BBB", "AAA")},
          {"07_AAA-BBB_team.txt",
           emptyStateTeamRow("AAA", "BBB") + "\r\n" + emptyStateTeamRow("BBB", "AAA")}},
         {"07_AAA-BBB_player.txt", "07_AAA-BBB_team.txt", "week07.sta"}});

    // Cut inside each region in turn; the warning names the first region cut
    // short, and the files are those of the same bytes read from memory.
    struct Cut {
        std::string region;
        std::vector<std::string> profileArgs;
        SourceChoice choice;
        std::size_t size;
    };
    const SourceChoice ownOffsets = offsetsChoice({20137, 1030, 9109, 26899});
    const Cut cuts[] = {
        {"team names", {"--emulator", "nesticle"}, profileChoice(nesticleProfile), 20150},
        {"team 1 statistics",
         {"--emulator", "nesticle", "--partial"},
         profileChoice(partialProfile(nesticleProfile)),
         1100},
        {"team 1 injury flags",
         {"--emulator", "nesticle", "--partial"},
         profileChoice(partialProfile(nesticleProfile)),
         1281},
        {"team 2 statistics",
         {"--emulator", "nesticle", "--partial"},
         profileChoice(partialProfile(nesticleProfile)),
         1400},
        {"team 2 injury flags",
         {"--emulator", "nesticle", "--partial"},
         profileChoice(partialProfile(nesticleProfile)),
         1543},
        {"defender side tables",
         {"--emulator", "nesticle", "--partial"},
         profileChoice(partialProfile(nesticleProfile)),
         8075},
        {"score bytes",
         {"--emulator", "nesticle", "--partial"},
         profileChoice(partialProfile(nesticleProfile)),
         9114},
        {"extra bytes", {"--offsets", "20137,1030,9109,26899"}, ownOffsets, 26900},
    };
    for (const Cut& cut : cuts) {
        const std::string bytes = cutState("nesticle/week03.sta", cut.size);
        const test::ExtractedFiles files = fromMemory(bytes, "week03.sta", cut.choice);
        std::string names = isPartial(cut.choice) ? "03_AAA-BBB" : "03_NYG-DAL";
        if (cut.region == "team names") names = "03_NYG-";  // team 2's name lies past the end
        std::string rowName = "CutInside" + cut.region;
        std::erase(rowName, ' ');
        table.push_back({rowName,
                         [bytes](const fs::path& dir) { writeFile(dir / "week03.sta", bytes); },
                         with(cut.profileArgs, {"week03.sta"}),
                         0,
                         "quillorn-cli: warning: week03.sta: the file ends before the end of the " +
                             cut.region + " (is it the right emulator?)\n",
                         names + "_player.txt\n" + names + "_team.txt\n",
                         {{names + "_player.txt", files.player}, {names + "_team.txt", files.team}},
                         {names + "_player.txt", names + "_team.txt", "week03.sta"}});
    }

    // Team names the season book would refuse (junkNames): warned of, and
    // the files written; with --strict the status is 1, for scripts.
    struct Junk {
        std::string name;
        std::string team2;  // team 2's abbreviation, over the state's DAL
        std::string suggested;
        std::string warning;
    };
    const Junk junk[] = {
        {"TeamsOfOneName", "NYG", "03_NYG-NYG", "both teams' abbreviations are \"NYG\""},
        {"TeamNameOfSpacesOnly", "   ", "03_NYG-   ",
         "team 2's abbreviation \"   \" is only spaces"},
    };
    for (const Junk& j : junk) {
        std::string bytes = readFile(golden / "nesticle/week03.sta");
        bytes.replace(nesticleProfile.offsets.teamNamesOffset + secondTeamNameDistance, 3, j.team2);
        const test::ExtractedFiles files =
            fromMemory(bytes, "week03.sta", profileChoice(nesticleProfile));
        const std::string err =
            "quillorn-cli: warning: week03.sta: " + j.warning + " (is it the right emulator?)\n";
        for (const bool strict : {false, true}) {
            std::vector<std::string> args{"--emulator", "nesticle", "week03.sta"};
            if (strict) args.insert(args.begin(), "--strict");
            table.push_back(
                {j.name + (strict ? "Strict" : ""),
                 [bytes](const fs::path& dir) { writeFile(dir / "week03.sta", bytes); },
                 args,
                 strict ? 1 : 0,
                 err,
                 j.suggested + "_player.txt\n" + j.suggested + "_team.txt\n",
                 {{j.suggested + "_player.txt", files.player},
                  {j.suggested + "_team.txt", files.team}},
                 {j.suggested + "_player.txt", j.suggested + "_team.txt", "week03.sta"}});
        }
    }
    // A text file forced to be read as Nestopia's save state: its files are
    // written, as that emulator's offsets read them, with the names' warnings.
    {
        const std::string text(30000, '\n');
        const test::ExtractedFiles files = fromMemory(text, "week05.txt", *choiceNamed("nestopia"));
        const std::string notPlain =
            "abbreviation \"\\x0A\" is not plain text (is it the right "
            "emulator?)\n";
        table.push_back({"TextFileForcedAsNestopiaStrict",
                         [text](const fs::path& dir) { writeFile(dir / "week05.txt", text); },
                         {"--strict", "--emulator", "nestopia", "week05.txt"},
                         1,
                         "quillorn-cli: warning: week05.txt: team 1's " + notPlain +
                             "quillorn-cli: warning: week05.txt: team 2's " + notPlain,
                         "05__-__player.txt\n05__-__team.txt\n",
                         {{"05__-__player.txt", files.player}, {"05__-__team.txt", files.team}},
                         {"05__-__player.txt", "05__-__team.txt", "week05.txt"}});
    }
    // --strict in a batch: the good save state and the one warned of are both
    // written, and the status is 1; without a warning it stays 0.
    table.push_back(
        {"StrictBatchOfAGoodAndACutSaveState",
         [](const fs::path& dir) {
             fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
             writeFile(dir / "week07.sta", "");
         },
         {"--strict", "--emulator", "nesticle", "--partial", "week03.sta", "week07.sta"},
         1,
         "quillorn-cli: warning: week07.sta: the file holds none of the game's data: it is 0 "
         "bytes long, and the game's data begin at byte 1030 (is it the right emulator?)\n",
         "03_AAA-BBB_player.txt\n03_AAA-BBB_team.txt\n07_AAA-BBB_player.txt\n07_AAA-BBB_team.txt\n",
         {{"03_AAA-BBB_player.txt", test::goldenFile("nesticle", "partial", "player.txt")},
          {"07_AAA-BBB_team.txt",
           emptyStateTeamRow("AAA", "BBB") + "\r\n" + emptyStateTeamRow("BBB", "AAA")}},
         {"03_AAA-BBB_player.txt", "03_AAA-BBB_team.txt", "07_AAA-BBB_player.txt",
          "07_AAA-BBB_team.txt", "week03.sta", "week07.sta"}});
    table.push_back({"StrictWithoutAWarning",
                     [](const fs::path& dir) {
                         fs::copy_file(golden / "nesticle/week03.sta", dir / "week03.sta");
                     },
                     {"--strict", "--emulator", "nesticle", "--no-team", "week03.sta"},
                     0,
                     "",
                     "03_NYG-DAL_player.txt\n",
                     {{"03_NYG-DAL_player.txt", goldenFull("nesticle", "player.txt")}},
                     {"03_NYG-DAL_player.txt", "week03.sta"}});

    // A sparse file past 4 GiB whose size, cut to 32 bits, would be the one
    // VirtuaNES size with other offsets: read at its own offsets.
    table.push_back({"SparseFileBeyondFourGibibytes",
                     [](const fs::path& dir) {
                         fs::copy_file(golden / "virtuanes/game07.st0", dir / "game07.st0");
                         fs::resize_file(dir / "game07.st0", (std::uintmax_t{4} << 30) + 17252);
                     },
                     {"--emulator", "virtuanes", "game07.st0"},
                     0,
                     "",
                     "07_BUF-MIA_player.txt\n07_BUF-MIA_team.txt\n",
                     {{"07_BUF-MIA_player.txt", goldenFull("virtuanes", "player.txt")},
                      {"07_BUF-MIA_team.txt", goldenFull("virtuanes", "team.txt")}},
                     {"07_BUF-MIA_player.txt", "07_BUF-MIA_team.txt", "game07.st0"}});
    return table;
}

class HardeningTest : public ::testing::TestWithParam<test::CliRow> {
  protected:
    test::TempDir dir;
};

TEST_P(HardeningTest, GivesItsStatusMessageFilesAndFolder) {
    test::runRow(GetParam(), dir.path());
}

std::vector<test::CliRow> cliRows() {
    std::vector<test::CliRow> out;
    for (const Row& row : rows()) out.push_back(asCliRow(row));
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, HardeningTest, ::testing::ValuesIn(cliRows()), test::rowName);

}  // namespace
}  // namespace quillorn
