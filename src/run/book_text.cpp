#include "run/book_text.h"

#include <algorithm>

#include "extract/extraction.h"

namespace quillorn {
namespace {

using season::Problem;

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string inputName(std::span<const std::string> inputs, std::uint32_t index) {
    return index < inputs.size() ? inputs[index] : "input " + std::to_string(index + 1);
}

// "game 7 NYG-DAL", the names' bytes that are no plain text as \xNN.
std::string gameName(const season::GameId& game) {
    return "game " + std::to_string(game.game) + " " + escapedText(game.team1) + "-" +
           escapedText(game.team2);
}

std::string junkText(const season::BookMessage& m) {
    if (m.detail == "empty") return "team " + std::to_string(m.count) + " has no name";
    if (m.detail == "unprintable")
        return "the name of team " + std::to_string(m.count) + " is no plain text";
    return "both teams go by one name";
}

// What is wrong and what became of it, after "path, game: ".
std::string whatHappened(const season::BookMessage& m, std::span<const std::string> inputs) {
    const std::string notCounted = "; the game is not counted";
    switch (m.problem) {
        case Problem::Unreadable:
            return (m.failure ? m.failure->reason : std::string("cannot be read")) +
                   "; nothing of it is counted";
        case Problem::NoGameData:
            return "the file ends before the game's data begin (a save state of another "
                   "emulator?); nothing of it is counted";
        case Problem::NamesUnreadable:
            return "its team names hold bytes its rows cannot be read back with" + notCounted;
        case Problem::JunkNames:
            return junkText(m) + " (a save state read as another emulator's?)" + notCounted;
        case Problem::NotARow:
            return "line " + std::to_string(m.line) + " is not a row" + notCounted;
        case Problem::LineTooLong:
            return "line " + std::to_string(m.line) + " is longer than any row" + notCounted;
        case Problem::RowsBeforeOtherGame:
            return "line " + std::to_string(m.line) + ": " + std::to_string(m.count) + " of its " +
                   std::to_string(m.of) +
                   " rows, then a row of another game; those rows are not counted";
        case Problem::NotAFirstRow:
            return "line " + std::to_string(m.line) + ": a game begins with a " + m.detail +
                   " row, not QB1's; those rows are not counted";
        case Problem::UnpairedTeamRow:
            return "line " + std::to_string(m.line) +
                   ": team 1's row with no row of team 2 after it; it is not counted";
        case Problem::CutShort:
            return "the file ends " + std::to_string(m.count) + " rows into a game of " +
                   std::to_string(m.of) + " (was it cut short?); those rows are not counted";
        case Problem::Placeholders:
            return "the names AAA and BBB of a Partial reading could be any game's; extract it "
                   "with an emulator's own button to count it";
        case Problem::Disagrees: {
            const std::string other = m.otherInput == m.input
                                          ? std::string("an earlier copy in the same file")
                                          : inputName(inputs, m.otherInput);
            return "its " + m.detail + " rows are not those of " + other + notCounted;
        }
        case Problem::RefusedBefore:
            return "its copies disagree" + notCounted;
        case Problem::MissingScore:
            return "no score (the save state ends before it); the game is left out of the "
                   "standings";
        case Problem::NotBcd:
            return "the total score in column " + std::to_string(m.count) + ", " + m.detail +
                   ", is no score the game shows; the game is left out of the standings";
        case Problem::NothingCounted:
            return "no game was counted";
        case Problem::DataWarning:
        case Problem::NumberNote:
            return m.detail;
        case Problem::PastTheEnd:
            return plural(static_cast<std::size_t>(m.count), "value lies", "values lie") +
                   " past the end of the save state and " + (m.count == 1 ? "is" : "are") +
                   " left out of the totals";
    }
    return m.detail;
}

}  // namespace

std::string bookMessageText(const season::BookMessage& message,
                            std::span<const std::string> inputs) {
    std::string text;
    if (message.problem != Problem::NothingCounted) text = inputName(inputs, message.input);
    if (message.game) text += (text.empty() ? "" : ", ") + gameName(*message.game);
    return text + (text.empty() ? "" : ": ") + whatHappened(message, inputs);
}

std::string bookSummaryText(const BookRun& run) {
    if (run.cancelled) return {};
    if (run.labelsFailure)
        return "No season book was written: the labels file cannot be taken:\n" +
               run.labelsFailure->path + "\n" + run.labelsFailure->reason;
    const std::string files = run.inputs.size() == 1
                                  ? std::string("the file")
                                  : "the " + plural(run.inputs.size(), "file", "files");
    if (!run.madeFiles) return "No season book was written: no game was counted in " + files + ".";
    const bool whole = std::all_of(run.files.begin(), run.files.end(), [](const FileResult& f) {
        return f.outcome == FileOutcome::Done;
    });
    std::string text = std::string(whole ? "The season book was written to:\n"
                                         : "The season book could not be written whole to:\n") +
                       run.folder + "\n" + plural(run.games, "game", "games") + " counted, from " +
                       plural(run.inputs.size(), "file", "files") + ".";
    for (const FileResult& file : run.files) {
        if (file.outcome == FileOutcome::Failed)
            text += "\n\nThis file could not be written:\n" + file.path + "\n" + file.reason;
    }
    return text;
}

std::vector<std::string> bookMessageLines(const BookRun& run) {
    std::vector<std::string> refused;
    std::vector<std::string> warnings;
    for (const season::BookMessage& message : run.messages) {
        if (message.problem == Problem::NothingCounted) continue;  // the summary says so
        std::vector<std::string>& list = season::isWarning(message.problem) ? warnings : refused;
        list.push_back("- " + bookMessageText(message, run.inputs));
    }
    std::vector<std::string> lines;
    if (!refused.empty()) {
        lines.push_back("Not counted:");
        lines.insert(lines.end(), refused.begin(), refused.end());
    }
    if (!warnings.empty()) {
        if (!lines.empty()) lines.push_back("");
        lines.push_back("Warnings:");
        lines.insert(lines.end(), warnings.begin(), warnings.end());
    }
    return lines;
}

}  // namespace quillorn
