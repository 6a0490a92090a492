#include "season/season_core.h"

#include <algorithm>
#include <charconv>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "input/full_path.h"
#include "input/read_only_file.h"
#include "run/extraction.h"
#include "season/season_book.h"
#include "season/season_report.h"
#include "team/team_rows.h"

namespace quillorn::season {
namespace {

// The bytes read of a file at first: the whole of a small one (a save state
// or a game's files), the head of a large one.
constexpr std::size_t firstRead = static_cast<std::size_t>(smallFileSize);
// What a large rows file is read by, a block at a time.
constexpr std::size_t blockSize = std::size_t{1} << 16;

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The next line of text at rest (without its LF and the CR before it), or
// nothing at its end; the last line needs no line end.
bool nextLine(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t lf = rest.find('\n');
    line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return true;
}

RowKind kindOf(std::string_view line) {
    return line.size() > longestRow ? RowKind::None : rowKind(line);
}

GameId idOf(int number, std::string_view team1, std::string_view team2) {
    return {number, std::string(team1), std::string(team2)};
}

// One call's book as it is made.
struct Book {
    std::span<const SeasonInput> inputs;
    const BookOptions& options;
    const std::function<void(const BookMessage&)>& onMessage;
    Season season;
    SeasonBook result;
    // Reused from one input to the next.
    std::vector<std::uint8_t> buffer;
    PlayerGame playerGame;
    TeamGame teamGame;

