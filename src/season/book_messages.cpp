/*
 * Builds the messages a season book gives about its inputs: an input's index with one alternative
 * of the variant About, which holds the details. The alternative's place in About equals its
 * Problem value, and the checks at compile time below keep the two lists in step. Most makers only
 * pack their arguments, while brokenRows and added first choose the problem from what the row
 * feeding or the adding of a game reported. Nothing is kept between calls, so they may come in any
 * order. Messages about no one input carry index 0, and namesAnInput tells those apart.
 */
#include "season/book_messages.h"

#include <type_traits>
#include <variant>

#include "input/game_sense.h"

namespace quillorn::season {
namespace {

// Problem names About's alternatives, each in its place.
template <Problem kind, typename What>
constexpr bool names =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), About>, What>;
// Holds only while TeamApart is the last Problem and About has one alternative for each value up
// to it: an alternative added to About alone stops the build here.
static_assert(std::variant_size_v<About> == static_cast<std::size_t>(Problem::TeamApart) + 1);
// The size alone would miss two alternatives that changed places. NotARow and LineTooLong, for
// one, both hold just a line number, so a swap would still build and tell the wrong problem.
static_assert(names<Problem::Unreadable, about::Unreadable> &&
              names<Problem::NoGameData, about::NoGameData> &&
              names<Problem::NamesUnreadable, about::NamesUnreadable> &&
              names<Problem::JunkNames, about::JunkNames> &&
              names<Problem::NotARow, about::NotARow> &&
              names<Problem::LineTooLong, about::LineTooLong> &&
              names<Problem::RowsBeforeOtherGame, about::RowsBeforeOtherGame> &&
              names<Problem::NotAFirstRow, about::NotAFirstRow> &&
              names<Problem::UnpairedTeamRow, about::UnpairedTeamRow> &&
              names<Problem::CutShort, about::CutShort> &&
              names<Problem::Placeholders, about::Placeholders> &&
              names<Problem::Disagrees, about::Disagrees> &&
              names<Problem::RefusedBefore, about::RefusedBefore> &&
              names<Problem::MissingScore, about::MissingScore> &&
              names<Problem::NotBcd, about::NotBcd> &&
              names<Problem::NothingCounted, about::NothingCounted> &&
              names<Problem::DataWarning, about::DataWarning> &&
              names<Problem::NumberNote, about::NumberNote> &&
              names<Problem::PastTheEnd, about::PastTheEnd> &&
              names<Problem::ResultEntered, about::ResultEntered> &&
              names<Problem::TeamApart, about::TeamApart>);

}  // namespace

// A Problem not listed here counts as no warning, so a new one that should be a warning has to be
// added by hand.
bool isWarning(Problem problem) {
    return problem == Problem::DataWarning || problem == Problem::NumberNote ||
           problem == Problem::PastTheEnd || problem == Problem::ResultEntered ||
           problem == Problem::TeamApart;
}

// Ask this before using a message's input: the 0 in these three is also the index of the first
// input.
bool namesAnInput(Problem problem) {
    return problem != Problem::NothingCounted && problem != Problem::ResultEntered &&
           problem != Problem::TeamApart;
}

namespace messages {
namespace {

// A score that is missing or no BCD, as MissingScore and NotBcd tell it:
// NotBcd with the first byte at fault and its column.
BookMessage badScore(std::uint32_t input, const GameId& game, Outcome why,
                     const std::array<int, 2>& bytes) {
    if (why == Outcome::MissingScore) return {input, about::MissingScore{game}};
    about::NotBcd what{.game = game};
    // The first score byte stands in column 17, the second in 18. With 0x14 and 0x1A the first
    // passes as the digits 1 and 4, the second fails on its A, so byte is 26 and column 18. When
    // both are at fault only the first is told.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!bcdPoints(bytes[i])) {
            what.byte = bytes[i];
            what.column = 17 + static_cast<int>(i);
            break;
        }
    }
    return {input, what};
}

}  // namespace

