#include "run/run_extraction.h"

#include <optional>

#include "extract/extraction.h"
#include "run/output_file.h"

namespace quillorn {
namespace {

// Writes bytes into the output file at path, chosen by the user.
FileResult writeOutput(std::string path, const std::string& bytes) {
    FileResult result;
    result.path = std::move(path);
    const Result<Written> written = writeFile(result.path, bytes);
    if (!written) result.reason = written.failure().reason;
    result.outcome = written ? FileOutcome::Done : FileOutcome::Failed;
    return result;
}

}  // namespace

RunReport runExtraction(FileChooser& chooser, WindowHandle owner, const SourceChoice& choice) {
    RunReport report;
    std::optional<std::string> input = chooser.chooseInput(owner);
    if (!input) return report;
    report.saveState.path = std::move(*input);
    // The dialogs give full paths: the game number comes from the path itself.
    Result<ReadState> read = readState(report.saveState.path, report.saveState.path, choice);
    if (!read) {
        report.saveState.outcome = FileOutcome::Failed;
        report.saveState.reason = read.failure().reason;
        return report;
    }
    report.saveState.outcome = FileOutcome::Done;
    report.warnings = std::move(read->warnings);
    const Game& game = read->game;
    report.numberNote = game.numberNote;

    // A cancelled player file is skipped: the team file takes zero totals and
    // empty lists.
    std::optional<std::string> playerPath = chooser.chooseOutput(owner, game.names.playerFile);
    GameFiles files =
        renderFiles(read->state, game, playerPath ? PlayerFile::Written : PlayerFile::Skipped);
    if (playerPath) report.playerFile = writeOutput(std::move(*playerPath), files.player());
    if (std::optional<std::string> teamPath = chooser.chooseOutput(owner, game.names.teamFile))
        report.teamFile = writeOutput(std::move(*teamPath), files.team());
    return report;
}

}  // namespace quillorn
