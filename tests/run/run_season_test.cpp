// A season book from a dialog's questions, and the words the dialog tells it in.
#include "run/run_season.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "run/book_text.h"
#include "run/messages.h"
#include "season/season_site.h"
#include "support/scripted_chooser.h"
#include "support/test_support.h"

namespace quillorn {
namespace {

namespace fs = std::filesystem;
using season::BookMessage;
using test::ScriptedChooser;

// The build passes the folder of reference files in as a macro. Paths are added with a leading
// slash, so the value needs none at its end.
const std::string golden = QUILLORN_GOLDEN_DIR;

// A file of no signature that holds a game at both Nesticle's and Nestopia's
// fixed offsets, whose period scores (all 0) add up at both: auto cannot
// tell which emulator made it.
std::string ambiguousState() {
    // Zero bytes give period scores that add up at any offset, so the team names placed below are
    // all that the two readings differ in.
    std::string bytes(26900, '\0');
    for (const auto& [at, team1, team2] :
         {std::tuple{nesticleProfile.offsets.teamNamesOffset, "NYG", "DAL"},
          std::tuple{nestopiaProfile.offsets.teamNamesOffset, "SF ", "CHI"}}) {
        // Three characters replace three bytes, so the length and every later offset stay the
        // same. This is why SF carries a trailing space.
        bytes.replace(static_cast<std::size_t>(at), 3, team1);
        bytes.replace(static_cast<std::size_t>(at + secondTeamNameDistance), 3, team2);
    }
    return bytes;
}

// Drives runSeasonBook through a scripted chooser: a test sets the answers, makes the book, then
// checks the questions asked, the BookRun and the files on disk. Inputs come from the reference
// folder, which is read or copied from but not written to, and output goes to the temporary
// folder.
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
        // create_directories accepts a folder that is already there, so a test may make several
        // states. The name's ending matters to callers, since the suggested emulator is taken from
        // it: .nst suggests Nestopia, .sav suggests none.
        fs::create_directories(dir / "in");
        test::writeFile(dir / "in" / name, ambiguousState());
        return (dir / "in" / name).string();
    }

    test::TempDir dir;
    // Each kind of question has its own script: inputSets, details, emulators, replaceAnswers, and
    // answers for the folder. An unscripted details question lets the run go on, while an
    // unscripted emulator question cancels it.
    ScriptedChooser chooser;
    int owner = 0;
};

// Sorted as the folder listing is, since tests compare the two directly. These are the four files
// of a book without a league; a league file adds leaders.csv.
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
    std::vector<std::string> names = bookFiles;
    // Position 3 lies between season.html and standings.csv, where site belongs in sorted order.
    names.insert(names.begin() + 3, "site");  // its website, beside the book's files
    EXPECT_EQ(dir.names(), names);
    EXPECT_EQ(run.page, (dir / "season.html").string());
    // A game's player file and team file are two inputs but one game, hence 1 game from 2 files.
    EXPECT_EQ(bookSummaryText(run), "The season book was written to:\n" + folder() +
                                        "\n1 game counted, from 2 files.\nWebsite (7 files):\n" +
                                        (dir / "site").string());
    EXPECT_TRUE(bookMessageLines(run).empty());
    EXPECT_EQ(run.league, "");  // none beside the inputs: the book of no league
}

TEST_F(RunSeasonTest, AMixedFolderOfStatesWithoutASignatureMakesOneBookWithoutAQuestion) {
    // Three emulators' states, as the bundled examples are: auto reads each
    // at its own emulator's offsets.
    std::vector<std::string> inputs = rows();
    // The loop variable hides the fixture's state() inside the loop, so golden + state joins the
    // path given here.
    for (const char* state :
         {"/nesticle/week03.sta", "/nestopia/week12.nst", "/virtuanes-17252/game09.st1"})
        inputs.push_back(golden + state);
    chooser.inputSets = {inputs};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    // The two rows files make one game and each of the three states another. The game numbers 3,
    // 12 and 9 come from the states' file names, and 7 is the game of the rows.
    EXPECT_EQ(run.games, 4u);
    const std::string games = test::readFile((dir / "games.csv").string());
    for (const char* game : {"3,NYG,", "12,SF,", "9,KC,", "7,BUF,"})
        EXPECT_NE(games.find(game), std::string::npos) << game << "\n" << games;
    // Each says where it was read, as a warning.
    std::vector<std::string> warnings;
    for (const BookMessage& m : run.messages) {
        const auto* warning = std::get_if<season::about::DataWarning>(&m.what);
        // get_if gives null for another kind of message, so the test has to stop here before the
        // pointer is used.
        ASSERT_TRUE(warning);
        warnings.push_back(warning->warning);
    }
    const std::string note = "it has no save-state signature and was read at ";
    const std::string where = "'s fixed offsets, the only ones where its game makes sense";
    // The warnings follow the order in which the inputs were given. The rows files have none, as
    // they are not read at any emulator's offsets.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{note + "Nesticle" + where, note + "Nestopia" + where,
                                        note + "VirtuaNES" + where}));
}

