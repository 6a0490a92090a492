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
#include <vector>

#include "input/failure.h"
#include "input/save_state.h"
#include "season/rows_text.h"
#include "season/season_labels.h"
#include "season/season_rows.h"

namespace quillorn::season {

// One input of the book: a path, read through the core's reader, or a name
// and its bytes in memory (a page with no file system). Both are views of
// what the caller holds until the call returns (a season of 100,000 inputs
// is not copied).
struct SeasonInput {
    std::string_view name;  // the path, or the name shown for the bytes
    // The bytes, held by the caller until the call returns; none: name is a
    // path, opened as given (a relative one from the working folder).
    std::optional<std::span<const std::uint8_t>> bytes;
};

struct BookOptions {
    // How an input that is not rows is read as a save state, as extract reads it.
    SourceChoice choice = formatChoice(std::nullopt);
    // The working folder with its separator ("/home/me/"): a save state's game
    // number is taken from its full path, this before a relative name, as
    // extract takes it; empty: from the name alone.
    std::string numberFolder;
    std::string title = "Season book";  // the page's <title> and heading
    std::vector<ColumnLabel> labels;
    // Asked before each input: true stops the book (nothing is made).
    std::function<bool()> stop;
};

// What a message is about. Each refuses what it names (the book's status is
// then 1) unless it is a warning; the rest is still counted.
enum class Problem {
    Unreadable,       // failure: the input cannot be opened or read, or is no save state
    NoGameData,       // the save state ends before any of the game's data
    NamesUnreadable,  // the team names hold bytes its rows cannot be read back with
    // game: a team name empty, not printable text, or both the same (detail:
    // "empty", "unprintable" or "equal"; count: the team, 1 or 2)
    JunkNames,
    NotARow,      // line: a line of a rows file that is no row; its game is not counted
    LineTooLong,  // line: longer than any row can be
    // line: rows that make no game, and so are not counted:
    RowsBeforeOtherGame,  // count of the of rows of game come before a row of another
    NotAFirstRow,         // a game's first row is to be QB1, not detail's slot
    UnpairedTeamRow,      // team 1's row of game, not followed by team 2's
    CutShort,             // the file ends after count of the of rows of a game
    Placeholders,         // game: AAA and BBB of a Partial reading
    Disagrees,            // game: its rows (detail: "team" or "player") differ from otherInput's
    RefusedBefore,        // game: refused before, since its copies disagree
    MissingScore,         // game: the score is FFFFFFFF (the save state ended before it)
    NotBcd,  // game: a total score byte that is no BCD (detail: its text; count: its column)
    NothingCounted,  // no game at all was counted: no files (input is none)
    // Warnings: told, and the game counts.
    DataWarning,  // detail: what looks wrong with a save state's data (dataWarnings)
    NumberNote,   // detail: how a save state's game number was made from its name (numberNote)
    PastTheEnd,   // game: count values lie past the end of the save state, left out
};

bool isWarning(Problem problem);

struct BookMessage {
    Problem problem = Problem::Unreadable;
    std::uint32_t input = 0;  // index into the inputs
    std::optional<GameId> game{};
    std::optional<Failure> failure{};  // Unreadable
    std::uint32_t otherInput = 0;      // Disagrees: the input of the other copy
    std::int64_t line = 0;             // a line of a rows file: from 1
    std::int64_t count = 0;            // CutShort: rows read; PastTheEnd: values
    std::int64_t of = 0;               // CutShort: rows of a game
    std::string detail{};              // see Problem
};

// One file of the book: its name in the output folder and its bytes.
struct BookFile {
    std::string name;  // "standings.csv", "players.csv", "games.csv", "season.html"
    std::string bytes;
};

struct SeasonBook {
    // The four files in that order; none when nothing was counted or the
    // book was stopped.
    std::vector<BookFile> files;
    std::vector<BookMessage> messages;  // in the order met
    std::size_t games = 0;              // games counted
    bool stopped = false;
    bool ok = true;  // no message other than warnings
};

class Counting;

// The book counted one input at a time: add each input in turn, then finish.
// An input's bytes are read during add and not kept, so a caller may let
// them go (or read the next file into the same memory) once add returns;
// what the count keeps grows with the teams and by a few numbers a game.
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

    // The book of the inputs added, named by names (each input's name, in
    // the order of their indexes: the page lists them by base name): its four
    // files, or none and the message NothingCounted when no game counted.
    SeasonBook finish(std::span<const std::string_view> names);
    // The count given up before its end (options.stop): the messages so far,
    // no files.
    SeasonBook stop();

  private:
    std::unique_ptr<Counting> counting_;  // where it is kept, the same when moved
};

// Reads each input once, in order, and makes the book: a SeasonCount of
// every input, asking options.stop before each.
SeasonBook makeSeasonBook(std::span<const SeasonInput> inputs, const BookOptions& options,
                          const std::function<void(const BookMessage&)>& onMessage = {});

}  // namespace quillorn::season
