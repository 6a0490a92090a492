/*
 * Runs a whole extraction with a scripted chooser in place of the dialogs, then compares the
 * report, the questions asked and the files left on disk. The fixture writes one synthetic save
 * state into a temporary folder; the tests script the answers, call runExtraction and look at the
 * folder again, so a stray or missing file shows up in the listing. Further tests call the steps
 * below that directly: readState for paths and game numbers, and renderFiles for how the team file
 * depends on the player file. Byte offsets set in the fixture and the expected rows belong
 * together and have to change together.
 */
#include "run/run_extraction.h"

#include <gtest/gtest.h>

#include "run/notice_text.h"
#include "support/extract_files.h"
#include "support/scripted_chooser.h"
#include "support/test_support.h"
#include "team/team_rows.h"

namespace quillorn {
namespace {

using test::ScriptedChooser;

// GoogleTest builds a new fixture for each test, so the folder, the chooser's script and the save
// state start fresh every time.
class RunExtractionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The placeholders' file: every statistic byte 1, QB1 injured, team 1 wins.
        std::string bytes(13000, '\1');
        // These bytes decide the ends of the expected team rows: QB1 closes team 1's row, NONE
        // closes team 2's, and the results read 1,0,0 and 0,1,0. Changing one of them means
        // changing the strings in EveryCombinationOfAnswers.
        bytes[5781 + 250] = '\xC0';
        bytes[5781 + 251] = bytes[5781 + 252] = '\0';
        bytes[5781 + 511] = bytes[5781 + 512] = bytes[5781 + 513] = '\0';
        bytes[973 + 4] = '\x09';
        test::writeFile(statePath(), bytes);
    }
    // The two digits before the ending become the game number, which is why suggested names start
    // with 12_ and rows carry 12 as their number.
    std::string statePath() const { return (dir / "week12.nst").string(); }
    std::string out(const std::string& name) const { return (dir / name).string(); }

    test::TempDir dir;
    // Without scripted answers the first question counts as cancelled, which
    // CancellingTheSaveStateAsksNothingElse relies on.
    ScriptedChooser chooser;
    // Its address stands in for the dialog's window; the tests compare the pointer and don't use
    // the number.
    int owner = 0;
};

TEST_F(RunExtractionTest, EveryCombinationOfAnswers) {
    struct Case {
        const char* name;
        bool player, team;
    };
    const Case cases[] = {{"both", true, true},
                          {"player only", true, false},
                          {"team only", false, true},
                          {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A chooser per case keeps the log of questions from running on from one case to the next.
        ScriptedChooser script;
        // The answers go in the order of the questions: the save state, the player file, the team
        // file. An empty optional is a cancelled question and skips that file.
        script.answers = {statePath(), c.player ? std::optional(out("p.txt")) : std::nullopt,
                          c.team ? std::optional(out("t.txt")) : std::nullopt};
        // The Partial profile puts AAA and BBB in place of the team names, which in this state are
        // bytes of 1 and would otherwise go into the rows.
        const RunReport report = runExtraction(script, &owner, partialProfile(nestopiaProfile));
        EXPECT_FALSE(report.failed());
        // Skipping the player file must not stop the question about the team file, so three
        // questions are expected in every case.
        EXPECT_EQ(script.asked(), (std::vector<std::string>{"input", "12_AAA-BBB_player.txt",
                                                            "12_AAA-BBB_team.txt"}));
        EXPECT_EQ(script.owners(), (std::vector<WindowHandle>(3, &owner)));
        EXPECT_EQ(report.playerFile.outcome, c.player ? FileOutcome::Done : FileOutcome::Skipped);
        EXPECT_EQ(report.teamFile.outcome, c.team ? FileOutcome::Done : FileOutcome::Skipped);
        std::vector<std::string> expectedFiles = {"week12.nst"};
        if (c.player) expectedFiles.push_back("p.txt");
        if (c.team) expectedFiles.push_back("t.txt");
        // The listing is compared in sorted order, so the expected names are sorted as well.
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(dir.names(), expectedFiles);
        if (c.team) {
            const std::string team = test::readFile(out("t.txt"));
            // A skipped player file leaves zero totals and empty injury lists.
            const std::string expectedStart =
                c.player ? "AAA,12,3084,514,3084,514,1,1," : "AAA,12,0,0,0,0,1,1,";
            // rfind with position 0 can match only at the start, so a result of 0 means that the
            // text begins with expectedStart.
            EXPECT_EQ(team.rfind(expectedStart, 0), 0u) << team;
            // The ending covers the whole of team 2's row. With a player file, a team without
            // injuries says NONE; with a skipped one, both lists are empty, so the rows end in a
            // bare comma. No line break follows the last row.
            EXPECT_TRUE(team.ends_with(
                c.player ? ",1,0,0,BBB,QB1\r\nBBB,12,3084,514,3084,514,1,1,1,1,1,1,1,1,1,1,1,9,0,1,"
                           "0,AAA,NONE"
                         : ",1,0,0,BBB,\r\nBBB,12,0,0,0,0,1,1,1,1,1,1,1,1,1,1,1,9,0,1,0,AAA,"))
                << team;
        }
        // The next case expects its own files alone beside week12.nst. Removing a file that was
        // not written is no error, as remove then just returns false.
        std::filesystem::remove(out("p.txt"));
        std::filesystem::remove(out("t.txt"));
    }
}

TEST_F(RunExtractionTest, TellsHowTheGameNumberWasMadeFromANameNotEndingInTwoDigits) {
    std::filesystem::copy_file(statePath(), dir / "week1a.nst");
    for (const auto& [name, note] : {std::pair<std::string, std::string>{"week12.nst", ""},
                                     {"week1a.nst", "the game number 10 was made from \"1a\""}}) {
        SCOPED_TRACE(name);
        ScriptedChooser script;
        script.answers = {(dir / name).string(), std::nullopt, std::nullopt};
        const RunReport report = runExtraction(script, &owner, partialProfile(nestopiaProfile));
        // Only the start of the note is compared. For week12.nst the expected start is empty and
        // would match any note, so the next check is what proves that there is none.
        EXPECT_EQ(report.numberNote.substr(0, note.size()), note);
        EXPECT_EQ(report.numberNote.empty(), note.empty());
        EXPECT_EQ(hasNotice(report), !note.empty());
        // The number made from the name also reaches the suggested file name: 1a gives 10, hence
        // 10_AAA-BBB_player.txt.
        EXPECT_EQ(script.asked()[1],
                  note.empty() ? "12_AAA-BBB_player.txt" : "10_AAA-BBB_player.txt");
    }
}

TEST_F(RunExtractionTest, CancellingTheSaveStateAsksNothingElse) {
    const RunReport report = runExtraction(chooser, &owner, nestopiaProfile);
    EXPECT_EQ(chooser.asked(), std::vector<std::string>{"input"});
    EXPECT_EQ(report.saveState.outcome, FileOutcome::Skipped);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"week12.nst"});
}