TEST_F(RunSeasonTest, AStateAutoCannotReadIsAskedAboutBeforeTheBookAndReadAsTheEmulatorChosen) {
    std::vector<std::string> inputs = rows();
    inputs.push_back(state());
    inputs.push_back(ambiguous("week04.nst"));
    chooser.inputSets = {inputs};
    // The scripted emulator applies to the state that auto cannot read. The reference Nestopia
    // state among the inputs is read without a question.
    chooser.emulators = {nestopiaProfile};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(),
              (std::vector<std::string>{"inputs", "details", "emulator", "folder"}));
    // Calls are logged from 0, so index 2 is the emulator question, after inputs and details. Its
    // count is that of the states in doubt, not of all four inputs.
    EXPECT_EQ(chooser.calls[2].count, 1u);  // the one auto cannot read
    EXPECT_EQ(chooser.calls[2].suggested, SourceKind::Nestopia);
    EXPECT_EQ(run.games, 3u);
    const std::string games = test::readFile((dir / "games.csv").string());
    // At Nesticle's offsets the same file would say NYG, so SF shows that the chosen emulator was
    // used. The trailing space is the one that ambiguousState wrote and tells this row from game
    // 12 below.
    EXPECT_NE(games.find("4,SF ,"), std::string::npos) << games;  // at Nestopia's offsets
    EXPECT_NE(games.find("12,SF,"), std::string::npos) << games;
}

TEST_F(RunSeasonTest, NoEmulatorChosenWritesNothing) {
    chooser.inputSets = {{ambiguous("week04.sav")}};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details", "emulator"}));
    // The ending .sav belongs to no emulator that is suggested by name, so the question comes
    // without a suggestion.
    EXPECT_EQ(chooser.calls[2].suggested, std::nullopt);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(bookSummaryText(run), "");
    // The folder in was made by ambiguous() to hold the input; the run itself added nothing.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in"});
}

TEST_F(RunSeasonTest, TheBookTakesItsTitleAndLabelsFile) {
    test::writeFile(dir / "labels.txt", "3,Pass attempts\n");
    chooser.inputSets = {rows()};
    // The details are the title and the path of the labels file. The label for column 3 must then
    // turn up both in the page and in the header data of players.csv.
    chooser.details = {BookDetails{"Demo League", (dir / "labels.txt").string()}};
    chooser.answers = {(dir / "book").string()};
    // The chosen folder has to be there before the run, because the book's files fail with No such
    // file or directory when it is missing.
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
    // The first line is a valid label and the second is not: one bad line refuses the whole file,
    // and the message gives its line number.
    test::writeFile(dir / "labels.txt", "3,Pass attempts\nthirty,Yards\n");
    chooser.inputSets = {rows()};
    chooser.details = {BookDetails{"", (dir / "labels.txt").string()}};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    // The labels file is checked straight after the details, so the folder is not asked for when
    // no book can be made.
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details"}));
    // A refusal is not a cancel: the summary of a cancelled run is empty, while this one has to
    // tell the reason.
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
    // An explicit empty optional cancels the question. Leaving details unscripted would not, as
    // the tests above show.
    chooser.details = {std::nullopt};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details"}));
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(dir.names().empty());
}

// A league of the two teams of rows(), its name and season the page's title.
const std::string demoLeague =
    "name = \"Demo League\"\n"
    "season = \"2026\"\n"
    "playoff_teams = 1\n"
    "[teams.BUF]\n"
    "name = \"Buffalo\"\n"
    "players = { QB1 = \"J. Smith\" }\n"
    "[[division]]\n"
    "name = \"East\"\n"
    "teams = [\"BUF\", \"MIA\"]\n";

