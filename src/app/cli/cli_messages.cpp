#include "app/cli/cli_messages.h"

#include "extract/extraction.h"

namespace quillorn::cli {
namespace {

using season::BookMessage;
using season::Problem;

// "game 7 NYG-DAL" and then, the names' bytes that are no plain text as \xNN.
std::string gameText(const BookMessage& m, std::string_view then = ": ") {
    if (!m.game) return {};
    return "game " + std::to_string(m.game->game) + " " + escapedText(m.game->team1) + "-" +
           escapedText(m.game->team2) + std::string(then);
}

std::string junkWords(const BookMessage& m) {
    const std::string team = "team " + std::to_string(m.count) + "'s name";
    if (m.detail == "empty") return team + " is empty";
    if (m.detail == "unprintable") return team + " is not printable text";
    return "both teams have the same name";
}

// What a message says after the input's name.
std::string words(const BookMessage& m, const SourceChoice& choice,
                  std::span<const std::string_view> inputs, const ChoiceWords& how) {
    const std::string game = gameText(m);
    switch (m.problem) {
        case Problem::Unreadable:
            return failureWords(*m.failure, choice, how);
        case Problem::NoGameData:
            return "the file ends before any of the game's data (is it a save state of this "
                   "emulator?); nothing of it is counted";
        case Problem::NamesUnreadable:
            return game +
                   "its team names hold bytes that its rows cannot be read back with; the game is "
                   "not counted";
        case Problem::JunkNames:
            return game + junkWords(m) +
                   " (was it read at the wrong emulator's offsets?); the game is not counted";
        case Problem::NotARow:
            return "line " + std::to_string(m.line) +
                   " is not a row; the rows of its game are not counted";
        case Problem::LineTooLong:
            return "line " + std::to_string(m.line) + " is longer than any row can be (" +
                   std::to_string(season::longestRow) +
                   " bytes); the rows of its game are not counted";
        case Problem::RowsBeforeOtherGame:
            return "line " + std::to_string(m.line) + ": only " + std::to_string(m.count) +
                   " of the " + std::to_string(m.of) + " rows of " + gameText(m, "") +
                   " come before a row of another game; those rows are not counted";
        case Problem::NotAFirstRow:
            return "line " + std::to_string(m.line) + ": a " + m.detail +
                   " row where a game's first row (QB1) belongs; those rows are not counted";
        case Problem::UnpairedTeamRow:
            return "line " + std::to_string(m.line) + ": only team 1's row of " + gameText(m, "") +
                   ", not followed by team 2's; those rows are not counted";
        case Problem::CutShort:
            return "the file ends after " + std::to_string(m.count) + " of the " +
                   std::to_string(m.of) +
                   " rows of a game (was it cut short?); those rows are not counted";
        case Problem::Placeholders:
            return game +
                   "the placeholders AAA and BBB of a Partial reading cannot be told apart from "
                   "another game's; read it with its team names (" +
                   std::string(how.withoutPartial) + ")";
        case Problem::Disagrees: {
            const std::string other = m.otherInput == m.input
                                          ? std::string("its own earlier copy")
                                          : "those in " + std::string(inputs[m.otherInput]);
            return game + "its " + m.detail + " rows differ from " + other +
                   "; the game is not counted";
        }
        case Problem::RefusedBefore:
            return game + "not counted, since its copies disagree";
        case Problem::MissingScore:
            return game +
                   "the score is missing (FFFFFFFF: the save state ended before it); the game is "
                   "left out of the standings";
        case Problem::NotBcd:
            return game + "the total score byte " + m.detail + " (column " +
                   std::to_string(m.count) +
                   ") is not binary-coded decimal, as the game keeps its scores; the game is "
                   "left out of the standings";
        case Problem::NothingCounted:
            return "no game was counted; nothing is written";
        case Problem::DataWarning:
            return m.detail + std::string(emulatorHint);
        case Problem::NumberNote:
            return m.detail;
        case Problem::PastTheEnd:
            return game + std::to_string(m.count) +
                   " values lie past the end of the save state and are left out of the totals";
        case Problem::ResultEntered:
            return game + "the result the league file enters" +
                   (m.detail.empty() ? std::string() : " (" + escapedText(m.detail) + ")") +
                   " takes the place of the one counted";
        case Problem::TeamApart:
            return escapedText(m.detail) +
                   " plays but is in no division of the league file; it is listed apart";
    }
    return {};
}

}  // namespace

std::string failureWords(const Failure& failure, const SourceChoice& choice,
                         const ChoiceWords& how) {
    std::string words = failure.reason;
    // Auto has tried every emulator's fixed offsets: the reason names them.
    const bool automatic = choice.way == SourceWay::Format && !choice.format;
    if (failure.kind == Failure::Kind::NoSignature && !how.neither.empty())
        words = std::string(how.neither) + ": it " + failure.reason;
    if (failure.kind == Failure::Kind::NoSignature)
        words += "; " + std::string(automatic ? how.chooseNamed : how.chooseEmulator) +
                 (automatic ? "" : " (Nesticle save states have no signature)");
    if (failure.kind == Failure::Kind::WrongFormat && choice.format)
        words += "; " + std::string(how.autoReadsIt);
    return words;
}

std::string usageMessage(std::string_view problem) {
    std::string message(messagePrefix);
    message += problem;
    if (!message.ends_with('\n')) message += '\n';
    return message + "Run with --help for more information.\n";
}

std::string bookMessageLine(const season::BookMessage& message, const SourceChoice& choice,
                            std::span<const std::string_view> inputs, const ChoiceWords& how) {
    std::string line;
    if (season::isWarning(message.problem)) line += warningPrefix.substr(messagePrefix.size());
    if (message.problem != Problem::NothingCounted && message.problem != Problem::ResultEntered &&
        message.problem != Problem::TeamApart) {
        line += inputs[message.input];
        line += ": ";
    }
    return line + words(message, choice, inputs, how);
}

}  // namespace quillorn::cli
