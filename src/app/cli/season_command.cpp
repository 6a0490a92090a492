/*
 * Runs the season command: labels are read first, then the output folder is made, then
 * makeSeasonBook turns the inputs into files held in memory, which are written last. What it finds
 * on the way comes back as BookMessage values, which tell puts into words on err. A labels file
 * that cannot be used ends the call with 2 before any folder is made.
 */
#include "app/cli/season_command.h"

#include <filesystem>
#include <ostream>

#include "app/cli/call_outputs.h"
#include "app/cli/cli_messages.h"
#include "app/cli/cli_paths.h"
#include "input/read_only_file.h"
#include "run/extraction.h"
#include "season/season_core.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;
using season::BookMessage;
using season::Problem;

// "game 7 NYG-DAL" and then, the names' bytes that are no plain text as \xNN.
std::string gameText(const BookMessage& m, std::string_view then = ": ") {
    // Empty without a game, so that a caller can put the result in front of its words unchecked.
    if (!m.game) return {};
    return "game " + std::to_string(m.game->game) + " " + escapedText(m.game->team1) + "-" +
           escapedText(m.game->team2) + std::string(then);
}

// Here count is the number of the team, 1 or 2; any detail other than the two tested means that
// the names are equal.
std::string junkWords(const BookMessage& m) {
    const std::string team = "team " + std::to_string(m.count) + "'s name";
    if (m.detail == "empty") return team + " is empty";
    if (m.detail == "unprintable") return team + " is not printable text";
    return "both teams have the same name";
}

// What a message says after the input's name.
std::string words(const BookMessage& m, const SeasonOptions& options) {
    // Ends in ": " to open a sentence; the cases that name the game in mid-sentence call gameText
    // again with an empty ending.
    const std::string game = gameText(m);
    switch (m.problem) {
        case Problem::Unreadable:
            // This problem has to come with its failure set, as it is read unchecked.
            return failureWords(*m.failure, options.choice);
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
                   "another game's; read it with its team names (without --partial)";
        case Problem::Disagrees: {
            // Equal indexes mean that one input holds the game twice, so naming that input again
            // would tell the reader nothing.
            const std::string other = m.otherInput == m.input
                                          ? std::string("its own earlier copy")
                                          : "those in " + std::string(options.inputs[m.otherInput]);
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
            // Here count is a column number, not an amount, and detail is the byte already in
            // words.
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
    }
    // Reached by no case above. The switch has no default, so a compiler can warn when a new
    // Problem has no words yet.
    return {};
}

void tell(const BookMessage& m, const SeasonOptions& options, std::ostream& err) {
    err << (season::isWarning(m.problem) ? warningPrefix : messagePrefix);
    // NothingCounted speaks of the whole call, so no input is named and m.input is not used.
    if (m.problem != Problem::NothingCounted) err << options.inputs[m.input] << ": ";
    err << words(m, options) << std::endl;
}

// The labels of --labels, read whole; nothing after saying why.
std::optional<std::vector<season::ColumnLabel>> readLabels(const std::string& path,
                                                           std::ostream& err) {
    Result<ReadOnlyFile> file = ReadOnlyFile::open(path);
    std::string text;
    if (file) {
        // 1 << 20 is 1048576 bytes; a file of exactly that size still passes. The check comes
        // before the resize, so a huge file named by mistake costs no memory.
        constexpr std::int64_t largest = 1 << 20;
        if (file->size() > largest) {
            err << messagePrefix << path << ": a labels file is at most 1 MiB" << std::endl;
            return std::nullopt;
        }
        text.resize(static_cast<std::size_t>(file->size()));
        const Result<std::size_t> got =
            file->readAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        if (!got) {
            err << messagePrefix << path << ": " << got.failure().reason << std::endl;
            return std::nullopt;
        }
        // The read may give fewer bytes than the size promised; without this cut the parser would
        // see the zero bytes that the first resize put there.
        text.resize(*got);
    } else {
        err << messagePrefix << path << ": " << file.failure().reason << std::endl;
        return std::nullopt;
    }
    Result<std::vector<season::ColumnLabel>> labels = season::parseLabels(text);
    if (!labels) {
        err << messagePrefix << path << ": " << labels.failure().reason << std::endl;
        return std::nullopt;
    }
    return std::move(*labels);
}

}  // namespace

int runSeason(const SeasonOptions& options, StandardOutput& out, std::ostream& err) {
    // The labels are filled in below when a file is named, and stop once there is an outputs to
    // ask.
    season::BookOptions book{options.choice, workingFolderPrefix(), options.title, {}, {}};
    if (!options.labelsPath.empty()) {
        std::optional<std::vector<season::ColumnLabel>> labels =
            readLabels(options.labelsPath, err);
        if (!labels) return 2;
        book.labels = std::move(*labels);
    }
    // Paths are listed without condition, where runExtract first checks that no file goes to
    // standard output itself.
    CallOutputs outputs(options.inputs, out, err, true, options.nullSeparated ? '\0' : '\n');
    if (!makeOutputFolder(options.outputDir, err)) return 1;
    std::vector<season::SeasonInput> inputs;
    inputs.reserve(options.inputs.size());
    // The order of options.inputs is kept, because tell and words look an input up there by the
    // index in a message.
    for (const std::string_view input : options.inputs) inputs.push_back({input, std::nullopt});
    // Holds a reference to outputs, so book must not be used after outputs is gone.
    book.stop = [&outputs] { return outputs.mustStop(); };

    const season::SeasonBook made =
        season::makeSeasonBook(inputs, book, [&](const BookMessage& m) { tell(m, options, err); });
    // A run that was stopped writes nothing, even if some files were made; finish(false) still
    // closes the call and gives its status.
    if (made.stopped || made.files.empty()) return outputs.finish(false);

    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    // Files can be there although made.ok is false: they are written all the same, and the status
    // tells of the failure.
    bool ok = made.ok;
    // The write stands left of &&, so that one failure does not keep the later files from being
    // tried.
    for (const season::BookFile& file : made.files)
        ok = outputs.write((dir / file.name).string(), file.bytes, {}, true) && ok;
    return outputs.finish(ok);
}

}  // namespace quillorn::cli
