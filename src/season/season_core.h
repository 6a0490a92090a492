// The season book as one call, the same for every front-end: inputs and
// options in, the book's files and its messages out. The core writes no file
// and words no message: the front-end writes the files with its own writer
// and words each message in its own way. A caller that holds one input at a
// time (a page handed its files one by one) counts them with SeasonCount;
// makeSeasonBook is that count over a span of inputs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "extract/extraction.h"
#include "input/failure.h"
#include "input/game_sense.h"
#include "input/save_state.h"
#include "season/league_file.h"
#include "season/page_template.h"
#include "season/rows_text.h"
#include "season/season_labels.h"
#include "season/season_rows.h"

namespace quillorn::season {

// One input of the book: a path, read through the core's reader, or a name
// and its bytes in memory (a page with no file system). Both are views of
// what the caller holds until the call that reads it returns (a season of
// 100,000 inputs is not copied).
struct SeasonInput {
    std::string_view name;  // the path, or the name shown for the bytes
    // The bytes, held by the caller until the call returns (makeSeasonBook,
    // or SeasonCount's add or takeBack); none: name is a path, opened as
    // given (a relative one from the working folder).
    std::optional<std::span<const std::uint8_t>> bytes;
    // How this input is read if it is a save state; none: as the book's options say.
    std::optional<SourceChoice> choice{};
};

struct BookOptions {
    // How an input that is not rows is read as a save state, as extract reads it.
    SourceChoice choice = formatChoice(std::nullopt);
    // The working folder with its separator ("/home/me/"): a save state's game
    // number is taken from its full path, this before a relative name, as
    // extract takes it; empty: from the name alone.
    std::string numberFolder;
    std::string title = "Season book";  // the page's <title> and heading
    // Columns named by the user (--labels): over the league's names, which
    // are over the usual names (columnName).
    std::vector<ColumnLabel> labels;
    // Asked before each input: true stops the book (nothing is made).
    std::function<bool()> stop;
    // Each counted game's rows kept for a site's box scores (SeasonCount::sheets).
    bool keepGames = false;
    // The league's file, when one is given: its divisions, schedule, names
    // and results make the book a league's (see LeagueBook); its name is the
    // title unless title is given (other than the default).
    std::optional<League> league{};
    // season.html's template: a league's own season.mustache, parsed; none:
    // the built-in one.
    std::optional<PageTemplate> pageTemplate{};
};

// What each message of the book is about, one kind a struct with what it
// names. Each refuses what it names (the book's status is then 1) unless it
// is a warning (DataWarning, NumberNote, PastTheEnd, ResultEntered,
// TeamApart): the rest is still
// counted. The front-ends word them (run/messages.h).
namespace about {

// The input cannot be opened or read, or is no save state, or (Read) no
// longer holds the rows of a refused game when read again.
struct Unreadable {
    Failure failure;
};
// The save state ends before any of the game's data.
struct NoGameData {};
// The save state's team names hold bytes its rows cannot be read back with.
struct NamesUnreadable {
    GameId game;
};
// Team names that make no game (junkNames: never JunkKind::None).
struct JunkNames {
    GameId game;
    JunkKind fault = JunkKind::Empty;
    int team = 0;  // the team at fault, 1 or 2; 0 for Equal
};
// A line of a rows file that is no row: the rows of its game are not counted.
struct NotARow {
    std::int64_t line = 0;  // from 1
};
// A line longer than any row can be: the same.
struct LineTooLong {
    std::int64_t line = 0;
};
// Rows that make no game, and so are not counted: rows of the of rows of
// game, then at line a row of another game.
struct RowsBeforeOtherGame {
    std::int64_t line = 0;
    GameId game;
    int rows = 0;
    int of = 0;
};
// A game that begins at line with slot's row ("RB1") where QB1's belongs.
struct NotAFirstRow {
    std::int64_t line = 0;
    std::string slot;
};
// Team 1's row of game, at line, not followed by team 2's.
struct UnpairedTeamRow {
    std::int64_t line = 0;
    GameId game;
};
// The file ends after rows of the of rows of a game.
struct CutShort {
    int rows = 0;
    int of = 0;
};
// AAA and BBB of a Partial reading, which could be any game's.
struct Placeholders {
    GameId game;
};
// The game's rows (player or team rows) differ from those of the copy in
// otherInput (this input itself: an earlier copy in it).
struct Disagrees {
    GameId game;
    RowKind rows = RowKind::Team;
    std::uint32_t otherInput = 0;
};
// A game refused before, since its copies disagree.
struct RefusedBefore {
    GameId game;
};
// The score is FFFFFFFF: the save state ended before it; also told of a
// later copy of a game refused so.
struct MissingScore {
    GameId game;
};
// A total score byte that is no binary-coded decimal: its value and its
// column in the team file (17 or 18); also told of a later copy of a game
// refused so.
struct NotBcd {
    GameId game;
    int byte = 0;
    int column = 0;
};
// No game at all was counted: no files (the message is about no input).
struct NothingCounted {};
// Warnings: what looks wrong with a save state's data (dataWarnings), how
// its game number was made from its name (numberNote), and values of game
// that lie past the end of the save state, left out of the totals.
struct DataWarning {
    std::string warning;
};
struct NumberNote {
    std::string note;
};
struct PastTheEnd {
    GameId game;
    int values = 0;
};
// Warnings of the league file, about no input: the league's result of game
// (with its note, if any) takes the place of the one counted; a team that
// plays but is in no division is listed apart.
struct ResultEntered {
    GameId game;
    std::string note;
};
struct TeamApart {
    std::string team;
};

}  // namespace about

// Each kind by name, in the order of About's alternatives.
enum class Problem {
    Unreadable,
    NoGameData,
    NamesUnreadable,
    JunkNames,
    NotARow,
    LineTooLong,
    RowsBeforeOtherGame,
    NotAFirstRow,
    UnpairedTeamRow,
    CutShort,
    Placeholders,
    Disagrees,
    RefusedBefore,
    MissingScore,
    NotBcd,
    NothingCounted,
    DataWarning,
    NumberNote,
    PastTheEnd,
    ResultEntered,
    TeamApart,
};

using About =
    std::variant<about::Unreadable, about::NoGameData, about::NamesUnreadable, about::JunkNames,
                 about::NotARow, about::LineTooLong, about::RowsBeforeOtherGame,
                 about::NotAFirstRow, about::UnpairedTeamRow, about::CutShort, about::Placeholders,
                 about::Disagrees, about::RefusedBefore, about::MissingScore, about::NotBcd,
                 about::NothingCounted, about::DataWarning, about::NumberNote, about::PastTheEnd,
                 about::ResultEntered, about::TeamApart>;

bool isWarning(Problem problem);
// Whether a message is about one of the inputs (its input names it): all but
// NothingCounted and the league file's ResultEntered and TeamApart.
bool namesAnInput(Problem problem);

struct BookMessage {
    std::uint32_t input = 0;  // index into the inputs (0 for NothingCounted)
    About what;

