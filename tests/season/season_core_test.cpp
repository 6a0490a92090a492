// The season book's one call, as a front-end without a file system makes it:
// inputs in memory, the files and the messages back as data.
#include "season/season_core.h"

#include <gtest/gtest.h>

#include "input/source_profile.h"

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

// A team file of game 7, NYG 14 to DAL 7 (total bytes 0x14 and 0x07).
const std::string teamFile =
    "NYG,7,120,250,-3,300,18,15,7,0,0,7,0,0,0,7,14,7,1,0,0,DAL,QB1\r\n"
    "DAL,7,-3,300,120,250,15,18,0,7,0,0,0,0,7,0,7,14,0,1,0,NYG,NONE";

// The span views the string's own storage, so the string must outlive the inputs made from it.
// That is why the tests keep each text in a named variable instead of passing a temporary.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Returns a reference into the book, which must stay alive while the result is used. A missing
// name throws and so fails the test there.
const BookFile& fileNamed(const SeasonBook& book, std::string_view name) {
    for (const BookFile& file : book.files) {
        if (file.name == name) return file;
    }
    throw std::runtime_error("no " + std::string(name));
}

TEST(SeasonCoreTest, MakesTheBookFromInputsInMemory) {
    const std::string copy = teamFile;
    const std::vector<SeasonInput> inputs = {{"07_NYG-DAL_team.txt", bytesOf(teamFile)},
                                             {"copy/07_NYG-DAL_team.txt", bytesOf(copy)}};
    BookOptions options;
    options.title = "In memory";
    std::vector<Problem> told;
    const SeasonBook book =
        makeSeasonBook(inputs, options, [&](const BookMessage& m) { told.push_back(m.problem()); });
    EXPECT_TRUE(book.ok);
    EXPECT_TRUE(book.messages.empty());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(book.games, 1u);
    ASSERT_EQ(book.files.size(), 4u);
    EXPECT_EQ(book.files[0].name, "standings.csv");
    EXPECT_EQ(book.files[1].name, "players.csv");
    EXPECT_EQ(book.files[2].name, "games.csv");
    EXPECT_EQ(book.files[3].name, "season.html");
    EXPECT_EQ(fileNamed(book, "games.csv").bytes,
              "game,team_1,points_1,team_2,points_2\r\n7,NYG,14,DAL,7\r\n");
    EXPECT_NE(fileNamed(book, "standings.csv").bytes.find("\r\nNYG,1,1,0,0,14,7,7\r\n"),
              std::string::npos);
    const std::string& page = fileNamed(book, "season.html").bytes;
    EXPECT_NE(page.find("<title>In memory</title>"), std::string::npos);
    EXPECT_NE(page.find("1 game counted, from 2 files."), std::string::npos);
}

TEST(SeasonCoreTest, TellsEachMessageAsItIsMetAndInTheBook) {
    std::string other = teamFile;
    other.replace(other.find(",120,250,"), 9, ",121,250,");  // another copy of game 7
    const std::string notes = "Week 3: remember the snacks\n";
    const std::vector<SeasonInput> inputs = {
        {"a.txt", bytesOf(teamFile)}, {"b.txt", bytesOf(other)}, {"notes.txt", bytesOf(notes)}};
    std::vector<BookMessage> told;
    const SeasonBook book =
        makeSeasonBook(inputs, BookOptions{}, [&](const BookMessage& m) { told.push_back(m); });
    EXPECT_FALSE(book.ok);
    ASSERT_EQ(book.messages.size(), 3u);
    EXPECT_EQ(book.messages[0].problem(), Problem::Disagrees);
    EXPECT_EQ(book.messages[0].input, 1u);
    const auto* disagrees = std::get_if<about::Disagrees>(&book.messages[0].what);
    ASSERT_TRUE(disagrees);
    EXPECT_EQ(disagrees->otherInput, 0u);
    EXPECT_EQ(disagrees->rows, RowKind::Team);
    EXPECT_EQ(describeGame(disagrees->game), "game 7 NYG-DAL");
    // notes.txt is read as a save state (by signature: it has none).
    EXPECT_EQ(book.messages[1].problem(), Problem::Unreadable);
    const auto* unreadable = std::get_if<about::Unreadable>(&book.messages[1].what);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->failure.kind, Failure::Kind::NoSignature);
    EXPECT_EQ(unreadable->failure.path, "notes.txt");
    EXPECT_EQ(book.messages[2].problem(), Problem::NothingCounted);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1].input, 2u);
    EXPECT_TRUE(book.files.empty());
    EXPECT_EQ(book.games, 0u);
}

