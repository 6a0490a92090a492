#include "season/book_messages.h"

#include "input/game_sense.h"

namespace quillorn::season {

bool isWarning(Problem problem) {
    return problem == Problem::DataWarning || problem == Problem::NumberNote ||
           problem == Problem::PastTheEnd;
}

namespace messages {
namespace {

// A score that is missing or no BCD, as MissingScore and NotBcd tell it:
// NotBcd with the first byte at fault, its text and its column.
BookMessage badScore(std::uint32_t input, const GameId& game, Outcome why,
                     const std::array<int, 2>& bytes) {
    if (why == Outcome::MissingScore)
        return {.problem = Problem::MissingScore, .input = input, .game = game};
    std::string detail;
    int column = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!bcdPoints(bytes[i])) {
            detail = scoreByteText(bytes[i]);
            column = 17 + static_cast<int>(i);
            break;
        }
    }
    return {.problem = Problem::NotBcd,
            .input = input,
            .game = game,
            .count = column,
            .detail = std::move(detail)};
}

}  // namespace

BookMessage unreadable(std::uint32_t input, Failure failure) {
    return {.problem = Problem::Unreadable, .input = input, .failure = std::move(failure)};
}

BookMessage noGameData(std::uint32_t input) {
    return {.problem = Problem::NoGameData, .input = input};
}

BookMessage namesUnreadable(std::uint32_t input, const GameId& game) {
    return {.problem = Problem::NamesUnreadable, .input = input, .game = game};
}

BookMessage junkNames(std::uint32_t input, const GameId& game, std::string_view why, int team) {
    return {.problem = Problem::JunkNames,
            .input = input,
            .game = game,
            .count = team,
            .detail = std::string(why)};
}

BookMessage dataWarning(std::uint32_t input, std::string warning) {
    return {.problem = Problem::DataWarning, .input = input, .detail = std::move(warning)};
}

BookMessage numberNote(std::uint32_t input, std::string note) {
    return {.problem = Problem::NumberNote, .input = input, .detail = std::move(note)};
}

BookMessage lineTooLong(std::uint32_t input, std::int64_t line) {
    return {.problem = Problem::LineTooLong, .input = input, .line = line};
}

BookMessage notARow(std::uint32_t input, std::int64_t line) {
    return {.problem = Problem::NotARow, .input = input, .line = line};
}

BookMessage brokenRows(std::uint32_t input, std::int64_t line, const FeedResult& fed) {
    if (fed.why == Break::NotFirstRow) {
        return {.problem = Problem::NotAFirstRow,
                .input = input,
                .line = line,
                .detail = std::string(slotLabels[static_cast<std::size_t>(fed.slot)])};
    }
    return {.problem = fed.why == Break::UnpairedTeam ? Problem::UnpairedTeamRow
                                                      : Problem::RowsBeforeOtherGame,
            .input = input,
            .game = fed.game,
            .line = line,
            .count = fed.rows,
            .of = playerRowsPerGame};
}

BookMessage cutShort(std::uint32_t input, int count, int of) {
    return {.problem = Problem::CutShort, .input = input, .count = count, .of = of};
}

std::optional<BookMessage> added(std::uint32_t input, const AddResult& added, const GameId& game,
                                 std::string_view rows) {
    switch (added.outcome) {
        case Outcome::Counted:
            if (added.endedValues == 0) return std::nullopt;
            return BookMessage{.problem = Problem::PastTheEnd,
                               .input = input,
                               .game = game,
                               .count = added.endedValues};
        case Outcome::Duplicate:
            return std::nullopt;
        case Outcome::Disagrees:
            return BookMessage{.problem = Problem::Disagrees,
                               .input = input,
                               .game = game,
                               .otherInput = added.otherInput,
                               .detail = std::string(rows)};
        case Outcome::Refused:
            if (added.refusedFor != Outcome::Disagrees)
                return badScore(input, game, added.refusedFor, added.scoreBytes);
            return BookMessage{.problem = Problem::RefusedBefore, .input = input, .game = game};
        case Outcome::Placeholders:
            return BookMessage{.problem = Problem::Placeholders, .input = input, .game = game};
        case Outcome::MissingScore:
        case Outcome::NotBcd:
            return badScore(input, game, added.outcome, added.scoreBytes);
    }
    return std::nullopt;
}

BookMessage changedSinceRead(std::uint32_t input, std::string_view name, const GameId& game) {
    return unreadable(input,
                      Failure{Failure::Kind::Read, std::string(name),
                              "changed while the book was made: the rows of " + describeGame(game) +
                                  " counted from it are no longer there; no book is made",
                              std::nullopt});
}

BookMessage nothingCounted() {
    return {.problem = Problem::NothingCounted};
}

}  // namespace messages
}  // namespace quillorn::season