    void tell(BookMessage message) {
        if (!isWarning(message.problem)) result.ok = false;
        if (onMessage) onMessage(message);
        result.messages.push_back(std::move(message));
    }
};

std::string hexByte(int byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    if (byte >= 16) text += digits[byte >> 4 & 0xF];
    text += digits[byte & 0xF];
    return text;
}

// Tells what became of one game's rows.
void tellAdded(Book& book, std::uint32_t input, const AddResult& added, const GameId& game,
               std::string_view rows, const TeamRow* teamRow = nullptr) {
    switch (added.outcome) {
        case Outcome::Counted:
            if (added.endedValues > 0) {
                book.tell({.problem = Problem::PastTheEnd,
                           .input = input,
                           .game = game,
                           .count = added.endedValues});
            }
            return;
        case Outcome::Duplicate:
            return;
        case Outcome::Disagrees: {
            book.tell({.problem = Problem::Disagrees,
                       .input = input,
                       .game = game,
                       .otherInput = added.otherInput,
                       .detail = std::string(rows)});
            return;
        }
        case Outcome::Refused:
            book.tell({.problem = Problem::RefusedBefore, .input = input, .game = game});
            return;
        case Outcome::Placeholders:
            book.tell({.problem = Problem::Placeholders, .input = input, .game = game});
            return;
        case Outcome::MissingScore:
            book.tell({.problem = Problem::MissingScore, .input = input, .game = game});
            return;
        case Outcome::NotBcd: {
            std::string detail;
            int column = 0;
            for (std::size_t i = 0; teamRow != nullptr && i < 2; ++i) {
                if (!bcdPoints(teamRow->scoreBytes[i])) {
                    detail = hexByte(teamRow->scoreBytes[i]);
                    column = 17 + static_cast<int>(i);
                    break;
                }
            }
            book.tell({.problem = Problem::NotBcd,
                       .input = input,
                       .game = game,
                       .count = column,
                       .detail = std::move(detail)});
            return;
        }
    }
}

// Whether a game's names make a game; else told.
bool namesMakeAGame(Book& book, std::uint32_t input, const GameId& game) {
    const NameJunk junk = junkNames(game.team1, game.team2);
    if (junk.why.empty()) return true;
    book.tell({.problem = Problem::JunkNames,
               .input = input,
               .game = game,
               .count = junk.team,
               .detail = std::string(junk.why)});
    return false;
}

void addTeam(Book& book, std::uint32_t input, const TeamGame& game) {
    const TeamRow& first = game.rows[0];
    const GameId id = idOf(first.game, first.team, first.opponent);
    if (first.team != "AAA" && !namesMakeAGame(book, input, id)) return;
    tellAdded(book, input, addTeamGame(book.season, game, input), id, "team", &first);
}

void addPlayer(Book& book, std::uint32_t input, const PlayerGame& game) {
    const PlayerRow& first = game.rows[0];
    const GameId id = idOf(first.game, first.own, first.opp);
    if (first.own != "AAA" && !namesMakeAGame(book, input, id)) return;
    tellAdded(book, input, addPlayerGame(book.season, game, input), id, "player");
}

// ---- Save states -----------------------------------------------------------

// A save state's game as typed values: the team rows from its score bytes and
// the player rows from its bytes, each knowing which of its values lie past
// the end; the hashes from its files' canonical lines.
void fillGames(Book& book, const SaveState& state, const Game& game) {
    const TeamAbbreviations& teams = game.teams;
    const int number = game.number.gameNumber;
    GameFiles files = renderFiles(state, game, PlayerFile::Written);

    TeamGame& teamGame = book.teamGame;
    const std::array<int, 2> totals = {state.score[4], state.score[9]};
    const ResultFlags flags = resultFlags(totals[0], totals[1]);
    for (std::size_t t = 0; t < 2; ++t) {
        TeamRow& row = teamGame.rows[t];
        row.team = t == 0 ? teams.team1 : teams.team2;
        row.opponent = t == 0 ? teams.team2 : teams.team1;
        row.game = number;
        row.scoreBytes = {totals[t], totals[1 - t]};
        row.pointsFor = pointsOfScore(totals[t]);
        row.pointsAgainst = pointsOfScore(totals[1 - t]);
        row.win = t == 0 ? flags.teamWin : flags.teamLoss;
        row.loss = t == 0 ? flags.teamLoss : flags.teamWin;
        row.tie = flags.gameTie;
    }
    teamGame.hash = hashOfLines(files.team());
    teamGame.count = 0;

    PlayerGame& playerGame = book.playerGame;
    const PlayerValues values = playerValues(state);
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t slot = 0; slot < slotCount; ++slot) {
            PlayerRow& row = playerGame.rows[t * slotCount + slot];
            const RowValues& from = values.rows[t][slot];
            row.own = t == 0 ? teams.team1 : teams.team2;
            row.opp = t == 0 ? teams.team2 : teams.team1;
            row.slot = static_cast<int>(slot);
            row.game = number;
            std::copy(from.stats.begin(), from.stats.end(), row.stats.begin());
            row.pastEnd = from.pastEnd;
            row.injured =
                slot < offensivePlayerCount && values.statuses[t][slot] == PlayerStatus::Injured;
        }
    }
    playerGame.hash = hashOfLines(files.player());
    playerGame.count = 0;
}

void countSaveState(Book& book, std::uint32_t input, Result<SaveState> opened) {
    const SeasonInput& in = book.inputs[input];
    if (!opened) {
        Failure failure = opened.failure();
        failure.path = std::string(in.name);
        book.tell({.problem = Problem::Unreadable, .input = input, .failure = std::move(failure)});
        return;
    }
    const ReadState read =
        readState(std::move(*opened), fullPathFrom(in.name, book.options.numberFolder));
    const TeamAbbreviations& teams = read.game.teams;
    const GameId id = idOf(read.game.number.gameNumber, teams.team1, teams.team2);
    for (const std::string& warning : read.warnings) {
        book.tell({.problem = Problem::DataWarning, .input = input, .detail = warning});
    }
    if (!read.game.numberNote.empty())
        book.tell({.problem = Problem::NumberNote, .input = input, .detail = read.game.numberNote});
    fillGames(book, read.state, read.game);
    if (book.teamGame.rows[0].pointsFor == missingScore && allPastTheEnd(book.playerGame)) {
        book.tell({.problem = Problem::NoGameData, .input = input});
        return;
    }
    if (readsTeamNames(read.state.offsets) && !namesMakeAGame(book, input, id)) return;
    if (teams.team1.find(',') != std::string::npos || teams.team2.find(',') != std::string::npos) {
        book.tell({.problem = Problem::NamesUnreadable, .input = input, .game = id});
        return;
    }
    // Both files of one game: a game refused for one reason is told once.
    const AddResult team = addTeamGame(book.season, book.teamGame, input);
    tellAdded(book, input, team, id, "team", &book.teamGame.rows[0]);
    if (team.outcome == Outcome::Placeholders || team.outcome == Outcome::Refused) return;
    tellAdded(book, input, addPlayerGame(book.season, book.playerGame, input), id, "player");
}

