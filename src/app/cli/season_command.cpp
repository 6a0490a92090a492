#include "app/cli/season_command.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <span>

#include "app/cli/call_outputs.h"
#include "app/cli/cli_messages.h"
#include "app/cli/cli_paths.h"
#include "input/failure.h"
#include "input/read_only_file.h"
#include "run/extraction.h"
#include "season/season_book.h"
#include "season/season_report.h"
#include "season/season_rows.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;
using season::Fed;
using season::FeedResult;
using season::Outcome;

// ---- Save states -----------------------------------------------------------

// What one save state gives: its game and its two files' bytes, with what
// looks wrong with the data read.
struct RenderedFiles {
    Game game;
    std::string player;
    std::string team;
    std::vector<std::string> warnings;
};

// Reads a save state exactly as extract does, its game number from its full
// path, and renders both its files: from wholeFile, its bytes when they have
// been read whole already, or else from path.
Result<RenderedFiles> renderedFiles(const std::string& path, std::string_view fullPath,
                                    const SourceChoice& choice,
                                    std::span<const std::uint8_t> wholeFile) {
    Result<ReadState> read = [&]() -> Result<ReadState> {
        if (wholeFile.empty()) return readSaveState(path, fullPath, choice);
        Result<SaveState> state = openSaveState(wholeFile, choice);
        if (!state) return state.failure();
        return readState(std::move(*state), fullPath);
    }();
    if (!read) {
        Failure failure = read.failure();
        failure.path = path;
        failure.reason = failureWords(failure, choice);
        return failure;
    }
    GameFiles rendered = renderFiles(read->state, read->game, {true, true, false});
    RenderedFiles files{
        std::move(read->game), std::move(rendered.player->bytes), std::move(*rendered.team), {}};
    for (const std::string& warning : read->warnings)
        files.warnings.push_back(warning + std::string(emulatorHint));
    return files;
}

// ---- Rows files ------------------------------------------------------------

// The lines of a file, read a block at a time: each without its LF and the
// CR before it. A line longer than the block is cut at its end (no row is
// nearly as long).
class LineReader {
  public:
    explicit LineReader(ReadOnlyFile& file) : file_(file), buffer_(blockSize, '\0') {}

    bool next(std::string_view& line) {
        for (;;) {
            const std::string_view held(buffer_.data() + begin_, end_ - begin_);
            const std::size_t lf = held.find('\n');
            if (lf != std::string_view::npos || ended_ || end_ - begin_ == buffer_.size()) {
                const std::size_t size = lf == std::string_view::npos ? held.size() : lf;
                if (size == 0 && lf == std::string_view::npos) return false;
                line = held.substr(0, size);
                begin_ += lf == std::string_view::npos ? size : size + 1;
                if (line.ends_with('\r')) line.remove_suffix(1);
                ++number_;
                return true;
            }
            buffer_.replace(0, end_ - begin_, held);
            end_ -= begin_;
            begin_ = 0;
            const std::size_t got = file_.readAt(
                offset_, std::span(reinterpret_cast<std::uint8_t*>(buffer_.data()) + end_,
                                   buffer_.size() - end_));
            offset_ += static_cast<std::int64_t>(got);
            end_ += got;
            if (got == 0) ended_ = true;
        }
    }

    std::int64_t number() const { return number_; }

  private:
    static constexpr std::size_t blockSize = 1 << 16;
    ReadOnlyFile& file_;
    std::string buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::int64_t offset_ = 0;
    std::int64_t number_ = 0;
    bool ended_ = false;
};

// What the file's lines are: all rows of one kind (how many), or not.
struct Shape {
    season::RowKind kind = season::RowKind::None;
    std::int64_t rows = 0;  // the lines read as rows before the first that is not one
    bool allRows = false;
};

bool isRow(season::RowKind kind, std::string_view line) {
    return kind == season::RowKind::Player ? season::parsePlayerRow(line).has_value()
                                           : season::parseTeamRow(line).has_value();
}