TEST_F(RunExtractionTest, ASaveStateThatCannotBeOpenedIsReported) {
    chooser.answers = {out("missing.nst")};
    const RunReport report = runExtraction(chooser, &owner, nestopiaProfile);
    EXPECT_TRUE(report.failed());
    EXPECT_EQ(report.saveState.outcome, FileOutcome::Failed);
    EXPECT_EQ(report.saveState.path, out("missing.nst"));
    EXPECT_EQ(report.saveState.reason, "No such file or directory");
    EXPECT_EQ(chooser.asked(), std::vector<std::string>{"input"});
}

TEST_F(RunExtractionTest, AFailedWriteIsReportedAndTheRunGoesOn) {
    test::writeFile(out("p.txt"), "old player file");
    std::filesystem::create_directory(dir / "folder");
    // The player file goes below a folder that does not exist and the team file onto a folder, so
    // the two writes fail for different reasons. The second reason shows that the run went on
    // after the first failure.
    chooser.answers = {statePath(), out("missing-folder/p.txt"), out("folder")};
    RunReport report = runExtraction(chooser, &owner, nestopiaProfile);
    EXPECT_TRUE(report.failed());
    EXPECT_EQ(report.playerFile.outcome, FileOutcome::Failed);
    EXPECT_EQ(report.playerFile.reason, "No such file or directory");
    EXPECT_EQ(report.teamFile.outcome, FileOutcome::Failed);
    EXPECT_EQ(report.teamFile.reason, "is a folder");
    // The missing folder was not made for the player file, and neither failed write left a
    // temporary file behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "p.txt", "week12.nst"}));
    EXPECT_EQ(test::readFile(out("p.txt")), "old player file");
}

TEST_F(RunExtractionTest, AnExistingFileIsReplacedWholeAndNoTemporaryFileStays) {
    test::writeFile(out("p.txt"), std::string(100000, 'x'));
    chooser.answers = {statePath(), out("p.txt"), std::nullopt};
    runExtraction(chooser, &owner, nestopiaProfile);
    const std::string player = test::readFile(out("p.txt"));
    // This profile reads the team names from the state, so the row starts with the three bytes of
    // 1 instead of AAA.
    EXPECT_EQ(player.rfind("\x01\x01\x01QB1,12,", 0), 0u);
    // Line breaks stand between rows and not after the last, so 49 of them make 50 rows.
    EXPECT_EQ(std::count(player.begin(), player.end(), '\n'), 49);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.txt", "week12.nst"}));
}

TEST_F(RunExtractionTest, AFileThatHoldsNoneOfTheGamesDataIsWrittenAndSaysSo) {
    test::writeFile(dir / "notes12.txt", "just a note");  // 11 bytes, no signature
    chooser.answers = {out("notes12.txt"), out("p.txt"), out("t.txt")};
    const RunReport report = runExtraction(chooser, &owner, nestopiaProfile);
    EXPECT_FALSE(report.failed());
    // The file ends at byte 11, long before byte 973, yet that is a warning and not a failure:
    // both output files are still written.
    EXPECT_EQ(report.warnings,
              std::vector<std::string>{"the file holds none of the game's data: it is 11 bytes "
                                       "long, and the game's data begin at byte 973"});
    EXPECT_EQ(report.playerFile.outcome, FileOutcome::Done);
    EXPECT_EQ(report.teamFile.outcome, FileOutcome::Done);
    const std::string player = test::readFile(out("p.txt"));
    // With no bytes for the names the row starts at the position QB1. The missing statistics come
    // out as negative values, and the number 12 still comes from notes12.
    EXPECT_EQ(player.rfind("QB1,12,-1,-1,-1,-1,-257,", 0), 0u) << player;
    EXPECT_TRUE(warningText(report).ends_with(
        "byte 973 (is it the right emulator?)\nThe files were written anyway."));
}