BookMessage unreadable(std::uint32_t input, Failure failure) {
    return {input, about::Unreadable{std::move(failure)}};
}

BookMessage noGameData(std::uint32_t input) {
    return {input, about::NoGameData{}};
}

BookMessage namesUnreadable(std::uint32_t input, const GameId& game) {
    return {input, about::NamesUnreadable{game}};
}

BookMessage junkNames(std::uint32_t input, const GameId& game, JunkKind fault, int team) {
    return {input, about::JunkNames{game, fault, team}};
}

BookMessage dataWarning(std::uint32_t input, std::string warning) {
    return {input, about::DataWarning{std::move(warning)}};
}

BookMessage numberNote(std::uint32_t input, std::string note) {
    return {input, about::NumberNote{std::move(note)}};
}

BookMessage lineTooLong(std::uint32_t input, std::int64_t line) {
    return {input, about::LineTooLong{line}};
}

BookMessage notARow(std::uint32_t input, std::int64_t line) {
    return {input, about::NotARow{line}};
}

BookMessage brokenRows(std::uint32_t input, std::int64_t line, const FeedResult& fed) {
    // fed.slot is used as an index only for this break, and must then lie within slotLabels.
    if (fed.why == Break::NotFirstRow)
        return {input, about::NotAFirstRow{
                           line, std::string(slotLabels[static_cast<std::size_t>(fed.slot)])}};
    if (fed.why == Break::UnpairedTeam) return {input, about::UnpairedTeamRow{line, fed.game}};
    // Any other break is told as rows of a game that stopped before playerRowsPerGame was reached,
    // with fed.rows as the number that came.
    return {input, about::RowsBeforeOtherGame{line, fed.game, fed.rows, playerRowsPerGame}};
}

BookMessage cutShort(std::uint32_t input, int count, int of) {
    return {input, about::CutShort{count, of}};
}

std::optional<BookMessage> added(std::uint32_t input, const AddResult& added, const GameId& game,
                                 RowKind rows) {
    switch (added.outcome) {
        case Outcome::Counted:
            // A counted game is worth a message only when some of its values were past the end:
            // the game stays counted, and PastTheEnd is a warning.
            if (added.endedValues == 0) return std::nullopt;
            return BookMessage{input, about::PastTheEnd{game, added.endedValues}};
        case Outcome::Duplicate:
            return std::nullopt;
        case Outcome::Disagrees:
            return BookMessage{input, about::Disagrees{game, rows, added.otherInput}};
        case Outcome::Refused:
            // Here refusedFor is the reason of the earlier refusal. Unless copies disagreed it
            // must be a score outcome, since badScore takes whatever is not MissingScore for
            // NotBcd.
            if (added.refusedFor != Outcome::Disagrees)
                return badScore(input, game, added.refusedFor, added.scoreBytes);
            return BookMessage{input, about::RefusedBefore{game}};
        case Outcome::Placeholders:
            return BookMessage{input, about::Placeholders{game}};
        case Outcome::MissingScore:
        case Outcome::NotBcd:
            return badScore(input, game, added.outcome, added.scoreBytes);
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn when a new Outcome is left out.
    return std::nullopt;
}

BookMessage resultEntered(const GameId& game, std::string_view note) {
    return {0, about::ResultEntered{game, std::string(note)}};
}

BookMessage teamApart(std::string_view team) {
    return {0, about::TeamApart{std::string(team)}};
}

// Told as Unreadable with a Read failure rather than as a Problem of its own, so it names its
// input and isWarning is false for it.
BookMessage changedSinceRead(std::uint32_t input, std::string_view name, const GameId& game) {
    return unreadable(input,
                      Failure{Failure::Kind::Read, std::string(name),
                              "changed while the book was made: the rows of " + describeGame(game) +
                                  " counted from it are no longer there; no book is made",
                              std::nullopt});
}

BookMessage nothingCounted() {
    return {0, about::NothingCounted{}};
}

}  // namespace messages
}  // namespace quillorn::season
