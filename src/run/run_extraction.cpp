#include "run/run_extraction.h"

#include <optional>

#include "run/extraction.h"
#include "run/output_file.h"

namespace quillorn {
namespace {

// Asks for one output file and writes what render makes into it.
template <typename Render>
FileResult writeOutput(FileChooser& chooser, WindowHandle owner, const std::string& suggested,
                       Render render) {
    FileResult result;
    std::optional<std::string> path = chooser.chooseOutput(owner, suggested);
    if (!path) return result;
    result.path = std::move(*path);
    const Result<Written> written = writeFile(result.path, render());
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
    Result<ReadState> read = readSaveState(report.saveState.path, report.saveState.path, choice);
    if (!read) {
        report.saveState.outcome = FileOutcome::Failed;
        report.saveState.reason = read.failure().reason;
        return report;
    }
    report.saveState.outcome = FileOutcome::Done;
    const SaveState& state = read->state;
    const Game& game = read->game;
    report.warnings = std::move(read->warnings);

    // Stays empty when the player file is skipped: zero totals and empty lists.
    std::optional<PlayerFile> player;
    report.playerFile =
        writeOutput(chooser, owner, game.names.playerFile, [&]() -> const std::string& {
            player = renderPlayerFile(state, game);
            return player->bytes;
        });
    report.teamFile = writeOutput(chooser, owner, game.names.teamFile, [&] {
        return renderTeamFile(state, game, player ? &*player : nullptr);
    });
    return report;
}

}  // namespace quillorn