// ---- Rows files ------------------------------------------------------------

// Counts rows fed line by line, one game after the other.
class RowsCount {
  public:
    RowsCount(Book& book, std::uint32_t input, RowKind kind)
        : book_(book), input_(input), kind_(kind) {
        book.playerGame.count = 0;
        book.teamGame.count = 0;
    }

    void line(std::string_view text) {
        ++number_;
        if (text.size() > longestRow) {
            broke(Problem::LineTooLong, {});
            return;
        }
        if (kind_ == RowKind::Player ? feedPlayer(text) : feedTeam(text)) return;
        broke(Problem::NotARow, {});
    }

    void end() {
        const int count = kind_ == RowKind::Player ? book_.playerGame.count : book_.teamGame.count;
        if (count == 0) return;
        book_.tell({.problem = Problem::CutShort,
                    .input = input_,
                    .count = count,
                    .of = kind_ == RowKind::Player ? playerRowsPerGame : 2});
    }

  private:
    // A line that is no row breaks the game so far.
    void broke(Problem problem, std::string detail) {
        book_.playerGame.count = 0;
        book_.teamGame.count = 0;
        if (!lastBroken_)
            book_.tell({.problem = problem,
                        .input = input_,
                        .line = number_,
                        .detail = std::move(detail)});
        lastBroken_ = true;
    }

    void fed(const FeedResult& result) {
        if (result.fed == Fed::Broken && !lastBroken_) {
            BookMessage message;
            message.input = input_;
            message.line = number_;
            if (result.why == Break::NotFirstRow) {
                message.problem = Problem::NotAFirstRow;
                message.detail = slotLabels[static_cast<std::size_t>(result.slot)];
            } else {
                message.problem = result.why == Break::UnpairedTeam ? Problem::UnpairedTeamRow
                                                                    : Problem::RowsBeforeOtherGame;
                message.game = result.game;
                message.count = result.rows;
                message.of = playerRowsPerGame;
            }
            book_.tell(std::move(message));
        }
        lastBroken_ = result.fed == Fed::Broken;
    }

    // Feeds the line's row to game and adds the game once complete; false
    // when the line is no row.
    template <typename Game, typename Parse, typename Feed, typename Add>
    bool feedRow(std::string_view text, Game& game, Parse parse, Feed feed, Add add) {
        auto row = parse(text);
        if (!row) return false;
        const FeedResult result = feed(game, std::move(*row), text);
        fed(result);
        if (result.fed == Fed::Complete) add(book_, input_, game);
        return true;
    }

    bool feedPlayer(std::string_view text) {
        return feedRow(
            text, book_.playerGame, [](std::string_view t) { return parsePlayerRow(t); },
            feedPlayerRow, addPlayer);
    }

    bool feedTeam(std::string_view text) {
        return feedRow(
            text, book_.teamGame, [](std::string_view t) { return parseTeamRow(t); }, feedTeamRow,
            addTeam);
    }

    Book& book_;
    std::uint32_t input_;
    RowKind kind_;
    std::int64_t number_ = 0;
    bool lastBroken_ = false;  // one message for a run of lines that make no game
};