TEST(ReadState, OpensThePathAsGivenAndNumbersTheGameFromTheFullPath) {
    test::TempDir dir;
    test::writeFile(dir / "game08.sta", test::nesticleStateNamedK());
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // since a failing ASSERT returns from the test at once and would leave later tests in the
    // temporary folder.
    std::filesystem::current_path(dir.path());
    const Result<ReadState> read =
        readState("game08.sta", "/saves/week31.sta", profileChoice(nesticleProfile));
    const Result<ReadState> missing =
        readState("missing.sta", "/saves/missing.sta", profileChoice(nesticleProfile));
    std::filesystem::current_path(before);
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    EXPECT_EQ(read->game.teams.team1, "K");
    // The opened file is game08 but the full path says week31, so 31 proves that the number comes
    // from the second argument.
    EXPECT_EQ(read->game.number.gameNumber, 31);
    EXPECT_EQ(read->warnings, (std::vector<std::string>{"team 2's abbreviation is empty"}));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().kind, Failure::Kind::Open);
    // A failure names the path that was opened, not the full path.
    EXPECT_EQ(missing.failure().path, "missing.sta");
    EXPECT_EQ(missing.failure().reason, "No such file or directory");
}

TEST(RenderFiles, TheTeamFileTakesThePlayerRowsUnlessThePlayerFileIsSkipped) {
    std::string bytes(13000, '\1');
    const Result<SaveState> state =
        openSaveState(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      profileChoice(partialProfile(nestopiaProfile)));
    ASSERT_TRUE(state.ok());
    const Game game = readGame(*state, "week12.nst");
    GameFiles written = renderFiles(*state, game, PlayerFile::Written);
    GameFiles skipped = renderFiles(*state, game, PlayerFile::Skipped);
    // One and the same player file either way.
    EXPECT_EQ(written.player(), skipped.player());
    // The team file of a skipped player file: zero totals and empty lists.
    std::string zeroTotals;
    // The expected file is made by calling the row writer directly with empty totals and two empty
    // injury lists.
    writeTeamRows(state->score, state->extra, zeroTotals,
                  {{"AAA", "BBB"}, 12, {}, {std::string_view(), std::string_view()}});
    EXPECT_EQ(renderFiles(*state, game, PlayerFile::Skipped).team(), zeroTotals);
    // Asked for first or after the player file, the team file of a written
    // one takes the player rows' totals.
    EXPECT_NE(renderFiles(*state, game, PlayerFile::Written).team(), zeroTotals);
    // Here the team file is asked for first, while written had already rendered its player file
    // above; both must carry the same totals.
    EXPECT_EQ(renderFiles(*state, game, PlayerFile::Written).team(), written.team());
}

TEST(RenderFiles, RendersEachFileOnceWhateverTheOrderItIsAskedFor) {
    std::string bytes(13000, '\2');
    const Result<SaveState> state =
        openSaveState(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      profileChoice(nestopiaProfile));
    ASSERT_TRUE(state.ok());
    const Game game = readGame(*state, "week12.nst");
    GameFiles teamFirst = renderFiles(*state, game, PlayerFile::Written);
    GameFiles playerFirst = renderFiles(*state, game, PlayerFile::Written);
    // Kept as a reference so that the address can be compared below; a copy would have an address
    // of its own.
    const std::string& team = teamFirst.team();
    EXPECT_EQ(playerFirst.player(), teamFirst.player());
    EXPECT_EQ(playerFirst.team(), team);
    // Kept: the same bytes, not rendered again.
    EXPECT_EQ(&teamFirst.team(), &team);
    EXPECT_EQ(&teamFirst.player(), &teamFirst.player());
}

TEST(RunExtraction, EachRunStartsFromTheProfileItWasGiven) {
    test::TempDir dir;
    std::string bytes(17252, '\0');
    bytes[11190] = 'K';
    test::writeFile(dir / "game09.st1", bytes);
    const SourceProfile button = virtuanesProfile;
    // Two runs from one profile object: if the first changed anything in it, the second reading or
    // the final comparison with virtuanesProfile would differ.
    for (int run = 0; run < 2; ++run) {
        const Result<SaveState> state =
            openSaveState((dir / "game09.st1").string(), profileChoice(button));
        ASSERT_TRUE(state.ok()) << state.failure().reason;
        const test::ExtractedFiles files = test::extractFiles(*state, "game09.st1");
        EXPECT_EQ(files.team.rfind("K,9,", 0), 0u) << files.team;
    }
    EXPECT_EQ(button, virtuanesProfile);
}

}  // namespace
}  // namespace quillorn
