// A season book from a dialog's questions, and the words the dialog tells it in.
#include "run/run_season.h"

#include <gtest/gtest.h>

#include <tuple>

#include "run/book_text.h"
#include "support/scripted_chooser.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using season::BookMessage;
using season::Problem;
using test::ScriptedChooser;

const std::string golden = QUILLORN_GOLDEN_DIR;

// A file of no signature that holds a game at both Nesticle's and Nestopia's
// fixed offsets, whose period scores (all 0) add up at both: auto cannot
// tell which emulator made it.
std::string ambiguousState() {
    std::string bytes(26900, '\0');
    for (const auto& [at, team1, team2] :
         {std::tuple{nesticleProfile.offsets.teamNamesOffset, "NYG", "DAL"},
          std::tuple{nestopiaProfile.offsets.teamNamesOffset, "SF ", "CHI"}}) {
        bytes.replace(static_cast<std::size_t>(at), 3, team1);
        bytes.replace(static_cast<std::size_t>(at + secondTeamNameDistance), 3, team2);
    }
    return bytes;
}

class RunSeasonTest : public ::testing::Test {
  protected:
    // A game as its player and team files, and a Nestopia save state, which
    // has no signature.
    std::vector<std::string> rows() const {
        return {golden + "/virtuanes/full/player.txt", golden + "/virtuanes/full/team.txt"};
    }
    std::string state() const { return golden + "/nestopia/week12.nst"; }
    std::string folder() const { return dir.path().string(); }
    // The ambiguous state in the test's folder as name.
    std::string ambiguous(const std::string& name) const {
        fs::create_directories(dir / "in");
        test::writeFile(dir / "in" / name, ambiguousState());
        return (dir / "in" / name).string();
    }

    test::TempDir dir;
    ScriptedChooser chooser;
    int owner = 0;
};

const std::vector<std::string> bookFiles = {"games.csv", "players.csv", "season.html",
                                            "standings.csv"};

TEST_F(RunSeasonTest, RowsFilesNeedNoEmulator) {
    chooser.inputSets = {rows()};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    EXPECT_FALSE(run.cancelled);
    EXPECT_EQ(run.games, 1u);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(dir.names(), bookFiles);
    EXPECT_EQ(run.page, (dir / "season.html").string());
    EXPECT_EQ(bookSummaryText(run),
              "The season book was written to:\n" + folder() + "\n1 game counted, from 2 files.");
    EXPECT_TRUE(bookMessageLines(run).empty());
}

TEST_F(RunSeasonTest, AMixedFolderOfStatesWithoutASignatureMakesOneBookWithoutAQuestion) {
    // Three emulators' states, as the bundled examples are: auto reads each
    // at its own emulator's offsets.
    std::vector<std::string> inputs = rows();
    for (const char* state :
         {"/nesticle/week03.sta", "/nestopia/week12.nst", "/virtuanes-17252/game09.st1"})
        inputs.push_back(golden + state);
    chooser.inputSets = {inputs};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    EXPECT_EQ(run.games, 4u);
    const std::string games = test::readFile((dir / "games.csv").string());
    for (const char* game : {"3,NYG,", "12,SF,", "9,KC,", "7,BUF,"})
        EXPECT_NE(games.find(game), std::string::npos) << game << "\n" << games;
    // Each says where it was read, as a warning.
    std::vector<std::string> warnings;
    for (const BookMessage& m : run.messages) {
        EXPECT_EQ(m.problem, Problem::DataWarning);
        warnings.push_back(m.detail);
    }
    const std::string note = "it has no save-state signature and was read at ";
    const std::string where = "'s fixed offsets, the only ones where its game makes sense";
    EXPECT_EQ(warnings,
              (std::vector<std::string>{note + "Nesticle" + where, note + "Nestopia" + where,
                                        note + "VirtuaNES" + where}));
}

