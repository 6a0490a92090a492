#include "app/cli/extract_command.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "run/run_extraction.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view program = "quillorn-cli";

// Answers the run's questions from the command line: the player file first,
// then the team file.
class ArgumentChooser final : public FileChooser {
  public:
    ArgumentChooser(const ExtractOptions& o, const fs::path& dir) : options_(o), dir_(dir) {}

    std::optional<std::string> chooseInput(WindowHandle) override { return std::nullopt; }

    std::optional<std::string> chooseOutput(WindowHandle, const std::string& suggested) override {
        const bool player = asked_++ == 0;
        if (player ? options_.noPlayer : options_.noTeam) return std::nullopt;
        const std::optional<std::string>& explicitPath =
            player ? options_.playerFile : options_.teamFile;
        if (explicitPath) return *explicitPath;
        return (dir_ / safeFileName(suggested)).string();
    }

  private:
    const ExtractOptions& options_;
    fs::path dir_;
    int asked_ = 0;
};

// Writes each file in place, telling which were written.
class ReportingWriter final : public OutputWriter {
  public:
    explicit ReportingWriter(std::ostream& out) : out_(out) {}
    std::string write(const std::string& path, std::string_view bytes) override {
        std::string reason = writeFileReplacing(path, bytes);
        if (reason.empty()) out_ << path << '\n';
        return reason;
    }

  private:
    std::ostream& out_;
};

// Keeps one game's files in memory for the combined files.
class MemoryWriter final : public OutputWriter {
  public:
    std::string player;
    std::string team;
    std::string write(const std::string& path, std::string_view bytes) override {
        (path == "player" ? player : team).assign(bytes);
        return {};
    }
};

class CombinedChooser final : public FileChooser {
  public:
    explicit CombinedChooser(const ExtractOptions& o) : options_(o) {}
    std::optional<std::string> chooseInput(WindowHandle) override { return std::nullopt; }
    std::optional<std::string> chooseOutput(WindowHandle, const std::string&) override {
        const bool player = asked_++ == 0;
        if (player ? options_.noPlayer : options_.noTeam) return std::nullopt;
        return player ? "player" : "team";
    }

  private:
    const ExtractOptions& options_;
    int asked_ = 0;
};

void reportFailure(std::ostream& err, const FileResult& file) {
    if (file.outcome == FileOutcome::Failed)
        err << program << ": " << file.path << ": " << file.reason << '\n';
}

// Opens one save state by its full path and extracts it; false when anything failed.
bool extractOne(const std::string& saveState, const ExtractOptions& options, FileChooser& chooser,
                OutputWriter& writer, std::ostream& err) {
    std::error_code ec;
    fs::path full = fs::absolute(saveState, ec);
    const std::string path = ec ? saveState : full.string();
    SaveStateReader reader;
    std::string reason;
    if (!reader.open(path, reason)) {
        err << program << ": " << saveState << ": " << reason << '\n';
        return false;
    }
    const RunReport report =
        extractSaveState(reader, path, options.profile, chooser, nullptr, writer);
    reader.close();
    if (!report.regionCutShort.empty()) {
        err << program << ": warning: " << saveState << ": the file ends before the end of the "
            << report.regionCutShort << " (is it the right emulator?)\n";
    }
    reportFailure(err, report.playerFile);
    reportFailure(err, report.teamFile);
    return !report.failed();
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

    bool ok = true;
    if (!options.combined) {
        ReportingWriter writer(out);
        for (const std::string& saveState : options.saveStates) {
            ArgumentChooser chooser(options, dir);
            ok = extractOne(saveState, options, chooser, writer, err) && ok;
        }
        return ok ? 0 : 1;
    }

    std::string player;
    std::string team;
    bool any = false;
    for (const std::string& saveState : options.saveStates) {
        CombinedChooser chooser(options);
        MemoryWriter game;
        if (!extractOne(saveState, options, chooser, game, err)) {
            ok = false;
            continue;
        }
        if (any) {
            player += "\r\n";
            team += "\r\n";
        }
        player += game.player;
        team += game.team;
        any = true;
    }
    if (!any) return 1;  // nothing to combine: leave any earlier files as they are
    const std::string stem = (dir / *options.combined).string();
    if (!options.noPlayer) ok = writeCombined(stem + "_player.txt", player, out, err) && ok;
    if (!options.noTeam) ok = writeCombined(stem + "_team.txt", team, out, err) && ok;
    return ok ? 0 : 1;
}

}  // namespace quillorn::cli
