#include "app/cli/extract_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/cli/call_outputs.h"
#include "app/cli/cli_messages.h"
#include "app/cli/cli_paths.h"
#include "extract/extraction.h"
#include "input/save_state.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;

// What every save state of a batch shares, set up once before the first.
struct Batch {
    const ExtractOptions& options;
    std::string workingPrefix;  // for full paths; empty when the folder is unknown
    std::string dirPrefix;      // the output folder, for the suggested names
    CallOutputs& outputs;
    std::ostream& err;
    bool warned = false;  // anything warned of, for --strict
};

// Where one output file of a save state goes: the path the command line
// names, or else its suggested name in the output folder.
struct Target {
    std::string path;
    bool named = false;
};

Target targetOf(const Batch& batch, const std::optional<std::string>& namedPath,
                const std::string& suggested) {
    if (namedPath) return {*namedPath, true};
    return {batch.dirPrefix + safeFileName(suggested), false};
}

// Reads one save state as given on the command line, its game number that of
// --game or else of its full path, and tells what looks wrong with it;
// nothing, after saying why, when it cannot be read.
std::optional<ReadState> readOne(std::string_view saveState, Batch& batch) {
    const std::string path(saveState);
    Result<ReadState> read = readState(path, fullPath(saveState, batch.workingPrefix),
                                       batch.options.choice, batch.options.game);
    if (!read) {
        batch.err << messagePrefix
                  << failureLine(saveState, read.failure(), batch.options.choice, optionChoiceWords)
                  << std::endl;
        return std::nullopt;
    }
    for (const std::string& line : readWarningLines(saveState, *read))
        batch.err << messagePrefix << line << std::endl;
    batch.warned = batch.warned || !read->warnings.empty() || !read->game.numberNote.empty();
    return std::move(*read);
}

// The player file of the options: --no-player skips it.
PlayerFile playerFileOf(const ExtractOptions& options) {
    return options.noPlayer ? PlayerFile::Skipped : PlayerFile::Written;
}

// Extracts one save state into its own two files; false when anything failed.
// Each file is rendered only once it is to be written (none is after the run
// must stop).
bool extractOne(std::string_view saveState, Batch& batch) {
    const ExtractOptions& o = batch.options;
    const std::optional<ReadState> read = readOne(saveState, batch);
    if (!read) return false;
    const Game& game = read->game;
    GameFiles files = renderFiles(read->state, game, playerFileOf(o));
    bool ok = true;
    if (!o.noPlayer) {
        const Target target = targetOf(batch, o.playerFile, game.names.playerFile);
        ok = batch.outputs.write(
            target.path, [&] { return std::string_view(files.player()); }, saveState, target.named);
    }
    if (!o.noTeam) {
        const Target target = targetOf(batch, o.teamFile, game.names.teamFile);
        ok = batch.outputs.write(
                 target.path, [&] { return std::string_view(files.team()); }, saveState,
                 target.named) &&
             ok;
    }
    return ok;
}

// The two combined files, "-" for standard output.
std::string combinedPath(const ExtractOptions& options, const fs::path& dir, const char* suffix) {
    if (*options.combined == "-") return "-";
    return (dir / *options.combined).string() + suffix;
}

// The outputs that the command line names itself, for the check that no two
// are one file and none is a save state.
std::vector<NamedOutput> namedOutputs(const ExtractOptions& options, const fs::path& dir) {
    std::vector<NamedOutput> named;
    if (options.playerFile) named.push_back({"--player-file", *options.playerFile});
    if (options.teamFile) named.push_back({"--team-file", *options.teamFile});
    if (options.combined) {
        if (!options.noPlayer)
            named.push_back({"--combined", combinedPath(options, dir, "_player.txt")});
        if (!options.noTeam)
            named.push_back({"--combined", combinedPath(options, dir, "_team.txt")});
    }
    return named;
}

}  // namespace

int runExtract(const ExtractOptions& options, StandardOutput& out, std::ostream& err) {
    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    const std::vector<NamedOutput> named = namedOutputs(options, dir);
    if (const std::string problem =
            namedOutputsProblem(named, options.saveStates, options.listed.identity);
        !problem.empty()) {
        err << usageMessage(problem) << std::flush;
        return 2;
    }
    // A file sent to standard output is all that standard output carries.
    const bool listPaths = std::none_of(
        named.begin(), named.end(), [](const NamedOutput& n) { return isStandardOutput(n.path); });
    CallOutputs outputs(options.saveStates, out, err, listPaths,
                        options.nullSeparated ? '\0' : '\n', !options.noClobber);
    if (options.listed.file && *options.listed.file != "-") outputs.keepList(*options.listed.file);
    if (!makeOutputFolder(options.outputDir, err)) return 1;
    Batch batch{options, workingFolderPrefix(), folderPrefix(dir), outputs, err};

    bool ok = true;
    if (!options.combined) {
        for (const std::string_view saveState : options.saveStates) {
            if (outputs.mustStop()) break;
            ok = extractOne(saveState, batch) && ok;
        }
        return outputs.finish(ok && !(options.strict && batch.warned));
    }

    std::string player;
    std::string team;
    bool any = false;
    for (const std::string_view saveState : options.saveStates) {
        if (outputs.mustStop())
            return outputs.finish(false);  // a season cut short is written nowhere
        const std::optional<ReadState> read = readOne(saveState, batch);
        if (!read) {
            ok = false;
            continue;
        }
        GameFiles files = renderFiles(read->state, read->game, playerFileOf(options));
        if (any) {
            player += "\r\n";
            team += "\r\n";
        }
        if (!options.noPlayer) player += files.player();
        if (!options.noTeam) team += files.team();
        any = true;
    }
    if (!any) return 1;  // nothing to combine: leave any earlier files as they are
    if (!options.noPlayer) {
        ok = outputs.write(combinedPath(options, dir, "_player.txt"), player, {}, true) && ok;
    }
    if (!options.noTeam)
        ok = outputs.write(combinedPath(options, dir, "_team.txt"), team, {}, true) && ok;
    return outputs.finish(ok && !(options.strict && batch.warned));
}

}  // namespace quillorn::cli