TEST_F(RunSeasonTest, AStateAutoCannotReadIsAskedAboutBeforeTheBookAndReadAsTheEmulatorChosen) {
    std::vector<std::string> inputs = rows();
    inputs.push_back(state());
    inputs.push_back(ambiguous("week04.nst"));
    chooser.inputSets = {inputs};
    chooser.emulators = {nestopiaProfile};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(),
              (std::vector<std::string>{"inputs", "details", "emulator", "folder"}));
    EXPECT_EQ(chooser.calls[2].count, 1u);  // the one auto cannot read
    EXPECT_EQ(chooser.calls[2].suggested, SourceKind::Nestopia);
    EXPECT_EQ(run.games, 3u);
    const std::string games = test::readFile((dir / "games.csv").string());
    EXPECT_NE(games.find("4,SF ,"), std::string::npos) << games;  // at Nestopia's offsets
    EXPECT_NE(games.find("12,SF,"), std::string::npos) << games;
}

TEST_F(RunSeasonTest, NoEmulatorChosenWritesNothing) {
    chooser.inputSets = {{ambiguous("week04.sav")}};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details", "emulator"}));
    EXPECT_EQ(chooser.calls[2].suggested, std::nullopt);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(bookSummaryText(run), "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in"});
}

TEST_F(RunSeasonTest, TheBookTakesItsTitleAndLabelsFile) {
    test::writeFile(dir / "labels.txt", "3,Pass attempts\n");
    chooser.inputSets = {rows()};
    chooser.details = {BookDetails{"Demo League", (dir / "labels.txt").string()}};
    chooser.answers = {(dir / "book").string()};
    fs::create_directory(dir / "book");
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(run.games, 1u);
    const std::string page = test::readFile((dir / "book" / "season.html").string());
    EXPECT_NE(page.find("<title>Demo League</title>"), std::string::npos);
    EXPECT_NE(page.find("Pass attempts"), std::string::npos);
    EXPECT_NE(test::readFile((dir / "book" / "players.csv").string()).find("Pass attempts"),
              std::string::npos);
}

TEST_F(RunSeasonTest, ALabelsFileThatCannotBeTakenMakesNoBook) {
    test::writeFile(dir / "labels.txt", "3,Pass attempts\nthirty,Yards\n");
    chooser.inputSets = {rows()};
    chooser.details = {BookDetails{"", (dir / "labels.txt").string()}};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details"}));
    EXPECT_FALSE(run.cancelled);
    EXPECT_FALSE(run.madeFiles);
    EXPECT_EQ(bookSummaryText(run),
              "No season book was written: the labels file cannot be taken:\n" +
                  (dir / "labels.txt").string() +
                  "\nline 2: \"thirty\" is no statistics column (3 to 30)");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"labels.txt"});
}

TEST_F(RunSeasonTest, CancelledDetailsWriteNothing) {
    chooser.inputSets = {rows()};
    chooser.details = {std::nullopt};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details"}));
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(dir.names().empty());
}

struct SuggestionCase {
    const char* name;
    std::vector<std::string> paths;
    std::optional<SourceKind> suggested;
};

void PrintTo(const SuggestionCase& c, std::ostream* os) {
    *os << c.name;
}

const SuggestionCase suggestionCases[] = {
    {"nestopia", {"/s/week01.nst", "/s/WEEK02.NST"}, SourceKind::Nestopia},
    {"virtuanes_any_slot", {"/s/week01.st0", "/s/week02.st9"}, SourceKind::VirtuaNES},
    {"nesticle", {"/s/week01.sta"}, SourceKind::Nesticle},
    {"mixed", {"/s/week01.nst", "/s/week02.sta"}, std::nullopt},
    {"one_of_no_emulator", {"/s/week01.nst", "/s/week02.sav"}, std::nullopt},
    {"no_ending", {"/s/week01"}, std::nullopt},
    {"st_without_a_digit", {"/s/week01.stx"}, std::nullopt},
};

