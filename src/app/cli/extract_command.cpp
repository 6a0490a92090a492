#include "app/cli/extract_command.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "app/cli/interruption.h"
#include "input/save_state_source.h"
#include "run/extraction.h"
#include "run/output_file.h"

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
    TempNameCounter tempNames;
    std::ostream& out;
    std::ostream& err;
};

// One output file, unless skipped: writes it in place and tells its path, or
// tells why it could not be written. False when it failed.
bool writeOutput(Batch& batch, bool skip, const std::optional<std::string>& explicitPath,
                 const std::string& suggested, std::string_view bytes) {
    if (skip) return true;
    const std::string path =
        explicitPath ? *explicitPath : batch.dirPrefix + safeFileName(suggested);
    const std::string reason = writeFileReplacing(path, bytes, batch.tempNames);
    if (!reason.empty()) {
        batch.err << program << ": " << path << ": " << reason << '\n';
        return false;
    }
    batch.out << path << '\n';
    return true;
}

// One save state's files, rendered in memory, as its options ask.
struct GameFiles {
    std::optional<PlayerFile> player;
    std::string team;
};

// Opens one save state by its full path, reads its game, tells what looks
// wrong with it and renders its files for use; false, after saying why, when
// it cannot be read, else what use returns.
template <typename Use>
bool withSaveState(std::string_view saveState, Batch& batch, Use use) {
    const ExtractOptions& options = batch.options;
    std::ostream& err = batch.err;
    const std::string path = fullPath(saveState, batch.workingPrefix);
    SaveStateSource source = openSaveState(path, options.choice);
    if (!source.ok()) {
        err << program << ": " << saveState << ": " << source.failure();
        if (source.noSignature())
            err << "; choose the emulator with --emulator (Nesticle save states have no signature)";
        err << '\n';
        return false;
    }
    const Game game = readGame(source, path);
    for (const std::string& warning : dataWarnings(source, game))
        err << program << ": warning: " << saveState << ": " << warning
            << " (is it the right emulator?)\n";
    GameFiles files;
    if (!options.noPlayer) files.player = renderPlayerFile(source, game);
    if (!options.noTeam)
        files.team = renderTeamFile(source, game, files.player ? &*files.player : nullptr);
    return use(game, files);
}

// Extracts one save state into its own two files; false when anything failed.
bool extractOne(std::string_view saveState, Batch& batch) {
    const ExtractOptions& o = batch.options;
    return withSaveState(saveState, batch, [&](const Game& game, const GameFiles& files) {
        bool ok = writeOutput(batch, o.noPlayer, o.playerFile, game.names.playerFile,
                              files.player ? std::string_view(files.player->bytes) : "");
        ok = writeOutput(batch, o.noTeam, o.teamFile, game.names.teamFile, files.team) && ok;
        return ok;
    });
}

bool writeCombined(const std::string& path, const std::string& bytes, std::ostream& out,
                   std::ostream& err) {
    const std::string reason = writeFileReplacing(path, bytes);
    if (reason.empty()) {
        out << path << '\n';
        return true;
    }
    err << program << ": " << path << ": " << reason << '\n';
    return false;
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

int runExtract(const ExtractOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) {
            err << program << ": " << options.outputDir << ": "
                << (ec ? ec.message() : std::string("is not a folder")) << '\n';
            return 1;
        }
    }

    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    Batch batch{options, ec ? std::string() : folderPrefix(working), folderPrefix(dir), {}, out,
                err};

    bool ok = true;
    if (!options.combined) {
        for (const std::string_view saveState : options.saveStates) {
            if (interruptingSignal()) break;
            ok = extractOne(saveState, batch) && ok;
        }
        return ok ? 0 : 1;
    }

    std::string player;
    std::string team;
    bool any = false;
    for (const std::string_view saveState : options.saveStates) {
        if (interruptingSignal()) return 1;  // a season cut short is written nowhere
        const bool read = withSaveState(saveState, batch, [&](const Game&, const GameFiles& files) {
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
    const std::string stem = (dir / *options.combined).string();
    if (!options.noPlayer) ok = writeCombined(stem + "_player.txt", player, out, err) && ok;
    if (!options.noTeam) ok = writeCombined(stem + "_team.txt", team, out, err) && ok;
    return ok ? 0 : 1;
}

}  // namespace quillorn::cli
