#include "app/cli/extract_command.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "input/formats/save_state_formats.h"
#include "run/run_extraction.h"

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

// Answers the run's questions from the command line: the player file first,
// then the team file.
class ArgumentChooser final : public FileChooser {
  public:
    ArgumentChooser(const ExtractOptions& o, const std::string& dirPrefix)
        : options_(o), dirPrefix_(dirPrefix) {}

    std::optional<std::string> chooseInput(WindowHandle) override { return std::nullopt; }

    std::optional<std::string> chooseOutput(WindowHandle, const std::string& suggested) override {
        const bool player = asked_++ == 0;
        if (player ? options_.noPlayer : options_.noTeam) return std::nullopt;
        const std::optional<std::string>& explicitPath =
            player ? options_.playerFile : options_.teamFile;
        if (explicitPath) return *explicitPath;
        return dirPrefix_ + safeFileName(suggested);
    }

  private:
    const ExtractOptions& options_;
    const std::string& dirPrefix_;
    int asked_ = 0;
};

// Writes each file in place, telling which were written.
class ReportingWriter final : public OutputWriter {
  public:
    explicit ReportingWriter(std::ostream& out) : out_(out) {}
    std::string write(const std::string& path, std::string_view bytes) override {
        std::string reason = writeFileReplacing(path, bytes, tempNames_);
        if (reason.empty()) out_ << path << '\n';
        return reason;
    }

  private:
    std::ostream& out_;
    TempNameCounter tempNames_;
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

// Tells each output file that failed; true when nothing did.
bool reportOutputs(std::ostream& err, const RunReport& report) {
    for (const FileResult* file : {&report.playerFile, &report.teamFile}) {
        if (file->outcome == FileOutcome::Failed)
            err << program << ": " << file->path << ": " << file->reason << '\n';
    }
    return !report.failed();
}

// What every save state of a batch shares, set up once before the first.
struct Batch {
    const ExtractOptions& options;
    std::string workingPrefix;  // for full paths; empty when the folder is unknown
    SaveStateReader reader;     // reopened for each save state, its buffers kept
    std::ostream& err;
};

// Finds the game's memory in the save state's own format and extracts it
// through the images' flat layout; a file that cannot be walked writes nothing.
bool extractImages(std::string_view saveState, const std::string& path, Batch& batch,
                   FileChooser& chooser, OutputWriter& writer) {
    const auto images = std::make_unique<formats::MemoryImages>();
    const formats::ImageResult found =
        formats::readMemoryImagesFromFile(path, batch.options.format, *images);
    if (!found.ok()) {
        batch.err << program << ": " << saveState << ": " << found.reason;
        if (found.noSignature) {
            batch.err << "; choose the emulator with --emulator (Nesticle save states have no "
                         "signature)";
        }
        batch.err << '\n';
        return false;
    }
    SaveStateReader reader = formats::layoutReader(*images);
    const RunReport report =
        extractSaveState(reader, path, batch.options.profile, chooser, nullptr, writer);
    return reportOutputs(batch.err, report);
}

// Opens one save state by its full path and extracts it; false when anything failed.
bool extractOne(std::string_view saveState, Batch& batch, FileChooser& chooser,
                OutputWriter& writer) {
    const ExtractOptions& options = batch.options;
    std::ostream& err = batch.err;
    SaveStateReader& reader = batch.reader;
    const std::string path = fullPath(saveState, batch.workingPrefix);
    if (options.walkFormat) return extractImages(saveState, path, batch, chooser, writer);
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
    return reportOutputs(err, report);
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
    Batch batch{options, ec ? std::string() : folderPrefix(working), {}, err};

    bool ok = true;
    if (!options.combined) {
        const std::string dirPrefix = folderPrefix(dir);
        ReportingWriter writer(out);
        for (const std::string_view saveState : options.saveStates) {
            ArgumentChooser chooser(options, dirPrefix);
            ok = extractOne(saveState, batch, chooser, writer) && ok;
        }
        return ok ? 0 : 1;
    }

    std::string player;
    std::string team;
    bool any = false;
    for (const std::string_view saveState : options.saveStates) {
        CombinedChooser chooser(options);
        MemoryWriter game;
        if (!extractOne(saveState, batch, chooser, game)) {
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