// Adds a league file to the inputs. The rows are copied because the league is looked for beside
// the first input, and the reference folder must not receive a league.toml.
class RunSeasonLeagueTest : public RunSeasonTest {
  protected:
    // rows() copied into dir/in, with league as league.toml beside them.
    std::vector<std::string> leagueInputs(const std::string& league) const {
        // The folder keeps the inputs apart from the output, so tests can list what the run left
        // in either place.
        fs::create_directories(dir / "in");
        std::vector<std::string> inputs;
        // The order of rows() is kept, so the player file is the first input and league.toml lies
        // beside it.
        for (const std::string& file : rows()) {
            const fs::path to = dir / "in" / fs::path(file).filename();
            fs::copy_file(file, to);
            inputs.push_back(to.string());
        }
        test::writeFile(leaguePath(), league);
        return inputs;
    }
    std::string leaguePath() const { return (dir / "in" / "league.toml").string(); }
};

// The expected book is built here by calling the season library on the same league file and
// inputs, then compared byte for byte with what the dialog's run wrote. The dialog may add
// questions and places to write to, but no content of its own.
TEST_F(RunSeasonLeagueTest, TheLeagueFileBesideTheFirstInputMakesTheCommandLinesBook) {
    const std::vector<std::string> inputs = leagueInputs(demoLeague);
    chooser.inputSets = {inputs};
    chooser.answers = {(dir / "book").string()};
    fs::create_directory(dir / "book");
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(), (std::vector<std::string>{"inputs", "details", "folder"}));
    EXPECT_EQ(run.league, leaguePath());
    EXPECT_EQ(bookSummaryText(run), "The season book was written to:\n" + (dir / "book").string() +
                                        "\n1 game counted, from 2 files.\nLeague file:\n" +
                                        leaguePath() + "\nWebsite (7 files):\n" +
                                        (dir / "book" / "site").string());

    // The book quillorn-cli season --league makes: the same call on the same file.
    season::BookOptions options;
    Result<season::League> league = season::readLeagueFile(leaguePath());
    ASSERT_TRUE(league);
    // The league and keepGames are set before the count is constructed, since the constructor
    // takes the options.
    options.league = std::move(*league);
    std::vector<season::SeasonInput> seasonInputs;
    for (const std::string& input : inputs) seasonInputs.push_back({input, std::nullopt});
    options.keepGames = true;
    season::SeasonCount count(options);
    // countBook fills count as it goes, so the call has to come before SeasonSite renders the
    // website from that same count.
    const season::SeasonBook book = season::countBook(count, seasonInputs, options);
    // The four usual files and leaders.csv. The sizes are asserted first because the loop uses one
    // index for both lists.
    ASSERT_EQ(book.files.size(), 5u);
    ASSERT_EQ(run.files.size(), book.files.size());
    for (std::size_t i = 0; i < book.files.size(); ++i) {
        EXPECT_EQ(run.files[i].outcome, FileOutcome::Done);
        EXPECT_EQ(run.files[i].path, (dir / "book" / book.files[i].name).string());
        EXPECT_EQ(test::readFile(run.files[i].path), book.files[i].bytes) << book.files[i].name;
    }
    // And its website, in book/site, every file as it is made of that count.
    Result<season::SiteTemplates> templates = season::SiteTemplates::parse();
    ASSERT_TRUE(templates);
    std::vector<season::BookFile> site;
    // The site hands over its files one at a time; they are collected to be compared by position
    // with run.siteFiles, so the order is checked too.
    season::SeasonSite(count, options).render(*templates, [&](season::BookFile file) {
        site.push_back(std::move(file));
    });
    EXPECT_EQ(run.site, (dir / "book" / "site").string());
    ASSERT_EQ(run.siteFiles.size(), site.size());
    for (std::size_t i = 0; i < site.size(); ++i) {
        EXPECT_EQ(run.siteFiles[i].outcome, FileOutcome::Done);
        EXPECT_EQ(run.siteFiles[i].path, (dir / "book" / "site" / site[i].name).string());
        EXPECT_EQ(test::readFile(run.siteFiles[i].path), site[i].bytes) << site[i].name;
    }
    EXPECT_NE(test::readFile(dir / "book" / "site" / "index.html").find("Demo League"),
              std::string::npos);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"book", "in"}));
    const std::string page = test::readFile(dir / "book" / "season.html");
    // The page's title joins the league's name and season.
    EXPECT_NE(page.find("<title>Demo League 2026</title>"), std::string::npos);
    // The league file gives BUF's QB1 this name, so finding it shows that the players table
    // reached the leaders file.
    EXPECT_NE(test::readFile(dir / "book" / "leaders.csv").find("J. Smith"), std::string::npos);
}

TEST_F(RunSeasonLeagueTest, TheDialogsOwnTitleWinsOverTheLeaguesName) {
    chooser.inputSets = {leagueInputs(demoLeague)};
    // The title replaces the league's name alone; the season still comes from the league file, so
    // the page is titled Own Title 2026.
    chooser.details = {BookDetails{"Own Title", {}}};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(run.league, leaguePath());
    EXPECT_NE(test::readFile(dir / "season.html").find("<title>Own Title 2026</title>"),
              std::string::npos);
}