TEST(SeasonCoreTest, StopsBeforeAnInputWhenAsked) {
    const std::vector<SeasonInput> inputs = {{"a.txt", bytesOf(teamFile)},
                                             {"b.txt", bytesOf(teamFile)}};
    int asked = 0;
    BookOptions options;
    // Says no once, then yes. A final count of 2 shows one question for each input and none after
    // the yes; though a.txt was let through, a stopped book has no files.
    options.stop = [&] { return ++asked == 2; };
    const SeasonBook book = makeSeasonBook(inputs, options);
    EXPECT_TRUE(book.stopped);
    EXPECT_TRUE(book.files.empty());
    EXPECT_EQ(asked, 2);
}

// A page hands its files one at a time, each read into the same memory: the
// book is the one makeSeasonBook makes of them all at once.
TEST(SeasonCoreTest, CountsInputsHandedOneAtATimeAsTheCallOfThemAll) {
    std::string other = teamFile;
    other.replace(other.find(",120,250,"), 9, ",121,250,");
    std::string game8 = teamFile;  // the same as game 8
    game8.replace(game8.find("NYG,7,"), 6, "NYG,8,");
    game8.replace(game8.find("DAL,7,"), 6, "DAL,8,");
    const std::vector<std::string> texts = {teamFile, "notes\n", game8, other};
    const std::vector<std::string_view> names = {"a.txt", "notes.txt", "b.txt", "c.txt"};
    std::vector<SeasonInput> inputs;
    for (std::size_t i = 0; i < texts.size(); ++i) inputs.push_back({names[i], bytesOf(texts[i])});
    const SeasonBook all = makeSeasonBook(inputs, BookOptions{});

    SeasonCount count(BookOptions{});
    std::string held;  // one input's bytes at a time
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        held = texts[i];
        count.add(i, {names[i], bytesOf(held)});
        held.assign(held.size(), 'x');
    }
    const SeasonBook one = count.finish(names);
    ASSERT_EQ(one.files.size(), all.files.size());
    for (std::size_t i = 0; i < all.files.size(); ++i)
        EXPECT_EQ(one.files[i].bytes, all.files[i].bytes) << all.files[i].name;
    ASSERT_EQ(one.messages.size(), all.messages.size());
    for (std::size_t i = 0; i < all.messages.size(); ++i) {
        EXPECT_EQ(one.messages[i].problem(), all.messages[i].problem());
        EXPECT_EQ(one.messages[i].input, all.messages[i].input);
    }
    EXPECT_EQ(one.games, 1u);  // game 8; game 7's copies disagree
    EXPECT_FALSE(one.ok);
}

// A page shows each save state's own files beside the book: the count shows
// it the state's reading (opened and walked once for both) and tells it what
// a rows file began with.
TEST(SeasonCoreTest, ShowsTheCallerEachSaveStatesReadingAndTellsRowsByKind) {
    const std::vector<std::uint8_t> state(13600, 0);
    BookOptions options;
    options.choice = profileChoice(nestopiaProfile);
    SeasonCount count(options);
    std::vector<int> shown;              // the game numbers of the readings shown
    std::vector<std::string> teamFiles;  // and its team file as extract writes it
    const auto show = [&](const ReadState& read, GameFiles& files) {
        shown.push_back(read.game.number.gameNumber);
        teamFiles.push_back(files.team());
    };
    EXPECT_EQ(count.add(0, {"07_NYG-DAL_team.txt", bytesOf(teamFile)}, show), RowKind::Team);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(count.add(1, {"week12.st0", std::span(state)}, show), RowKind::None);
    EXPECT_EQ(shown, std::vector<int>{12});
    const ReadState read = readState(*openSaveState(state, options.choice), "week12.st0");
    EXPECT_EQ(teamFiles, std::vector<std::string>{
                             renderFiles(read.state, read.game, PlayerFile::Written).team()});
    const std::vector<std::string_view> names = {"07_NYG-DAL_team.txt", "week12.st0"};
    const SeasonBook book = count.finish(names);
    EXPECT_EQ(book.games, 1u);  // game 7; the zeros have no team names
    EXPECT_EQ(shown.size(), 1u);
}

// An input that holds none of the game is told once, not also by the warning
// that says the same, nor by how the number of a game that is not there was made.
TEST(SeasonCoreTest, TellsAnInputWithNoGameDataOnce) {
    const std::string empty;
    const std::vector<SeasonInput> inputs = {{"empty.st0", bytesOf(empty)},
                                             {"07_team.txt", bytesOf(teamFile)}};
    BookOptions options;
    options.choice = profileChoice(nestopiaProfile);
    const SeasonBook book = makeSeasonBook(inputs, options);
    ASSERT_EQ(book.messages.size(), 1u);
    EXPECT_EQ(book.messages[0].problem(), Problem::NoGameData);
    EXPECT_EQ(book.messages[0].input, 0u);
    EXPECT_EQ(book.games, 1u);
}