class SuggestedEmulatorTest : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestedEmulatorTest, IsTheOneEveryNameEndsLikeOrNone) {
    EXPECT_EQ(suggestedEmulator(GetParam().paths), GetParam().suggested);
}

INSTANTIATE_TEST_SUITE_P(Names, SuggestedEmulatorTest, ::testing::ValuesIn(suggestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunSeasonTest, OnlyStatesAutoCannotReadNeedAnEmulator) {
    const SourceChoice automatic = formatChoice(std::nullopt);
    EXPECT_FALSE(needsEmulator(rows()[0], automatic));
    EXPECT_FALSE(needsEmulator(rows()[1], automatic));
    EXPECT_FALSE(needsEmulator(state(), automatic));
    EXPECT_FALSE(needsEmulator((dir / "missing.nst").string(), automatic));  // the book says why
    EXPECT_TRUE(needsEmulator(ambiguous("week04.nst"), automatic));
    test::writeFile(dir / "empty.nst", "");
    EXPECT_TRUE(needsEmulator((dir / "empty.nst").string(), automatic));
}

TEST_F(RunSeasonTest, FilesThatCannotBeWrittenAreNamedWithTheirReason) {
    chooser.inputSets = {rows()};
    chooser.answers = {(dir / "gone").string()};
    const BookRun run = runSeasonBook(chooser, &owner);
    ASSERT_EQ(run.files.size(), 4u);
    std::string expected = "The season book could not be written whole to:\n" +
                           (dir / "gone").string() + "\n1 game counted, from 2 files.";
    for (const FileResult& file : run.files) {
        EXPECT_EQ(file.outcome, FileOutcome::Failed);
        EXPECT_EQ(file.reason, "No such file or directory");
        expected += "\n\nThis file could not be written:\n" + file.path + "\n" + file.reason;
    }
    EXPECT_EQ(run.page, "");
    EXPECT_EQ(bookSummaryText(run), expected);
}

struct WordingCase {
    const char* name;
    BookMessage message;
    std::string text;  // after "/s/a.nst: ", or "/s/a.nst, " before a game
};

void PrintTo(const WordingCase& c, std::ostream* os) {
    *os << c.name;
}

BookMessage about(Problem problem, std::optional<season::GameId> game = std::nullopt) {
    BookMessage m;
    m.problem = problem;
    m.game = std::move(game);
    return m;
}

template <typename Change>
BookMessage with(BookMessage m, Change change) {
    change(m);
    return m;
}

const season::GameId game7{7, "NYG", "DAL"};

const WordingCase wordingCases[] = {
    {"unreadable",
     with(about(Problem::Unreadable),
          [](BookMessage& m) {
              m.failure = Failure{Failure::Kind::Open, "/s/a.nst", "No such file or directory", {}};
          }),
     "No such file or directory; nothing of it is counted"},
    {"no_game_data", about(Problem::NoGameData),
     "the file ends before the game's data begin (a save state of another emulator?); nothing of "
     "it is counted"},
    {"empty_name",
     with(about(Problem::JunkNames, game7),
          [](BookMessage& m) {
              m.detail = "empty";
              m.count = 2;
          }),
     "game 7 NYG-DAL: team 2 has no name (a save state read as another emulator's?); the game is "
     "not counted"},
    {"unprintable_name",
     with(about(Problem::JunkNames, season::GameId{7, std::string("\x01\x02", 2), "DAL"}),
          [](BookMessage& m) {
              m.detail = "unprintable";
              m.count = 1;
          }),
     "game 7 \\x01\\x02-DAL: the name of team 1 is no plain text (a save state read as another "
     "emulator's?); the game is not counted"},
    {"equal_names",
     with(about(Problem::JunkNames, season::GameId{7, "NYG", "NYG"}),
          [](BookMessage& m) { m.detail = "equal"; }),
     "game 7 NYG-NYG: both teams go by one name (a save state read as another emulator's?); the "
     "game is not counted"},
    {"not_a_row", with(about(Problem::NotARow), [](BookMessage& m) { m.line = 51; }),
     "line 51 is not a row; the game is not counted"},
    {"rows_before_another_game",
     with(about(Problem::RowsBeforeOtherGame, game7),
          [](BookMessage& m) {
              m.line = 71;
              m.count = 20;
              m.of = 50;
          }),
     "game 7 NYG-DAL: line 71: 20 of its 50 rows, then a row of another game; those rows are not "
     "counted"},
    {"not_a_first_row",
     with(about(Problem::NotAFirstRow),
          [](BookMessage& m) {
              m.line = 1;
              m.detail = "RB1";
          }),
     "line 1: a game begins with a RB1 row, not QB1's; those rows are not counted"},
    {"unpaired_team_row",
     with(about(Problem::UnpairedTeamRow, game7), [](BookMessage& m) { m.line = 3; }),
     "game 7 NYG-DAL: line 3: team 1's row with no row of team 2 after it; it is not counted"},
    {"cut_short",
     with(about(Problem::CutShort),
          [](BookMessage& m) {
              m.count = 20;
              m.of = 50;
          }),
     "the file ends 20 rows into a game of 50 (was it cut short?); those rows are not counted"},
    {"disagrees_with_another_file",
     with(about(Problem::Disagrees, game7),
          [](BookMessage& m) {
              m.detail = "team";
              m.otherInput = 1;
          }),
     "game 7 NYG-DAL: its team rows are not those of /s/b.txt; the game is not counted"},
    {"disagrees_with_itself",
     with(about(Problem::Disagrees, game7), [](BookMessage& m) { m.detail = "player"; }),
     "game 7 NYG-DAL: its player rows are not those of an earlier copy in the same file; the game "
     "is not counted"},
    {"not_bcd",
     with(about(Problem::NotBcd, game7),
          [](BookMessage& m) {
              m.detail = "1E";
              m.count = 17;
          }),
     "game 7 NYG-DAL: the total score in column 17, 1E, is no score the game shows; the game is "
     "left out of the standings"},
    {"past_the_end_one",
     with(about(Problem::PastTheEnd, game7), [](BookMessage& m) { m.count = 1; }),
     "game 7 NYG-DAL: 1 value lies past the end of the save state and is left out of the totals"},
    {"past_the_end_many",
     with(about(Problem::PastTheEnd, game7), [](BookMessage& m) { m.count = 12; }),
     "game 7 NYG-DAL: 12 values lie past the end of the save state and are left out of the "
     "totals"},
};

class BookWordingTest : public ::testing::TestWithParam<WordingCase> {};

TEST_P(BookWordingTest, NamesTheInputAndWordsTheData) {
    const std::vector<std::string> inputs = {"/s/a.nst", "/s/b.txt"};
    const std::string after = GetParam().message.game ? ", " : ": ";
    EXPECT_EQ(bookMessageText(GetParam().message, inputs), "/s/a.nst" + after + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Messages, BookWordingTest, ::testing::ValuesIn(wordingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BookWording, RefusalsBeforeWarningsEachUnderItsHeading) {
    BookRun run;
    run.inputs = {"/s/a.nst", "/s/b.txt"};
    run.messages = {with(about(Problem::PastTheEnd, game7), [](BookMessage& m) { m.count = 2; }),
                    with(about(Problem::NoGameData), [](BookMessage& m) { m.input = 1; }),
                    about(Problem::NothingCounted)};
    EXPECT_EQ(bookMessageLines(run),
              (std::vector<std::string>{
                  "Not counted:",
                  "- /s/b.txt: the file ends before the game's data begin (a save state of "
                  "another emulator?); nothing of it is counted",
                  "", "Warnings:",
                  "- /s/a.nst, game 7 NYG-DAL: 2 values lie past the end of the save state and "
                  "are left out of the totals"}));
    EXPECT_EQ(bookSummaryText(run),
              "No season book was written: no game was counted in the 2 files.");
}

}  // namespace
}  // namespace quillorn