TEST_F(RunSeasonLeagueTest, ALeagueFileBesideALaterInputOnlyIsNotRead) {
    // This text is not valid TOML on purpose: had the file been read, the run would have ended
    // with a league failure instead of a book.
    std::vector<std::string> inputs = leagueInputs("not = [a league");
    // The first input from another folder: the book is today's.
    inputs.front() = rows().front();
    chooser.inputSets = {inputs};
    chooser.answers = {(dir / "book").string()};
    fs::create_directory(dir / "book");
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(run.league, "");
    EXPECT_FALSE(run.leagueFailure);
    std::vector<std::string> written;
    for (const FileResult& file : run.files)
        written.push_back(fs::path(file.path).filename().string());
    // The files are listed in the order of the book, not sorted, and leaders.csv is missing
    // because no league was taken.
    EXPECT_EQ(written, (std::vector<std::string>{"standings.csv", "players.csv", "games.csv",
                                                 "season.html"}));
}

// A league file that must be refused, with the exact reason shown to the user.
struct RefusedLeagueCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string league;
    std::string reason;  // as quillorn-cli season --league tells it, after the path
};

// GoogleTest finds this function by the type's namespace and prints the name instead of the
// object's bytes.
void PrintTo(const RefusedLeagueCase& c, std::ostream* os) {
    *os << c.name;
}

// The league fixture is already a GoogleTest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedLeagueTest : public RunSeasonLeagueTest,
                          public ::testing::WithParamInterface<RefusedLeagueCase> {};

const RefusedLeagueCase refusedLeagueCases[] = {
    {"NoToml", "name = \"Demo League\nseason = \"2026\"\n",
     "line 1, column 20: Error while parsing string: unescaped control characters other than "
     "TAB (U+0009) are explicitly prohibited"},
    {"TeamInTwoDivisions",
     "[[division]]\nteams = [\"BUF\", \"MIA\"]\n[[division]]\nteams = [\"MIA\"]\n",
     "line 4, column 10: MIA is in two divisions (unnamed and unnamed)"},
    {"UnknownKey", "name = \"Demo League\"\ncolour = \"red\"\n",
     "line 2, column 1: \"colour\" is no key of a league file (known: name, season, "
     "playoff_teams, teams, conference, division, labels, week, result)"},
};

