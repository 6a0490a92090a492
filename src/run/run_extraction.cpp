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
    const Status written = writeFile(result.path, render());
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
    // Open until the run returns: the save state is the last file closed.
    SaveStateSource source = openSaveState(report.saveState.path, choice);
    if (!source.ok()) {
        report.saveState.outcome = FileOutcome::Failed;
        report.saveState.reason = source.failure();
        return report;
    }
    report.saveState.outcome = FileOutcome::Done;
    const Game game = readGame(source, report.saveState.path);
    report.warnings = dataWarnings(source, game);

    // Stays empty when the player file is skipped: zero totals and empty lists.
    std::optional<PlayerFile> player;
    report.playerFile =
        writeOutput(chooser, owner, game.names.playerFile, [&]() -> const std::string& {
            player = renderPlayerFile(source, game);
            return player->bytes;
        });
    report.teamFile = writeOutput(chooser, owner, game.names.teamFile, [&] {
        return renderTeamFile(source, game, player ? &*player : nullptr);
    });
    return report;
}

}  // namespace quillorn