// Looks at the first line only: a save state's first bytes are no row.
bool beginsWithRow(std::span<const std::uint8_t> head) {
    std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos && head.size() >= 512) return false;
    text = text.substr(0, lf);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return season::rowKind(text) != season::RowKind::None;
}

Shape shapeOf(ReadOnlyFile& file) {
    Shape shape;
    LineReader lines(file);
    std::string_view line;
    while (lines.next(line)) {
        if (shape.kind == season::RowKind::None) shape.kind = season::rowKind(line);
        if (shape.kind == season::RowKind::None || !isRow(shape.kind, line)) return shape;
        ++shape.rows;
    }
    shape.allRows = shape.rows > 0;
    return shape;
}

std::string_view kindName(season::RowKind kind) {
    return kind == season::RowKind::Player ? "player" : "team";
}

// ---- The count ---------------------------------------------------------------

struct Count {
    const SeasonOptions& options;
    std::string workingPrefix;  // for full paths, as extract takes them
    season::Season book;
    std::ostream& err;
    bool ok = true;
    // What is reused from one input to the next: the file read, and a save
    // state's lines and games.
    std::vector<std::uint8_t> buffer;
    std::vector<std::string_view> lines;
    season::PlayerGame playerGame;
    season::TeamGame teamGame;

    std::string_view input(std::uint32_t index) const { return options.inputs[index]; }
    bool quiet() const { return book.recounting; }  // the second count tells nothing again

    void refuse(std::uint32_t index, const std::string& reason) {
        ok = false;
        if (!quiet()) err << messagePrefix << input(index) << ": " << reason << std::endl;
    }
    void warn(std::uint32_t index, const std::string& warning) {
        if (!quiet()) err << warningPrefix << input(index) << ": " << warning << std::endl;
    }
};

// Tells what became of one game's rows; false when the game is not counted.
bool tell(Count& count, std::uint32_t index, const season::AddResult& added,
          const std::string& game, std::string_view rows) {
    switch (added.outcome) {
        case Outcome::Counted:
            if (added.endedValues > 0) {
                count.warn(index, game + ": " + std::to_string(added.endedValues) +
                                      " values lie past the end of the save state (-1, or -257 "
                                      "for a two-byte value) and are left out of the totals");
            }
            return true;
        case Outcome::Duplicate:
        case Outcome::Skipped:
            return true;
        case Outcome::Disagrees: {
            const std::string_view other = count.input(added.otherInput);
            count.refuse(index, game + ": its " + std::string(rows) + " rows differ from " +
                                    (added.otherInput == index ? std::string("its own earlier copy")
                                                               : "those in " + std::string(other)) +
                                    "; the game is not counted");
            return false;
        }
        case Outcome::Refused:
            count.refuse(index, game + ": not counted, since its copies disagree");
            return false;
        case Outcome::Placeholders:
            count.refuse(index, game +
                                    ": the placeholders AAA and BBB of a Partial reading cannot "
                                    "be told apart from another game's; read it with its team "
                                    "names (without --partial)");
            return false;
        case Outcome::MissingScore:
            count.refuse(index, game +
                                    ": the score is missing (FFFFFFFF: the save state ended "
                                    "before it); the game is left out of the standings");
            return false;
    }
    return false;
}

std::string gameOf(int number, std::string_view team1, std::string_view team2) {
    return season::describeGame({number, std::string(team1), std::string(team2)});
}

void addTeamGame(Count& count, std::uint32_t index, const season::TeamGame& game) {
    const season::TeamRow& first = game.rows[0];
    tell(count, index, season::addTeamGame(count.book, game, index),
         gameOf(first.game, first.team, first.opponent), "team");
}

void addPlayerGame(Count& count, std::uint32_t index, const season::PlayerGame& game) {
    const season::PlayerRow& first = game.rows[0];
    tell(count, index, season::addPlayerGame(count.book, game, index),
         gameOf(first.game, first.own, first.opp), "player");
}