TEST_P(RefusedLeagueTest, MakesNoBookAndSaysWhyWhereInTheFile) {
    const std::vector<std::string> inputs = leagueInputs(GetParam().league);
    chooser.inputSets = {inputs};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    // Refused before any other question.
    EXPECT_EQ(chooser.asked(), std::vector<std::string>{"inputs"});
    EXPECT_FALSE(run.cancelled);
    EXPECT_FALSE(run.madeFiles);
    EXPECT_TRUE(run.files.empty());
    // The league stays empty although a file was found, since it was not taken; its path is told
    // by leagueFailure instead.
    EXPECT_EQ(run.league, "");
    // Stops here if there is no failure, because the next lines look into the optional.
    ASSERT_TRUE(run.leagueFailure);
    EXPECT_EQ(run.leagueFailure->path, leaguePath());
    EXPECT_EQ(bookSummaryText(run),
              "No season book was written: the league file cannot be taken:\n" + leaguePath() +
                  "\n" + GetParam().reason);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in"});
    std::vector<std::string> in;
    for (const auto& entry : fs::directory_iterator(dir / "in"))
        in.push_back(entry.path().filename().string());
    // A directory iterator has no promised order, so the names are sorted before the comparison.
    std::sort(in.begin(), in.end());
    EXPECT_EQ(in, (std::vector<std::string>{"league.toml", "player.txt", "team.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Leagues, RefusedLeagueTest, ::testing::ValuesIn(refusedLeagueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A logo's bytes: PNG's signature is all its check reads.
const std::string pngBytes = std::string("\x89PNG\r\n\x1A\n", 8) + "not drawn here";

TEST_F(RunSeasonLeagueTest, TheLogosTheLeagueFileNamesGoIntoTheWebsite) {
    // The logo key put into [teams.BUF], the table before [[division]].
    std::string league = demoLeague;
    // In TOML a key belongs to the table opened last. Put just before [[division]], logo still
    // falls under [teams.BUF]; at the end of the text it would be a key of the division.
    league.insert(league.find("[[division]]"), "logo = \"logos/buf.png\"\n");
    const std::vector<std::string> inputs = leagueInputs(league);
    fs::create_directory(dir / "in" / "logos");
    // The path in the league file is relative to the folder of league.toml, so the logo goes below
    // in.
    test::writeFile((dir / "in" / "logos" / "buf.png").string(), pngBytes);
    chooser.inputSets = {inputs};
    chooser.answers = {(dir / "book").string()};
    fs::create_directory(dir / "book");
    const BookRun run = runSeasonBook(chooser, &owner);
    // The text after the check is evaluated only when the check fails, which is when there is a
    // failure to read the reason from.
    ASSERT_FALSE(run.leagueFailure) << run.leagueFailure->reason;
    // The copy is named after the team's abbreviation and not after the source file: logos/buf.png
    // becomes logos/BUF.png, with the same bytes.
    EXPECT_EQ(test::readFile(dir / "book" / "site" / "logos" / "BUF.png"), pngBytes);
    EXPECT_NE(test::readFile(dir / "book" / "site" / "teams" / "BUF.html").find("logos/BUF.png"),
              std::string::npos);
}

TEST_F(RunSeasonLeagueTest, ALogoThatCannotBeTakenMakesNoBookAndIsNamed) {
    std::string league = demoLeague;
    league.insert(league.find("[[division]]"), "logo = \"logos/buf.png\"\n");
    const std::vector<std::string> inputs = leagueInputs(league);
    fs::create_directory(dir / "in" / "logos");
    // The name ends in .png but the content does not start with PNG's signature, so the refusal
    // comes from the bytes and not from the name.
    test::writeFile((dir / "in" / "logos" / "buf.png").string(), "GIF89a, not a PNG");
    chooser.inputSets = {inputs};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_FALSE(run.madeFiles);
    ASSERT_TRUE(run.leagueFailure);
    // The failure names the logo and not the league file, as that is the file the user has to
    // change.
    EXPECT_EQ(run.leagueFailure->path, (dir / "in" / "logos" / "buf.png").string());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in"});
}

// Paths of states and the emulator that their endings point to. An empty suggested means that the
// names do not settle it.
struct SuggestionCase {
    const char* name;
    std::vector<std::string> paths;
    std::optional<SourceKind> suggested;
};

void PrintTo(const SuggestionCase& c, std::ostream* os) {
    *os << c.name;
}

// The ending decides, in upper or lower case, and VirtuaNES takes st followed by a digit, such as
// st0 or st9. One path that points elsewhere or nowhere is enough to drop the suggestion:
// week01.nst with week02.sav gives none, although the first alone would give Nestopia. The files
// need not exist, as the names are all that is looked at.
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

// The function is called without a chooser or files, which lets the ending rules be checked apart
// from the question that uses them.
TEST_P(SuggestedEmulatorTest, IsTheOneEveryNameEndsLikeOrNone) {
    EXPECT_EQ(suggestedEmulator(GetParam().paths), GetParam().suggested);
}

INSTANTIATE_TEST_SUITE_P(Names, SuggestedEmulatorTest, ::testing::ValuesIn(suggestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunSeasonTest, OnlyStatesAutoCannotReadNeedAnEmulator) {
    // No format given means auto, the choice under which an emulator may have to be asked for.
    const SourceChoice automatic = formatChoice(std::nullopt);
    EXPECT_FALSE(needsEmulator(rows()[0], automatic));
    EXPECT_FALSE(needsEmulator(rows()[1], automatic));
    EXPECT_FALSE(needsEmulator(state(), automatic));
    EXPECT_FALSE(needsEmulator((dir / "missing.nst").string(), automatic));  // the book says why
    // Two fixed offsets give a sensible game here, so auto has no single answer and the user must
    // choose.
    EXPECT_TRUE(needsEmulator(ambiguous("week04.nst"), automatic));
    // An empty file can be opened but holds a game at no offset, so it is asked about. The missing
    // file above cannot be opened, and choosing an emulator would not help it.
    test::writeFile(dir / "empty.nst", "");
    EXPECT_TRUE(needsEmulator((dir / "empty.nst").string(), automatic));
}

TEST_F(RunSeasonTest, FilesThatCannotBeWrittenAreNamedWithTheirReason) {
    chooser.inputSets = {rows()};
    // The folder is named but not made, so every write has to fail.
    chooser.answers = {(dir / "gone").string()};
    const BookRun run = runSeasonBook(chooser, &owner);
    ASSERT_EQ(run.files.size(), 4u);
    // The summary is built up in the order it is shown: the heading with the counts, then the
    // failed files of the book, then those of the website. Games are still counted, because
    // counting is done whether or not the files can be written.
    std::string expected =
        "The season book could not be written whole to:\n" + (dir / "gone").string() +
        "\n1 game counted, from 2 files.\nWebsite (7 files):\n" + (dir / "gone" / "site").string();
    for (const FileResult& file : run.files) {
        EXPECT_EQ(file.outcome, FileOutcome::Failed);
        // A file of the book gives the system's reason as it is, while a file of the website below
        // says first that its folder could not be made.
        EXPECT_EQ(file.reason, "No such file or directory");
        expected += "\n\nThis file could not be written:\n" + file.path + "\n" + file.reason;
    }
    // The website's folder is not made where the book's folder has gone:
    // the first of its files are named, the rest counted.
    ASSERT_EQ(run.siteFiles.size(), 7u);
    for (std::size_t i = 0; i < run.siteFiles.size(); ++i) {
        const FileResult& file = run.siteFiles[i];
        EXPECT_EQ(file.outcome, FileOutcome::Failed);
        EXPECT_EQ(file.reason, "its folder cannot be made: No such file or directory");
        // Three of the seven failures are written out, which leaves the 4 that the last sentence
        // counts.
        if (i < 3)
            expected += "\n\nThis file of the website could not be written:\n" + file.path + "\n" +
                        file.reason;
    }
    expected += "\n\n4 more files of the website could not be written.";
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // The page is the one to open after the run, so it stays empty when season.html was not
    // written.
    EXPECT_EQ(run.page, "");
    EXPECT_EQ(bookSummaryText(run), expected);
}

TEST_F(RunSeasonTest, TheWebsitesFilesAreReplacedOnlyAsTheBooksAre) {
    // A page of the website there already: asked about as the book's files
    // are; No asks for another folder, and the page is left as it was.
    fs::create_directories(dir / "first" / "site" / "teams");
    test::writeFile(dir / "first" / "site" / "teams" / "BUF.html", "the league's own");
    fs::create_directory(dir / "second");
    chooser.inputSets = {rows()};
    // Two folders are scripted: the No to the first must lead to a second folder question in the
    // same run, without asking for inputs or details again.
    chooser.answers = {(dir / "first").string(), (dir / "second").string()};
    chooser.replaceAnswers = {false};
    const BookRun run = runSeasonBook(chooser, &owner);
    EXPECT_EQ(chooser.asked(),
              (std::vector<std::string>{"inputs", "details", "folder", "replace", "folder"}));
    // Only the file that exists already is listed in the question, not the other files that the
    // run would write.
    EXPECT_EQ(chooser.calls[3].paths,
              (std::vector<std::string>{(dir / "first" / "site" / "teams" / "BUF.html").string()}));
    EXPECT_EQ(test::readFile(dir / "first" / "site" / "teams" / "BUF.html"), "the league's own");
    EXPECT_EQ(run.site, (dir / "second" / "site").string());
    for (const FileResult& file : run.siteFiles) EXPECT_EQ(file.outcome, FileOutcome::Done);
    EXPECT_TRUE(fs::is_regular_file(dir / "second" / "site" / "teams" / "BUF.html"));
    // The game number is padded to two digits in the page's name, so game 7 gives 07.
    EXPECT_TRUE(fs::is_regular_file(dir / "second" / "site" / "games" / "07_BUF-MIA.html"));

    // Yes replaces it, and a file of the folder that is no file of the site stays.
    test::writeFile(dir / "second" / "site" / "logo.png", "a logo");
    // The log of questions is emptied and the scripts are set again for a second run that picks
    // the first folder and answers Yes.
    chooser.calls.clear();
    chooser.inputSets = {rows()};
    chooser.answers = {(dir / "first").string()};
    chooser.replaceAnswers = {true};
    const BookRun again = runSeasonBook(chooser, &owner);
    EXPECT_EQ(again.site, (dir / "first" / "site").string());
    // Both folders got their page from the same inputs, so equal bytes show that the league's own
    // text was replaced by the full page.
    EXPECT_EQ(test::readFile(dir / "first" / "site" / "teams" / "BUF.html"),
              test::readFile(dir / "second" / "site" / "teams" / "BUF.html"));
    EXPECT_EQ(test::readFile(dir / "second" / "site" / "logo.png"), "a logo");
}

TEST_F(RunSeasonTest, AWebsiteFolderThatCannotBeMadeFailsItsFilesAloneWithTheReason) {
    // A plain file takes the name site, so making the folder fails with File exists; the folder of
    // the book itself stays writable.
    test::writeFile(dir / "site", "a file where the website's folder goes");
    chooser.inputSets = {rows()};
    chooser.answers = {folder()};
    const BookRun run = runSeasonBook(chooser, &owner);
    // The two parts fail separately: all files of the book are written even though none of the
    // website's seven can be.
    for (const FileResult& file : run.files) EXPECT_EQ(file.outcome, FileOutcome::Done);
    ASSERT_EQ(run.siteFiles.size(), 7u);
    for (const FileResult& file : run.siteFiles) {
        EXPECT_EQ(file.outcome, FileOutcome::Failed);
        EXPECT_EQ(file.reason, "its folder cannot be made: File exists");
    }
    EXPECT_EQ(test::readFile(dir / "site"), "a file where the website's folder goes");
    const std::string text = bookSummaryText(run);
    // A failure in the website alone is enough for the summary to say that the book was not
    // written whole.
    EXPECT_TRUE(text.starts_with("The season book could not be written whole to:\n")) << text;
    EXPECT_NE(text.find("\n\nThis file of the website could not be written:\n" +
                        (dir / "site" / "index.html").string() +
                        "\nits folder cannot be made: File exists"),
              std::string::npos)
        << text;
}

// One kind of message and the words expected for it, without the input's path, which the test puts
// in front.
struct WordingCase {
    const char* name;
    BookMessage message;
    std::string text;  // after "/s/a.nst: "
};

void PrintTo(const WordingCase& c, std::ostream* os) {
    *os << c.name;
}

namespace about = season::about;

// A message about the first input.
BookMessage first(season::About what) {
    return {0, std::move(what)};
}

// Defined before wordingCases because objects at namespace scope in one file are initialised in
// the order they are written, and the cases copy it.
const season::GameId game7{7, "NYG", "DAL"};

// In Disagrees the last number is the index of the other input: 1 names /s/b.txt, 2 names the path
// with a line break, shown quoted and escaped, and 0 is the message's own input, told as its own
// earlier copy. JunkNames ends with the team at fault, or 0 when both names are equal and neither
// is singled out. PastTheEnd appears with 1 and with 12 because the noun and the verbs change with
// the count. The bytes 1 and 2 in a team name are shown as \x01\x02, so a message stays printable.
const WordingCase wordingCases[] = {
    {"unreadable",
     first(about::Unreadable{
         Failure{Failure::Kind::Open, "/s/a.nst", "No such file or directory", {}}}),
     "No such file or directory"},
    {"no_game_data", first(about::NoGameData{}),
     "the file ends before any of the game's data (is it a save state of this emulator?); nothing "
     "of it is counted"},
    {"names_unreadable", first(about::NamesUnreadable{game7}),
     "game 7 NYG-DAL: its team names hold bytes that its rows cannot be read back with; the game "
     "is not counted"},
    {"empty_name", first(about::JunkNames{game7, JunkKind::Empty, 2}),
     "game 7 NYG-DAL: team 2's name is empty (was it read at the wrong emulator's offsets?); the "
     "game is not counted"},
    {"unprintable_name",
     first(about::JunkNames{season::GameId{7, std::string("\x01\x02", 2), "DAL"},
                            JunkKind::Unprintable, 1}),
     "game 7 \\x01\\x02-DAL: team 1's name is not printable text (was it read at the wrong "
     "emulator's offsets?); the game is not counted"},
    {"equal_names", first(about::JunkNames{season::GameId{7, "NYG", "NYG"}, JunkKind::Equal, 0}),
     "game 7 NYG-NYG: both teams have the same name (was it read at the wrong emulator's "
     "offsets?); the game is not counted"},
    {"not_a_row", first(about::NotARow{51}),
     "line 51 is not a row; the rows of its game are not counted"},
    {"line_too_long", first(about::LineTooLong{2}),
     "line 2 is longer than any row can be (" + std::to_string(season::longestRow) +
         " bytes); the rows of its game are not counted"},
    {"rows_before_another_game", first(about::RowsBeforeOtherGame{71, game7, 20, 50}),
     "line 71: only 20 of the 50 rows of game 7 NYG-DAL come before a row of another game; those "
     "rows are not counted"},
    {"not_a_first_row", first(about::NotAFirstRow{1, "RB1"}),
     "line 1: a RB1 row where a game's first row (QB1) belongs; those rows are not counted"},
    {"unpaired_team_row", first(about::UnpairedTeamRow{3, game7}),
     "line 3: only team 1's row of game 7 NYG-DAL, not followed by team 2's; those rows are not "
     "counted"},
    {"cut_short", first(about::CutShort{20, 50}),
     "the file ends after 20 of the 50 rows of a game (was it cut short?); those rows are not "
     "counted"},
    {"placeholders_advise_the_buttons", first(about::Placeholders{game7}),
     "game 7 NYG-DAL: the placeholders AAA and BBB of a Partial reading cannot be told apart from "
     "another game's; read it with its team names (with an emulator's own button, not its "
     "Partial)"},
    {"disagrees_with_another_file", first(about::Disagrees{game7, season::RowKind::Team, 1}),
     "game 7 NYG-DAL: its team rows differ from those in /s/b.txt; the game is not counted"},
    {"disagrees_with_itself", first(about::Disagrees{game7, season::RowKind::Player, 0}),
     "game 7 NYG-DAL: its player rows differ from its own earlier copy; the game is not counted"},
    {"the_other_input_named_as_shown", first(about::Disagrees{game7, season::RowKind::Team, 2}),
     "game 7 NYG-DAL: its team rows differ from those in $'/s/c\\nd.txt'; the game is not "
     "counted"},
    {"refused_before", first(about::RefusedBefore{game7}),
     "game 7 NYG-DAL: not counted, since its copies disagree"},
    {"missing_score", first(about::MissingScore{game7}),
     "game 7 NYG-DAL: the score is missing (FFFFFFFF: the save state ended before it); the game "
     "is not counted"},
    {"not_bcd", first(about::NotBcd{game7, 0x1E, 17}),
     "game 7 NYG-DAL: the total score byte 1E (column 17) is not binary-coded decimal, as the game "
     "keeps its scores; the game is not counted"},
    {"data_warning", first(about::DataWarning{"team 1's abbreviation is empty"}),
     "team 1's abbreviation is empty (is it the right emulator?)"},
    {"number_note", first(about::NumberNote{"the game number 0 was made from \"es\""}),
     "the game number 0 was made from \"es\""},
    {"past_the_end_one", first(about::PastTheEnd{game7, 1}),
     "game 7 NYG-DAL: 1 value lies past the end of the save state and is left out of the totals"},
    {"past_the_end_many", first(about::PastTheEnd{game7, 12}),
     "game 7 NYG-DAL: 12 values lie past the end of the save state and are left out of the "
     "totals"},
};

class BookWordingTest : public ::testing::TestWithParam<WordingCase> {};

// Checks the wording twice: against the fixed text, then against bookMessageWords with the
// buttons' own phrases. The second check keeps the dialog's text and the shared wording from
// drifting apart.
TEST_P(BookWordingTest, NamesTheInputAndWordsTheDataAsEveryFrontEndDoes) {
    // The positions matter, since messages name inputs by index. The third path holds a line break
    // to show how such a name is quoted.
    const std::vector<std::string> inputs = {"/s/a.nst", "/s/b.txt", "/s/c\nd.txt"};
    // These views point into inputs, which therefore has to stay alive and unchanged until the
    // last call.
    const std::vector<std::string_view> names(inputs.begin(), inputs.end());
    const SourceChoice choice = profileChoice(nestopiaProfile);
    EXPECT_EQ(bookMessageText(GetParam().message, inputs, choice), "/s/a.nst: " + GetParam().text);
    EXPECT_EQ(
        bookMessageText(GetParam().message, inputs, choice),
        "/s/a.nst: " + bookMessageWords(GetParam().message, names, choice, buttonChoiceWords));
}

INSTANTIATE_TEST_SUITE_P(Messages, BookWordingTest, ::testing::ValuesIn(wordingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A BookRun filled in by hand, so the layout of the messages is tested without making a book.
TEST(BookWording, RefusalsBeforeWarningsEachUnderItsHeading) {
    BookRun run;
    run.inputs = {"/s/a.nst", "/s/b.txt"};
    // The warning is given before the refusal to show that the lines are grouped by kind and not
    // kept in the order of arrival. NothingCounted gets no line of its own; the summary below
    // tells it instead.
    run.messages = {
        first(about::PastTheEnd{game7, 2}), {1, about::NoGameData{}}, {0, about::NothingCounted{}}};
    EXPECT_EQ(bookMessageLines(run),
              (std::vector<std::string>{
                  "Not counted:",
                  "- /s/b.txt: the file ends before any of the game's data (is it a save state "
                  "of this emulator?); nothing of it is counted",
                  "", "Warnings:",
                  "- /s/a.nst: game 7 NYG-DAL: 2 values lie past the end of the save state and "
                  "are left out of the totals"}));
    // The 2 is the number of inputs, not of messages.
    EXPECT_EQ(bookSummaryText(run),
              "No season book was written: no game was counted in the 2 files.");
}

}  // namespace
}  // namespace quillorn