    Problem problem() const { return static_cast<Problem>(what.index()); }
};

// One file of the book: its name in the output folder and its bytes.
struct BookFile {
    std::string name;  // "standings.csv", "players.csv", "games.csv", "season.html"
    std::string bytes;
};

struct SeasonBook {
    // The four files in that order (with a league, leaders.csv before
    // season.html); none when nothing was counted or the book was stopped.
    std::vector<BookFile> files;
    std::vector<BookMessage> messages;  // in the order met
    std::size_t games = 0;              // games counted
    bool stopped = false;
    bool ok = true;  // no message other than warnings
};

class Counting;
struct Season;
struct GameSheets;

// The book counted one input at a time: add each input in turn, hand again
// the inputs toReread names (takeBack), then finish. An input's bytes are
// read during add and not kept, so a caller may let them go (or read the
// next file into the same memory) once add returns. What the count keeps
// grows with the teams and by a few numbers a game, not with the values of
// the games: a game refused after its player rows were counted (a later
// copy disagrees, or its score turns out missing or no BCD) has them taken
// back out by reading again the one input that gave them, checked by their
// hash to be the copy counted. The cost is linear in the inputs whatever is
// refused: each input is read again at most once.
//
//     SeasonCount count(options);
//     for (i = 0; i < n; ++i) count.add(i, input(i));
//     for (i : count.toReread()) count.takeBack(i, input(i));
//     SeasonBook book = count.finish(names);
class SeasonCount {
  public:
    // onMessage, when given, is called with each message as it is met (as
    // well as its being in the book's messages).
    explicit SeasonCount(BookOptions options,
                         std::function<void(const BookMessage&)> onMessage = {});
    SeasonCount(SeasonCount&&) noexcept;
    SeasonCount& operator=(SeasonCount&&) noexcept;
    ~SeasonCount();

    // Counts the input at index: its place among the book's inputs, by which
    // the messages name it (0, 1, 2... in the order they are added).
    void add(std::uint32_t index, const SeasonInput& input);
    // As add, for a caller that shows each input's own files too (the page):
    // onState is given a save state's reading (its game and warnings) and
    // its files before it is counted, so the state is opened and walked once
    // and its files rendered once. Gives
    // what the input's first line made it: rows of a kind, or None (read as
    // a save state, or not read).
    RowKind add(std::uint32_t index, const SeasonInput& input,
                const std::function<void(const ReadState&, GameFiles&)>& onState);

    // Once every input is added: the indexes of the inputs to hand again to
    // takeBack, in this order (each the same input as added: the same name
    // and, for bytes, the same bytes). Mostly none.
    std::vector<std::uint32_t> toReread() const;
    // Reads the input at index again, taking the rows of its refused games
    // back out. Only a failure to read it is told.
    void takeBack(std::uint32_t index, const SeasonInput& input);

    // The book of the inputs added, named by names (each input's name, in
    // the order of their indexes: the page lists them by base name): its four
    // files, or none and the message NothingCounted when no game counted.
    // An input of toReread that was not handed again, or no longer holds
    // what it gave (Unreadable, its failure a Read that says so), or could
    // not be read again: no files, the book being wrong.
    SeasonBook finish(std::span<const std::string_view> names);
    // The count given up before its end (options.stop): the messages so far,
    // no files.
    SeasonBook stop();

    // The season as counted so far (after finish too, for a site made of it),
    // and the games' rows kept when options.keepGames.
    const Season& season() const;
    const GameSheets& sheets() const;

  private:
    std::unique_ptr<Counting> counting_;  // where it is kept, the same when moved
};

// The same through a count the caller keeps (its season and sheets, after
// the book, for a site made of them): every input added, those toReread
// taken back, the book finished; options.stop asked before each.
SeasonBook countBook(SeasonCount& count, std::span<const SeasonInput> inputs,
                     const BookOptions& options);

// Reads each input once, in order (and again those toReread names), and
// makes the book: a SeasonCount of every input, asking options.stop before
// each read.
SeasonBook makeSeasonBook(std::span<const SeasonInput> inputs, const BookOptions& options,
                          const std::function<void(const BookMessage&)>& onMessage = {});

}  // namespace quillorn::season