void countRowsText(Book& book, std::uint32_t input, RowKind kind, std::string_view text) {
    RowsCount count(book, input, kind);
    std::string_view line;
    while (nextLine(text, line)) count.line(line);
    count.end();
}

// A large file that begins with rows, read once a block at a time: a line is
// a line whatever its length (one longer than any row is refused by number).
void countRowsFile(Book& book, std::uint32_t input, RowKind kind, ReadOnlyFile& file,
                   std::span<const std::uint8_t> head) {
    RowsCount count(book, input, kind);
    std::string held(textOf(head));
    std::int64_t offset = static_cast<std::int64_t>(head.size());
    bool skipping = false;  // within a line too long to be a row, up to its LF
    std::vector<std::uint8_t>& block = book.buffer;
    block.resize(blockSize);
    for (;;) {
        std::string_view rest = held;
        for (std::size_t lf; (lf = rest.find('\n')) != std::string_view::npos;) {
            std::string_view line = rest.substr(0, lf);
            rest.remove_prefix(lf + 1);
            if (skipping) {
                skipping = false;
                continue;
            }
            if (line.ends_with('\r')) line.remove_suffix(1);
            count.line(line);
        }
        if (!skipping && rest.size() > longestRow + 1) {
            count.line(rest);  // too long: told by its number
            skipping = true;
        }
        held = skipping ? std::string() : std::string(rest);
        const Result<std::size_t> got = file.readAt(offset, block);
        if (!got) {
            book.tell({.problem = Problem::Unreadable, .input = input, .failure = got.failure()});
            return;
        }
        if (*got == 0) break;
        offset += static_cast<std::int64_t>(*got);
        held.append(textOf(std::span(block).first(*got)));
    }
    if (!skipping && !held.empty()) {
        std::string_view line = held;
        if (line.ends_with('\r')) line.remove_suffix(1);
        count.line(line);
    }
    count.end();
}

// ---- One input ---------------------------------------------------------------

// How an input that is not rows is read as a save state: its own choice, or the book's.
const SourceChoice& choiceOf(const Book& book, std::uint32_t input) {
    const std::optional<SourceChoice>& own = book.inputs[input].choice;
    return own ? *own : book.options.choice;
}

// Counts text held whole (an input in memory, or a small file read whole):
// rows, or a save state of those bytes.
void countWhole(Book& book, std::uint32_t input, std::span<const std::uint8_t> bytes) {
    const RowKind kind = firstRowKind(textOf(bytes));
    if (kind != RowKind::None) {
        countRowsText(book, input, kind, textOf(bytes));
        return;
    }
    countSaveState(book, input, openSaveState(bytes, choiceOf(book, input)));
}

void tellUnreadable(Book& book, std::uint32_t input, const Failure& failure) {
    book.tell({.problem = Problem::Unreadable, .input = input, .failure = failure});
}

void countPath(Book& book, std::uint32_t input) {
    const std::string path(book.inputs[input].name);
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(path);
    // An empty file, or one that cannot be opened, is read by its path, which
    // tells it as extract does.
    if (!opened || opened->size() == 0) {
        countSaveState(book, input, openSaveState(path, choiceOf(book, input)));
        return;
    }
    ReadOnlyFile& file = *opened;
    std::vector<std::uint8_t>& buffer = book.buffer;
    const bool small = file.size() <= static_cast<std::int64_t>(firstRead);
    buffer.resize(small ? static_cast<std::size_t>(file.size()) : blockSize);
    const Result<std::size_t> got = file.readAt(0, buffer);
    if (!got) {
        tellUnreadable(book, input, got.failure());
        return;
    }
    buffer.resize(*got);
    if (small) {
        countWhole(book, input, buffer);
        return;
    }
    const RowKind kind = firstRowKind(textOf(buffer));
    if (kind != RowKind::None) {
        const std::vector<std::uint8_t> first = buffer;
        countRowsFile(book, input, kind, file, first);
        return;
    }
    // A large save state: read whole (it is one up to wholeFileLimit), once.
    if (file.size() <= wholeFileLimit) {
        buffer.resize(static_cast<std::size_t>(file.size()));
        const Result<std::size_t> rest =
            file.readAt(static_cast<std::int64_t>(*got), std::span(buffer).subspan(*got));
        if (!rest) {
            tellUnreadable(book, input, rest.failure());
            return;
        }
        buffer.resize(*got + *rest);
        countSaveState(book, input, openSaveState(buffer, choiceOf(book, input)));
        return;
    }
    countSaveState(book, input, openSaveState(path, choiceOf(book, input)));
}

}  // namespace

