#include "app/cli/season_command.h"

#include <filesystem>
#include <ostream>

#include "app/cli/call_outputs.h"
#include "app/cli/cli_messages.h"
#include "app/cli/cli_paths.h"
#include "extract/extraction.h"
#include "season/season_core.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;
using season::BookMessage;
using season::Problem;

void tell(const BookMessage& m, const SeasonOptions& options, std::ostream& err) {
    err << messagePrefix << bookMessageLine(m, options.choice, options.inputs) << std::endl;
}

// The usage error of a file of the book that is the --files-from list, or "".
std::string listProblem(const season::SeasonBook& made, const SeasonOptions& options,
                        const fs::path& dir) {
    if (!options.listed.identity) return {};
    std::vector<NamedOutput> files;
    for (const season::BookFile& file : made.files)
        files.push_back({"", (dir / file.name).string()});
    return namedOutputsProblem(files, {}, options.listed.identity);
}

// The labels of --labels; nothing after saying why.
std::optional<std::vector<season::ColumnLabel>> readLabels(const std::string& path,
                                                           std::ostream& err) {
    Result<std::vector<season::ColumnLabel>> labels = season::readLabelsFile(path);
    if (!labels) {
        err << messagePrefix << shownName(path) << ": " << labels.failure().reason << std::endl;
        return std::nullopt;
    }
    return std::move(*labels);
}

// The league file of --league; nothing after saying why.
std::optional<season::League> readLeague(const std::string& path, std::ostream& err) {
    Result<season::League> league = season::readLeagueFile(path);
    if (!league) {
        err << messagePrefix << path << ": " << league.failure().reason << std::endl;
        return std::nullopt;
    }
    return std::move(*league);
}

}  // namespace

int runSeason(const SeasonOptions& options, StandardOutput& out, std::ostream& err) {
    season::BookOptions book{options.choice, workingFolderPrefix(), options.title, {}, {}};
    if (!options.labelsPath.empty()) {
        std::optional<std::vector<season::ColumnLabel>> labels =
            readLabels(options.labelsPath, err);
        if (!labels) return 2;
        book.labels = std::move(*labels);
    }
    if (!options.leaguePath.empty()) {
        book.league = readLeague(options.leaguePath, err);
        if (!book.league) return 2;
    }
    CallOutputs outputs(options.inputs, out, err, true, options.nullSeparated ? '\0' : '\n');
    if (options.listed.file && *options.listed.file != "-") outputs.keepList(*options.listed.file);
    if (!makeOutputFolder(options.outputDir, err)) return 1;
    std::vector<season::SeasonInput> inputs;
    inputs.reserve(options.inputs.size());
    for (const std::string_view input : options.inputs) inputs.push_back({input, std::nullopt});
    book.stop = [&outputs] { return outputs.mustStop(); };

    bool warned = false;
    const season::SeasonBook made = season::makeSeasonBook(inputs, book, [&](const BookMessage& m) {
        warned = warned || season::isWarning(m.problem());
        tell(m, options, err);
    });
    if (made.stopped || made.files.empty()) return outputs.finish(false);

    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    if (const std::string problem = listProblem(made, options, dir); !problem.empty()) {
        err << usageMessage(problem) << std::flush;
        return 2;
    }
    bool ok = made.ok && !(options.strict && warned);
    for (const season::BookFile& file : made.files)
        ok = outputs.write((dir / file.name).string(), file.bytes, {}, true) && ok;
    return outputs.finish(ok);
}

}  // namespace quillorn::cli
