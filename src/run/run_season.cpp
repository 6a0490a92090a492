#include "run/run_season.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "run/output_file.h"

namespace quillorn {
namespace {

// A file's path in folder, with one separator between them.
std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + '/' + name;
}

}  // namespace

BookRun runSeasonBook(BookChooser& chooser, WindowHandle owner) {
    BookRun run;
    run.cancelled = true;
    std::optional<std::vector<std::string>> chosen = chooser.chooseInputs(owner);
    if (!chosen || chosen->empty()) return run;
    run.inputs = std::move(*chosen);

    std::vector<season::SeasonInput> inputs;
    inputs.reserve(run.inputs.size());
    // The dialogs give full paths: each game number comes from the path itself.
    for (const std::string& path : run.inputs) inputs.push_back({path, std::nullopt});
    season::BookOptions options;
    season::SeasonBook book = season::makeSeasonBook(inputs, options);
    const std::size_t unsignedStates = static_cast<std::size_t>(
        std::count_if(book.messages.begin(), book.messages.end(), [](const season::BookMessage& m) {
            const auto* unreadable = std::get_if<season::about::Unreadable>(&m.what);
            return unreadable && unreadable->failure.kind == Failure::Kind::NoSignature;
        }));
    if (unsignedStates > 0) {
        const std::optional<SourceProfile> profile = chooser.chooseEmulator(owner, unsignedStates);
        if (!profile) return run;
        options.choice = profileChoice(*profile);
        book = season::makeSeasonBook(inputs, options);
    }
    run.cancelled = false;
    run.messages = std::move(book.messages);
    run.choice = options.choice;
    run.games = book.games;
    run.madeFiles = !book.files.empty();
    if (!run.madeFiles) return run;

    std::vector<std::string> paths;
    while (true) {
        std::optional<std::string> folder = chooser.chooseFolder(owner);
        if (!folder) {
            run.cancelled = true;
            return run;
        }
        paths.clear();
        for (const season::BookFile& file : book.files) paths.push_back(pathIn(*folder, file.name));
        if (chooser.mayReplace(owner, paths)) {
            run.folder = std::move(*folder);
            break;
        }
    }
    for (std::size_t i = 0; i < book.files.size(); ++i) {
        FileResult result{FileOutcome::Done, paths[i], {}};
        const Result<Written> written = writeFile(result.path, book.files[i].bytes);
        if (!written) {
            result.outcome = FileOutcome::Failed;
            result.reason = written.failure().reason;
        } else if (book.files[i].name == bookPageName) {
            run.page = result.path;
        }
        run.files.push_back(std::move(result));
    }
    return run;
}

}  // namespace quillorn
