#include "app/cli/extract_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "app/cli/call_outputs.h"
#include "input/save_state_source.h"
#include "run/extraction.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view program = "quillorn-cli";

// What dir / name gives for any plain file name: the folder with a separator
// when one is needed, worked out once for a whole batch.
std::string folderPrefix(const fs::path& dir) {
    std::string prefix = (dir / "x").string();
    prefix.pop_back();
    return prefix;
}

bool isAbsolute(std::string_view path) {
#ifdef _WIN32
    return fs::path(path).is_absolute();
#else
    return !path.empty() && path.front() == '/';  // as path::is_absolute, without parsing
#endif
}

// What std::filesystem::absolute gives, with the working folder looked up
// once for a whole batch rather than once for each save state.
std::string fullPath(std::string_view path, const std::string& workingPrefix) {
    if (path.empty() || workingPrefix.empty() || isAbsolute(path)) return std::string(path);
    return workingPrefix + std::string(path);
}

// What every save state of a batch shares, set up once before the first.
struct Batch {
    const ExtractOptions& options;
    std::string workingPrefix;  // for full paths; empty when the folder is unknown
    std::string dirPrefix;      // the output folder, for the suggested names
    CallOutputs& outputs;
    std::ostream& err;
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

// Whether a file for target is worth making: not when an earlier save state
// of the call has taken its suggested path, so that it would be refused.
bool writable(const Batch& batch, const Target& target) {
    return target.named || !batch.outputs.taken(target.path);
}

// One save state's files, rendered in memory, as its options ask.
struct GameFiles {
    std::optional<PlayerFile> player;
    std::string team;
};

// Which of a save state's two files are wanted.
struct Wanted {
    bool player = false;
    bool team = false;
};

// Opens one save state by its full path, reads its game, renders the files
// that want(game) asks for, tells what looks wrong with it and hands the
// files to use; false, after saying why, when it cannot be read, else what
// use(files) returns.
template <typename Want, typename Use>
bool withSaveState(std::string_view saveState, Batch& batch, Want want, Use use) {
    const ExtractOptions& options = batch.options;
    std::ostream& err = batch.err;
    const std::string path = fullPath(saveState, batch.workingPrefix);
    SaveStateSource source = openSaveState(path, options.choice);
    if (!source.ok()) {
        err << program << ": " << saveState << ": " << source.failure();
        if (source.noSignature())
            err << "; choose the emulator with --emulator (Nesticle save states have no signature)";
        err << std::endl;
        return false;
    }
    Game game = readGame(source, path);
    game.number = gameNumberOf(path, options.game);
    game.names = suggestedNames(game.number, game.teams);
    const Wanted wanted = want(game);
    GameFiles files;
    // The team file takes its totals from the player file's rows, unless the
    // player file is skipped.
    if (!options.noPlayer && (wanted.player || wanted.team))
        files.player = renderPlayerFile(source, game);
    if (wanted.team)
        files.team = renderTeamFile(source, game, files.player ? &*files.player : nullptr);
    // After the files are made: a file that shrinks while it is read is told
    // as one that was short from the start.
    for (const std::string& warning : dataWarnings(source, game))
        err << program << ": warning: " << saveState << ": " << warning
            << " (is it the right emulator?)" << std::endl;
    return use(files);
}

// Extracts one save state into its own two files; false when anything failed.
// A file whose suggested path is taken is not rendered at all: writing it
// only tells that it is refused.
bool extractOne(std::string_view saveState, Batch& batch) {
    const ExtractOptions& o = batch.options;
    std::optional<Target> player;
    std::optional<Target> team;
    const auto want = [&](const Game& game) {
        if (!o.noPlayer) player = targetOf(batch, o.playerFile, game.names.playerFile);
        if (!o.noTeam) team = targetOf(batch, o.teamFile, game.names.teamFile);
        return Wanted{player && writable(batch, *player), team && writable(batch, *team)};
    };
    return withSaveState(saveState, batch, want, [&](const GameFiles& files) {
        bool ok = true;
        if (player) {
            ok = batch.outputs.write(player->path,
                                     files.player ? std::string_view(files.player->bytes) : "",
                                     saveState, player->named);
        }
        if (team) ok = batch.outputs.write(team->path, files.team, saveState, team->named) && ok;
        return ok;
    });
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

int runExtract(const ExtractOptions& options, StandardOutput& out, std::ostream& err) {
    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    const std::vector<NamedOutput> named = namedOutputs(options, dir);
    if (const std::string problem = namedOutputsProblem(named, options.saveStates);
        !problem.empty()) {
        err << problem << "\nRun with --help for more information." << std::endl;
        return 2;
    }
    // A file sent to standard output is all that standard output carries.
    const bool listPaths = std::none_of(
        named.begin(), named.end(), [](const NamedOutput& n) { return isStandardOutput(n.path); });
    CallOutputs outputs(options.saveStates, out, err, listPaths,
                        options.nullSeparated ? '\0' : '\n');
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) {
            err << program << ": " << options.outputDir << ": "
                << (ec ? ec.message() : std::string("is not a folder")) << std::endl;
            return 1;
        }
    }

    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    Batch batch{options, ec ? std::string() : folderPrefix(working), folderPrefix(dir), outputs,
                err};

    bool ok = true;
    if (!options.combined) {
        for (const std::string_view saveState : options.saveStates) {
            if (outputs.mustStop()) break;
            ok = extractOne(saveState, batch) && ok;
        }
        return outputs.finish(ok);
    }

    std::string player;
    std::string team;
    bool any = false;
    for (const std::string_view saveState : options.saveStates) {
        if (outputs.mustStop())
            return outputs.finish(false);  // a season cut short is written nowhere
        const auto all = [&](const Game&) { return Wanted{!options.noPlayer, !options.noTeam}; };
        const bool read = withSaveState(saveState, batch, all, [&](const GameFiles& files) {
            if (any) {
                player += "\r\n";
                team += "\r\n";
            }
            if (files.player) player += files.player->bytes;
            team += files.team;
            any = true;
            return true;
        });
        ok = read && ok;
    }
    if (!any) return 1;  // nothing to combine: leave any earlier files as they are
    if (!options.noPlayer) {
        ok = outputs.write(combinedPath(options, dir, "_player.txt"), player, {}, true) && ok;
    }
    if (!options.noTeam)
        ok = outputs.write(combinedPath(options, dir, "_team.txt"), team, {}, true) && ok;
    return outputs.finish(ok);
}

}  // namespace quillorn::cli