// A game's player file, NYG against DAL: every value 0 but the
// quarterbacks' column 3, value.
std::string playerFile(int game, int value) {
    std::string text;
    for (int t = 0; t < 2; ++t) {
        const std::string own = t == 0 ? "NYG" : "DAL", opp = t == 0 ? "DAL" : "NYG";
        for (int slot = 0; slot < slotCount; ++slot) {
            if (!text.empty()) text += "\r\n";
            text += own + std::string(slotLabels[static_cast<std::size_t>(slot)]) + "," +
                    std::to_string(game);
            for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
                // (Appended in two steps: GCC 12's -O3 warns falsely of an overlap in
                // "," + std::to_string(value).)
                text += ',';
                text += column == 3 && slot < 2 ? std::to_string(value) : "0";
            }
            text += "," + own + "," + opp + ",OK";
        }
    }
    return text;
}

// Game 7's player rows, then its team rows with a total score byte 0x1E:
// the game is refused after its player rows were counted, and they are taken
// back out by reading their input again, the book then as if game 7 had
// never been given.
TEST(SeasonCoreTest, TakesARefusedGameBackOutByReadingItsInputAgain) {
    const std::string players7 = playerFile(7, 5), players8 = playerFile(8, 3);
    std::string team7 = teamFile;
    team7.replace(team7.find(",14,7,1,"), 8, ",1E,7,1,");
    team7.replace(team7.find(",7,14,0,"), 8, ",7,1E,0,");
    std::string team8 = teamFile;
    team8.replace(team8.find("NYG,7,"), 6, "NYG,8,");
    team8.replace(team8.find("DAL,7,"), 6, "DAL,8,");
    const std::vector<std::string_view> names = {"07_player.txt", "07_team.txt", "08_team.txt",
                                                 "08_player.txt"};
    const std::vector<std::string> texts = {players7, team7, team8, players8};
    const auto counted = [&](SeasonCount& count) {
        for (std::uint32_t i = 0; i < texts.size(); ++i)
            count.add(i, {names[i], bytesOf(texts[i])});
    };

    SeasonCount count(BookOptions{});
    counted(count);
    ASSERT_EQ(count.toReread(), std::vector<std::uint32_t>{0});
    count.takeBack(0, {names[0], bytesOf(players7)});
    const SeasonBook book = count.finish(names);
    const std::vector<SeasonInput> game8 = {{"08_team.txt", bytesOf(team8)},
                                            {"08_player.txt", bytesOf(players8)}};
    const SeasonBook only8 = makeSeasonBook(game8, BookOptions{});
    ASSERT_EQ(book.files.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(book.files[i].bytes, only8.files[i].bytes) << book.files[i].name;
    ASSERT_EQ(book.messages.size(), 1u);
    EXPECT_EQ(book.messages[0].problem(), Problem::NotBcd);
    EXPECT_EQ(book.messages[0].input, 1u);

    // The input handed again no longer holds the copy counted: no book.
    SeasonCount changed(BookOptions{});
    counted(changed);
    const std::string other = playerFile(7, 6);
    changed.takeBack(0, {names[0], bytesOf(other)});
    const SeasonBook none = changed.finish(names);
    EXPECT_TRUE(none.files.empty());
    EXPECT_FALSE(none.ok);
    ASSERT_EQ(none.messages.size(), 2u);
    EXPECT_EQ(none.messages[1].input, 0u);
    const auto* unreadable = std::get_if<about::Unreadable>(&none.messages[1].what);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->failure.kind, Failure::Kind::Read);
    EXPECT_EQ(unreadable->failure.path, "07_player.txt");

    // Nor is one made when it is not handed again.
    SeasonCount forgotten(BookOptions{});
    counted(forgotten);
    EXPECT_TRUE(forgotten.finish(names).files.empty());
}

TEST(SeasonCoreTest, ReadsLabelsAndNamesTheLineAtFault) {
    const Result<std::vector<ColumnLabel>> labels =
        parseLabels("# ours\r\n7,Passing yards\r\n\r\n30,Punt yards\n");
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->size(), 2u);
    EXPECT_EQ((*labels)[0].column, 7);
    EXPECT_EQ((*labels)[0].label, "Passing yards");
    EXPECT_EQ((*labels)[1].label, "Punt yards");
    // A byte order mark, CR-only line ends and blank lines at the end.
    const Result<std::vector<ColumnLabel>> mac = parseLabels(
        "\xEF\xBB\xBF"
        "7,Passing yards\r30,Punt yards\r\r \r");
    ASSERT_TRUE(mac) << mac.failure().reason;
    ASSERT_EQ(mac->size(), 2u);
    EXPECT_EQ((*mac)[0].column, 7);
    EXPECT_EQ((*mac)[1].label, "Punt yards");
    const Result<std::vector<ColumnLabel>> bad = parseLabels("7,A\n31,B\n");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.failure().reason, "line 2: \"31\" is no statistics column (3 to 30)");
}

}  // namespace
}  // namespace quillorn::season