RowKind firstRowKind(std::string_view text) {
    std::string_view line;
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos && text.size() > longestRow) return RowKind::None;
    nextLine(text, line);
    return kindOf(line);
}

bool isWarning(Problem problem) {
    return problem == Problem::DataWarning || problem == Problem::NumberNote ||
           problem == Problem::PastTheEnd;
}

SeasonBook makeSeasonBook(std::span<const SeasonInput> inputs, const BookOptions& options,
                          const std::function<void(const BookMessage&)>& onMessage) {
    Book book{inputs, options, onMessage, {}, {}, {}, {}, {}};
    for (std::uint32_t index = 0; index < inputs.size(); ++index) {
        if (options.stop && options.stop()) {
            book.result.stopped = true;
            return std::move(book.result);
        }
        const SeasonInput& input = inputs[index];
        if (input.bytes)
            countWhole(book, index, *input.bytes);
        else
            countPath(book, index);
    }
    // What was read is let go before the book is written, and given back to
    // the system (the allocator keeps freed memory otherwise), so that the
    // page does not come on top of it.
    std::vector<std::uint8_t>().swap(book.buffer);
    book.season.journal.clear();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    book.result.games = countedGames(book.season);
    if (book.result.games == 0) {
        book.tell({.problem = Problem::NothingCounted});
        return std::move(book.result);
    }
    std::vector<std::string_view> names;
    names.reserve(inputs.size());
    for (const SeasonInput& input : inputs) names.push_back(input.name);
    const Report report{options.title, options.labels, names};
    book.result.files.push_back({"standings.csv", standingsCsv(book.season)});
    book.result.files.push_back({"players.csv", playersCsv(book.season, report)});
    book.result.files.push_back({"games.csv", gamesCsv(book.season)});
    book.result.files.push_back({"season.html", seasonPage(book.season, report)});
    return std::move(book.result);
}

Result<std::vector<ColumnLabel>> parseLabels(std::string_view text) {
    std::vector<ColumnLabel> labels;
    std::string_view line;
    std::int64_t number = 0;
    const auto fail = [&](const std::string& why) -> Result<std::vector<ColumnLabel>> {
        return Failure{Failure::Kind::Damaged,
                       {},
                       "line " + std::to_string(number) + ": " + why,
                       std::nullopt};
    };
    while (nextLine(text, line)) {
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return fail("no \",\": a line is a column number, \",\" and its label");
        const std::string_view columnText = line.substr(0, comma);
        const std::string_view label = line.substr(comma + 1);
        int column = 0;
        const auto [end, error] =
            std::from_chars(columnText.data(), columnText.data() + columnText.size(), column);
        if (error != std::errc{} || end != columnText.data() + columnText.size() ||
            column < firstStatColumn || column > lastStatColumn)
            return fail(std::string(1, '"').append(columnText) +
                        "\" is no statistics column (3 to 30)");
        if (label.empty())
            return fail("the label of column " + std::to_string(column) + " is empty");
        for (const char c : label) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return fail("the label of column " + std::to_string(column) +
                            " holds a control character");
        }
        for (const ColumnLabel& other : labels) {
            if (other.column == column)
                return fail("column " + std::to_string(column) + " is labelled twice");
        }
        labels.push_back({column, std::string(label)});
    }
    return labels;
}

}  // namespace quillorn::season
