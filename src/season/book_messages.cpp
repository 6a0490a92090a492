#include "season/book_messages.h"

namespace quillorn::season {

bool isWarning(Problem problem) {
    return problem == Problem::DataWarning || problem == Problem::NumberNote ||
           problem == Problem::PastTheEnd;
}

namespace messages {
namespace {

std::string hexByte(int byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    if (byte >= 16) text += digits[byte >> 4 & 0xF];
    text += digits[byte & 0xF];
    return text;
}

// A score's byte that is no BCD, as NotBcd tells it: its text and its column.
BookMessage notBcd(std::uint32_t input, const GameId& game, const TeamRow* teamRow) {
    std::string detail;
    int column = 0;
    for (std::size_t i = 0; teamRow != nullptr && i < 2; ++i) {
        if (!bcdPoints(teamRow->scoreBytes[i])) {
            detail = hexByte(teamRow->scoreBytes[i]);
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
                                 std::string_view rows, const TeamRow* teamRow) {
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
            return BookMessage{.problem = Problem::RefusedBefore, .input = input, .game = game};
        case Outcome::Placeholders:
            return BookMessage{.problem = Problem::Placeholders, .input = input, .game = game};
        case Outcome::MissingScore:
            return BookMessage{.problem = Problem::MissingScore, .input = input, .game = game};
        case Outcome::NotBcd:
            return notBcd(input, game, teamRow);
    }
    return std::nullopt;
}

BookMessage nothingCounted() {
    return {.problem = Problem::NothingCounted};
}

}  // namespace messages
}  // namespace quillorn::season
