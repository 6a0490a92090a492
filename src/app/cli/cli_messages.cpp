#include "app/cli/cli_messages.h"

#include "run/extraction.h"

namespace quillorn::cli {
namespace {

using season::BookMessage;
using season::Problem;

// "game 7 NYG-DAL: ", the names' bytes that are no plain text as \xNN.
std::string gameText(const BookMessage& m) {
    if (!m.game) return {};
    return "game " + std::to_string(m.game->game) + " " + escapedText(m.game->team1) + "-" +
           escapedText(m.game->team2) + ": ";
}

std::string junkWords(const BookMessage& m) {
    const std::string team = "team " + std::to_string(m.count) + "'s name";
    if (m.detail == "empty") return team + " is empty";
    if (m.detail == "unprintable") return team + " is not printable text";
    return "both teams have the same name";
}

// What a message says after the input's name.
std::string words(const BookMessage& m, const SourceChoice& choice,
                  std::span<const std::string_view> inputs) {
    const std::string game = gameText(m);
    switch (m.problem) {
        case Problem::Unreadable:
            return failureWords(*m.failure, choice);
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
        case Problem::BrokenRows:
            return "line " + std::to_string(m.line) + ": " + m.detail +
                   "; those rows are not counted";
        case Problem::CutShort:
            return "the file ends after " + std::to_string(m.count) + " of the " +
                   std::to_string(m.of) +
                   " rows of a game (was it cut short?); those rows are not counted";
        case Problem::Placeholders:
            return game +
                   "the placeholders AAA and BBB of a Partial reading cannot be told apart from "
                   "another game's; read it with its team names (without --partial)";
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
        case Problem::NotBcd: {
            const std::size_t comma = m.detail.find(',');
            return game + "the total score byte " + m.detail.substr(0, comma) + " (column " +
                   m.detail.substr(comma + 1) +
                   ") is not binary-coded decimal, as the game keeps its scores; the game is "
                   "left out of the standings";
        }
        case Problem::NothingCounted:
            return "no game was counted; nothing is written";
        case Problem::DataWarning:
            return m.detail + std::string(emulatorHint);
        case Problem::PastTheEnd:
            return game + std::to_string(m.count) +
                   " values lie past the end of the save state and are left out of the totals";
    }
    return {};
}

}  // namespace

std::string failureWords(const Failure& failure, const SourceChoice& choice) {
    std::string words = failure.reason;
    if (failure.kind == Failure::Kind::NoSignature)
        words += "; choose the emulator with --emulator (Nesticle save states have no signature)";
    if (failure.kind == Failure::Kind::WrongFormat && choice.format)
        words += "; --emulator auto (the default) reads it";
    return words;
}

std::string safeFileName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F ||
            std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos)
            c = '_';
    }
    return safe;
}

std::string usageMessage(std::string_view problem) {
    std::string message(messagePrefix);
    message += problem;
    if (!message.ends_with('\n')) message += '\n';
    return message + "Run with --help for more information.\n";
}

std::string bookMessageLine(const season::BookMessage& message, const SourceChoice& choice,
                            std::span<const std::string_view> inputs) {
    std::string line;
    if (season::isWarning(message.problem)) line += warningPrefix.substr(messagePrefix.size());
    if (message.problem != Problem::NothingCounted) {
        line += inputs[message.input];
        line += ": ";
    }
    return line + words(message, choice, inputs);
}

}  // namespace quillorn::cli
