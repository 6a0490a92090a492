/*
 * Turns one input at a time into games of the season. readInput is handed the Counting itself to
 * call back, with an opened save state or with the lines of a rows file. A save state gives a
 * game's team and player rows together; a rows file gives one kind, gathered line by line until a
 * game is complete. Both ways fill the same two game buffers. During takeBack the same path runs
 * under a flag: player rows go out of the totals instead of in, and tell drops every message but
 * Unreadable.
 */
#include "season/season_count.h"

#include <algorithm>

#include "input/full_path.h"
#include "input/game_sense.h"
#include "season/book_messages.h"
#include "season/state_games.h"

namespace quillorn::season {
namespace {

// Copies the names, since the id goes into messages that outlive the rows the views look into.
GameId idOf(int number, std::string_view team1, std::string_view team2) {
    return {number, std::string(team1), std::string(team2)};
}

}  // namespace

Counting::Counting(BookOptions options, std::function<void(const BookMessage&)> onMessage)
    : options(std::move(options)), onMessage_(std::move(onMessage)) {}

RowKind Counting::count(std::uint32_t index, const SeasonInput& input,
                        const std::function<void(const ReadState&, GameFiles&)>* onState) {
    input_ = index;
    name_ = input.name;
    // Stays None unless rowsBegin sets it, which is how the caller learns that the input was not
    // read as rows.
    kind_ = RowKind::None;
    onState_ = onState;
    // An input's own choice (the dialog's answer for it) before the book's.
    readInput(input, input.choice ? *input.choice : options.choice, *this);
    onState_ = nullptr;
    return kind_;
}

void Counting::takeBack(std::uint32_t index, const SeasonInput& input) {
    takingBack_ = true;
    count(index, input);
    takingBack_ = false;
}

bool Counting::failedAgain(std::uint32_t index) const {
    return std::find(failedAgain_.begin(), failedAgain_.end(), index) != failedAgain_.end();
}

void Counting::tell(BookMessage message) {
    if (takingBack_) {
        // What the first read told is not told again; only that this one failed.
        if (message.problem() != Problem::Unreadable) return;
        failedAgain_.push_back(input_);
    }
    // Never set back to true: one message that is no warning settles the book's status.
    if (!isWarning(message.problem())) result.ok = false;
    if (onMessage_) onMessage_(message);
    result.messages.push_back(std::move(message));
}

bool Counting::namesMakeAGame(const GameId& game) {
    const JunkNames junk = junkNames(game.team1, game.team2);
    if (junk.kind == JunkKind::None) return true;
    tell(messages::junkNames(input_, game, junk.kind, junk.team));
    return false;
}

void Counting::addTeam(const TeamGame& game) {
    const TeamRow& first = game.rows[0];
    const GameId id = idOf(first.game, first.team, first.opponent);
    // A game of AAA skips the name check so that addTeamGame judges it, which has an outcome of
    // its own for placeholders.
    if (first.team != "AAA" && !namesMakeAGame(id)) return;
    if (auto m = messages::added(input_, addedTeam(game), id, RowKind::Team)) tell(std::move(*m));
}

void Counting::addPlayer(const PlayerGame& game) {
    const PlayerRow& first = game.rows[0];
    const GameId id = idOf(first.game, first.own, first.opp);
    if (first.own != "AAA" && !namesMakeAGame(id)) return;
    if (auto m = messages::added(input_, addedPlayer(game), id, RowKind::Player))
        tell(std::move(*m));
}

AddResult Counting::addedTeam(const TeamGame& game) {
    const AddResult added = addTeamGame(season, game, input_);
    // Only the copy that counted is kept, so a duplicate adds no second sheet.
    if (options.keepGames && added.outcome == Outcome::Counted) keepTeamSheet(sheets, game);
    return added;
}

AddResult Counting::addedPlayer(const PlayerGame& game) {
    const AddResult added = addPlayerGame(season, game, input_);
    if (options.keepGames && added.outcome == Outcome::Counted) keepPlayerSheet(sheets, game);
    return added;
}

// ---- Save states -------------------------------------------------------------

void Counting::saveState(Result<SaveState> opened) {
    if (!opened) {
        tell(messages::unreadable(input_, opened.failure()));
        return;
    }
    const ReadState read = readState(std::move(*opened), fullPathFrom(name_, options.numberFolder));
    GameFiles files = renderFiles(read.state, read.game, PlayerFile::Written);
    // Runs before stateGames, which is given the same files, so the callback must leave their
    // contents in place.
    if (onState_ && *onState_) (*onState_)(read, files);
    const TeamAbbreviations& teams = read.game.teams;
    const GameId id = idOf(read.game.number.gameNumber, teams.team1, teams.team2);
    stateGames(read.state, read.game, files, teamGame_, playerGame_);
    // Comes before the warnings and name checks, which the first read has been through. The result
    // is not needed: false only means that these rows are not the copy to take out.
    if (takingBack_) {
        takeBackPlayerGame(season, playerGame_, input_);
        return;
    }
    // Both must hold: a missing score with some player values present is still a game, and goes on
    // to be refused as MissingScore.
    if (teamGame_.rows[0].pointsFor == missingScore && allPastTheEnd(playerGame_)) {
        // One message for one cause: not the warning that says the same, nor
        // the number of a game that is not there; only why a file that looks
        // like a save state was read at the fixed offsets, beside it.
        if (std::string walk = walkWarning(read.state); !walk.empty())
            tell(messages::dataWarning(input_, std::move(walk)));
        tell(messages::noGameData(input_));
        return;
    }
    for (const std::string& warning : read.warnings) tell(messages::dataWarning(input_, warning));
    if (!read.game.numberNote.empty()) tell(messages::numberNote(input_, read.game.numberNote));
    if (readsTeamNames(read.state.offsets) && !namesMakeAGame(id)) return;
    // A comma in a name would split it over two columns of its row.
    if (teams.team1.find(',') != std::string::npos || teams.team2.find(',') != std::string::npos) {
        tell(messages::namesUnreadable(input_, id));
        return;
    }
    // Both files of one game: a game refused is told once, and its player
    // rows are not counted.
    const AddResult team = addedTeam(teamGame_);
    if (auto m = messages::added(input_, team, id, RowKind::Team)) tell(std::move(*m));
    // A duplicate goes on, as its player rows may be new: if input 0 was a file of team rows and
    // input 1 is the save state of the same game, the team rows are a duplicate but the player
    // rows count for the first time.
    if (team.outcome != Outcome::Counted && team.outcome != Outcome::Duplicate) return;
    if (auto m = messages::added(input_, addedPlayer(playerGame_), id, RowKind::Player))
        tell(std::move(*m));
}

// ---- Rows files --------------------------------------------------------------

void Counting::rowsBegin(RowKind kind) {
    kind_ = kind;
    line_ = 0;
    lastBroken_ = false;
    // The buffers are shared with saveState and with earlier rows files, so what those left must
    // not join this file's first game.
    playerGame_.count = 0;
    teamGame_.count = 0;
}

void Counting::broke(BookMessage message) {
    playerGame_.count = 0;
    teamGame_.count = 0;
    if (!lastBroken_) tell(std::move(message));
    lastBroken_ = true;
}

void Counting::fed(const FeedResult& result) {
    if (result.fed == Fed::Broken && !lastBroken_)
        tell(messages::brokenRows(input_, line_, result));
    lastBroken_ = result.fed == Fed::Broken;
}

void Counting::rowsLine(std::string_view text) {
    // Counted before any return, so that messages give the true line number even after skipped or
    // broken lines.
    ++line_;
    // Read again, a file gives back only its player rows.
    if (takingBack_ && kind_ != RowKind::Player) return;
    if (text.size() > longestRow) {
        broke(messages::lineTooLong(input_, line_));
        return;
    }
    if (kind_ == RowKind::Player) {
        if (std::optional<PlayerRow> row = parsePlayerRow(text)) {
            const FeedResult result = feedPlayerRow(playerGame_, std::move(*row), text);
            fed(result);
            if (result.fed != Fed::Complete) return;
            if (takingBack_)
                takeBackPlayerGame(season, playerGame_, input_);
            else
                addPlayer(playerGame_);
            return;
        }
    } else if (std::optional<TeamRow> row = parseTeamRow(text)) {
        const FeedResult result = feedTeamRow(teamGame_, std::move(*row), text);
        fed(result);
        if (result.fed == Fed::Complete) addTeam(teamGame_);
        return;
    }
    broke(messages::notARow(input_, line_));
}

void Counting::rowsEnd() {
    // Rows left in the buffer are a game begun and not completed, such as 1 team row of 2. They
    // are told, not counted.
    const int count = kind_ == RowKind::Player ? playerGame_.count : teamGame_.count;
    if (count > 0)
        tell(messages::cutShort(input_, count, kind_ == RowKind::Player ? playerRowsPerGame : 2));
}

void Counting::rowsFailed(Failure failure) {
    // Games completed before the failure stay counted. In a second read this message is the one
    // tell lets through, which marks the input as failed again.
    tell(messages::unreadable(input_, std::move(failure)));
}

}  // namespace quillorn::season