// Splits rendered bytes at their CR LF line ends, into lines.
void renderedLines(std::string_view bytes, std::vector<std::string_view>& lines) {
    lines.clear();
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        if (end == std::string_view::npos) return;
        start = end + 2;
    }
}

void countSaveState(Count& count, std::uint32_t index, std::span<const std::uint8_t> wholeFile,
                    std::string_view hint) {
    const std::string path(count.input(index));
    Result<RenderedFiles> files = renderedFiles(
        path, fullPath(count.input(index), count.workingPrefix), count.options.choice, wholeFile);
    if (!files.ok()) {
        count.refuse(index, files.failure().reason + std::string(hint));
        return;
    }
    for (const std::string& warning : files->warnings) count.warn(index, warning);
    const TeamAbbreviations& teams = files->game.teams;
    const int number = files->game.number.gameNumber;
    const std::string game = gameOf(number, teams.team1, teams.team2);

    season::TeamGame& teamGame = count.teamGame;
    season::PlayerGame& playerGame = count.playerGame;
    teamGame.count = 0;
    playerGame.count = 0;
    std::vector<std::string_view>& lines = count.lines;
    renderedLines(files->team, lines);
    bool rows = lines.size() == 2;
    for (std::size_t i = 0; rows && i < lines.size(); ++i) {
        const bool second = i == 1;
        auto row = season::parseTeamRow(lines[i], second ? teams.team2 : teams.team1,
                                        second ? teams.team1 : teams.team2);
        rows = row && season::feedTeamRow(teamGame, std::move(*row), lines[i]).fed != Fed::Broken;
    }
    renderedLines(files->player, lines);
    rows = rows && lines.size() == season::playerRowsPerGame;
    season::PlayerRow row;
    for (std::size_t i = 0; rows && i < lines.size(); ++i) {
        const bool second = i >= season::slotCount;
        rows = season::readPlayerRow(lines[i], second ? teams.team2 : teams.team1,
                                     second ? teams.team1 : teams.team2, row) &&
               season::feedPlayerRow(playerGame, std::move(row), lines[i]).fed != Fed::Broken;
    }
    if (!rows) {
        count.refuse(index, game +
                                ": its team names hold bytes that its rows cannot be read "
                                "back with; the game is not counted");
        return;
    }
    if (teamGame.rows[0].pointsFor == season::missingScore && season::allPastTheEnd(playerGame)) {
        count.refuse(index,
                     "the file ends before any of the game's data (is it a save state of "
                     "this emulator?); nothing of it is counted" +
                         std::string(hint));
        return;
    }
    // Both files of one game: a game refused for one reason is told once.
    const season::AddResult team = season::addTeamGame(count.book, teamGame, index);
    if (team.outcome == Outcome::Placeholders || team.outcome == Outcome::Refused) {
        tell(count, index, team, game, "team");
        return;
    }
    tell(count, index, team, game, "team");
    tell(count, index, season::addPlayerGame(count.book, playerGame, index), game, "player");
}

template <typename Game, typename Parse, typename Feed, typename Add>
void countRows(Count& count, std::uint32_t index, ReadOnlyFile& file, Parse parse, Feed feed,
               Add add, int rowsPerGame) {
    LineReader lines(file);
    std::string_view line;
    Game game;
    bool lastBroken = false;  // one message for a run of rows that make no game
    while (lines.next(line)) {
        auto row = parse(line);
        if (!row) {  // changed since it was looked at
            count.refuse(index, "line " + std::to_string(lines.number()) +
                                    " is no longer a row; the rest is not counted");
            return;
        }
        const FeedResult fed = feed(game, std::move(*row), line);
        if (fed.fed == Fed::Broken && !lastBroken) {
            count.refuse(index, "line " + std::to_string(lines.number()) + ": " + fed.reason +
                                    "; those rows are not counted");
        }
        lastBroken = fed.fed == Fed::Broken;
        if (fed.fed == Fed::Complete) add(count, index, game);
    }
    if (game.count > 0) {
        count.refuse(index, "the file ends after " + std::to_string(game.count) + " of the " +
                                std::to_string(rowsPerGame) +
                                " rows of a game (was it cut short?); those rows are not counted");
    }
}

// Counts a file whose lines are rows; false, with a hint of where its rows
// stop when some are, for a file to be read as a save state instead.
bool countedAsRows(Count& count, std::uint32_t index, ReadOnlyFile& file, std::string& hint) {
    const Shape shape = shapeOf(file);
    if (!shape.allRows) {
        hint = "; its first " + std::to_string(shape.rows) + " lines are " +
               std::string(kindName(shape.kind)) + " rows, but line " +
               std::to_string(shape.rows + 1) + " is not one (was the file cut short?)";
        return false;
    }
    if (shape.kind == season::RowKind::Player) {
        countRows<season::PlayerGame>(
            count, index, file, [](std::string_view l) { return season::parsePlayerRow(l); },
            season::feedPlayerRow, addPlayerGame, season::playerRowsPerGame);
    } else {
        countRows<season::TeamGame>(
            count, index, file, [](std::string_view l) { return season::parseTeamRow(l); },
            season::feedTeamRow, addTeamGame, 2);
    }
    return true;
}

void countInput(Count& count, std::uint32_t index) {
    std::string hint;
    // A save state is read once: whole, as the reader would read it, unless
    // it is too large for that (or cannot be opened: its reading says why).
    std::span<const std::uint8_t> whole;
    {
        Result<ReadOnlyFile> opened = ReadOnlyFile::open(std::string(count.input(index)));
        if (opened) {
            ReadOnlyFile& file = *opened;
            std::span<const std::uint8_t> head;
            if (file.size() <= wholeFileLimit) {
                count.buffer.resize(
                    static_cast<std::size_t>(std::max<std::int64_t>(file.size(), 1)));
                whole = std::span(count.buffer).first(file.readAt(0, count.buffer));
                head = whole.first(std::min<std::size_t>(whole.size(), 512));
            } else {
                count.buffer.resize(512);
                head = std::span(count.buffer).first(file.readAt(0, count.buffer));
            }
            if (beginsWithRow(head) && countedAsRows(count, index, file, hint)) return;
        }
    }  // the file is closed before it is read as a save state
    // An empty file is read by its path, which tells it as extract does.
    countSaveState(count, index, whole, hint);
}

void countAll(Count& count, const CallOutputs& outputs) {
    for (std::uint32_t index = 0; index < count.options.inputs.size(); ++index) {
        if (outputs.mustStop()) return;
        countInput(count, index);
    }
}

}  // namespace

int runSeason(const SeasonOptions& options, StandardOutput& out, std::ostream& err) {
    CallOutputs outputs(options.inputs, out, err, true, options.nullSeparated ? '\0' : '\n');
    if (!makeOutputFolder(options.outputDir, err)) return 1;
    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    Count count{options, workingFolderPrefix(), {}, err, true, {}, {}, {}, {}};
    countAll(count, outputs);
    if (count.book.needsRecount && !outputs.mustStop()) {
        // A game counted before was refused later: count again without it.
        const bool ok = count.ok;
        season::startRecount(count.book);
        countAll(count, outputs);
        count.ok = ok;
    }
    if (outputs.mustStop()) return outputs.finish(false);  // a season cut short is written nowhere
    if (season::countedGames(count.book) == 0) {
        err << messagePrefix << "no game was counted; nothing is written" << std::endl;
        return outputs.finish(false);
    }

    std::vector<std::string_view> files;
    for (const std::uint32_t index : season::countedInputs(count.book))
        files.push_back(options.inputs[index]);
    const auto write = [&](std::string_view name, const std::string& bytes) {
        return outputs.write((dir / name).string(), bytes, {}, true);
    };
    bool ok = count.ok;
    ok = write("standings.csv", season::standingsCsv(count.book)) && ok;
    ok = write("players.csv", season::playersCsv(count.book)) && ok;
    ok = write("season.html", season::seasonPage(count.book, files)) && ok;
    return outputs.finish(ok);
}

}  // namespace quillorn::cli
