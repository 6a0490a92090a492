#include "run/run_season.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>

#include "input/file_system_path.h"
#include "input/read_only_file.h"
#include "run/file_identity.h"
#include "run/output_file.h"
#include "season/season_labels.h"
#include "season/season_site.h"

namespace quillorn {
namespace {

// A file's path in folder, with one separator between them.
std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + '/' + name;
}

// The emulator a save state's name suggests by its ending, or none.
std::optional<SourceKind> emulatorOfName(std::string_view path) {
    if (path.size() < 4 || path[path.size() - 4] != '.') return std::nullopt;
    std::string ending(path.substr(path.size() - 3));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "sta") return SourceKind::Nesticle;
    if (ending == "nst") return SourceKind::Nestopia;
    if (ending[0] == 's' && ending[1] == 't' && ending[2] >= '0' && ending[2] <= '9')
        return SourceKind::VirtuaNES;
    return std::nullopt;
}

// Whether nothing at all is at path (not even a broken link): what is there
// is read, and told about when it cannot be.
bool nothingAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(fileSystemPath(path), ec).type() ==
           std::filesystem::file_type::not_found;
}

// Reads the league file beside the first input into options, and the logos
// it names for the website into logos, when one is there; false after
// keeping in run why it (or a logo of it) was refused.
bool readLeagueBeside(BookRun& run, season::BookOptions& options,
                      std::vector<season::SiteLogo>& logos) {
    const std::string path = leagueFileBeside(run.inputs.front());
    if (nothingAt(path)) return true;
    Result<season::League> league = season::readLeagueFile(path);
    if (!league) {
        run.cancelled = false;
        run.leagueFailure = league.failure();
        run.leagueFailure->path = path;
        return false;
    }
    Result<std::vector<season::SiteLogo>> read = season::readSiteLogos(path, *league);
    if (!read) {
        run.cancelled = false;
        run.leagueFailure = read.failure();
        return false;
    }
    logos = std::move(*read);
    options.league = std::move(*league);
    run.league = path;
    return true;
}

// Reads the labels file chosen into options, when one is; false after
// keeping in run why it was refused.
bool readChosenLabels(BookRun& run, const BookDetails& details, season::BookOptions& options) {
    if (details.labelsPath.empty()) return true;
    Result<std::vector<season::ColumnLabel>> labels = season::readLabelsFile(details.labelsPath);
    if (!labels) {
        run.cancelled = false;
        run.labelsFailure = labels.failure();
        run.labelsFailure->path = details.labelsPath;
        return false;
    }
    options.labels = std::move(*labels);
    return true;
}

// The book's inputs, the emulator asked for those that need one (asked
// before the book is made, so that the book reads each input once); none
// when that question is cancelled.
std::optional<std::vector<season::SeasonInput>> chooseInputEmulators(
    BookChooser& chooser, WindowHandle owner, const std::vector<std::string>& paths,
    const SourceChoice& choice) {
    // The dialogs give full paths: each game number comes from the path itself.
    std::vector<season::SeasonInput> inputs;
    inputs.reserve(paths.size());
    std::vector<std::size_t> asked;
    std::vector<std::string> askedPaths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        inputs.push_back({paths[i], std::nullopt});
        if (needsEmulator(paths[i], choice)) {
            asked.push_back(i);
            askedPaths.push_back(paths[i]);
        }
    }
    if (!asked.empty()) {
        const std::optional<SourceProfile> profile =
            chooser.chooseEmulator(owner, asked.size(), suggestedEmulator(askedPaths));
        if (!profile) return std::nullopt;
        for (const std::size_t i : asked) inputs[i].choice = profileChoice(*profile);
    }
    return inputs;
}

// Where the book's files and its website's go in a folder.
struct BookPaths {
    std::vector<std::string> book;       // by the book's files
    std::string site;                    // the website's folder
    std::vector<std::string> siteFiles;  // by the website's files
};

BookPaths bookPaths(const std::string& folder, const season::SeasonBook& book,
                    const season::SeasonSite& site) {
    BookPaths paths;
    for (const season::BookFile& file : book.files) paths.book.push_back(pathIn(folder, file.name));
    paths.site = pathIn(folder, std::string(season::siteFolderName));
    for (const std::string& name : site.fileNames())
        paths.siteFiles.push_back(pathIn(paths.site, name));
    return paths;
}

// The paths of the book's files and its website's in the folder chosen,
// asked again until the files there may be replaced; none when the question
// is cancelled.
std::optional<BookPaths> chooseBookPaths(BookChooser& chooser, WindowHandle owner,
                                         const season::SeasonBook& book,
                                         const season::SeasonSite& site, BookRun& run) {
    while (true) {
        std::optional<std::string> folder = chooser.chooseFolder(owner);
        if (!folder) return std::nullopt;
        BookPaths paths = bookPaths(*folder, book, site);
        std::vector<std::string> all = paths.book;
        all.insert(all.end(), paths.siteFiles.begin(), paths.siteFiles.end());
        if (chooser.mayReplace(owner, all)) {
            run.folder = std::move(*folder);
            return paths;
        }
    }
}

// How writing bytes at path went.
FileResult writeTo(const std::string& path, std::string_view bytes) {
    FileResult result{FileOutcome::Done, path, {}};
    if (const Result<Written> written = writeFile(path, bytes); !written) {
        result.outcome = FileOutcome::Failed;
        result.reason = written.failure().reason;
    }
    return result;
}

// Makes the website's folder and those of name within it ("teams/" of
// "teams/NYG.html") where missing, one level at a time: never the book's
// folder, which was chosen and is not made again if it went; why not, or "".
std::string makeSiteFolders(const std::string& site, std::string_view name) {
    std::filesystem::path folder = fileSystemPath(site);
    const std::filesystem::path within = std::filesystem::path(name).parent_path();
    auto level = within.begin();
    while (true) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            std::filesystem::create_directory(folder, ec);
            if (ec) return "its folder cannot be made: " + ec.message();
        }
        if (level == within.end()) return {};
        folder /= *level++;
    }
}

// Writes the book's files at paths, keeping in run how each went.
void writeBookFiles(const season::SeasonBook& book, const std::vector<std::string>& paths,
                    BookRun& run) {
    for (std::size_t i = 0; i < book.files.size(); ++i) {
        FileResult result = writeTo(paths[i], book.files[i].bytes);
        if (result.outcome == FileOutcome::Done && book.files[i].name == bookPageName)
            run.page = result.path;
        run.files.push_back(std::move(result));
    }
}

// Writes the website's files at paths, each as soon as it is made, keeping in
// run how each went.
void writeSiteFiles(const season::SeasonSite& site, const BookPaths& paths, BookRun& run) {
    Result<season::SiteTemplates> templates = season::SiteTemplates::parse();
    if (!templates) {  // the built-in templates are tested to be templates
        run.siteFiles.push_back({FileOutcome::Failed, paths.site, templates.failure().reason});
        return;
    }
    run.site = paths.site;
    std::size_t at = 0;
    site.render(*templates, [&](const season::BookFile& file) {
        const std::string& path = paths.siteFiles[at++];
        if (std::string why = makeSiteFolders(paths.site, file.name); !why.empty())
            run.siteFiles.push_back({FileOutcome::Failed, path, std::move(why)});
        else
            run.siteFiles.push_back(writeTo(path, file.bytes));
    });
}

}  // namespace

std::string leagueFileBeside(const std::string& input) {
    return folderOf(input) + std::string(leagueFileName);
}

std::optional<SourceKind> suggestedEmulator(std::span<const std::string> paths) {
    std::optional<SourceKind> suggested;
    for (const std::string& path : paths) {
        const std::optional<SourceKind> own = emulatorOfName(path);
        if (!own || (suggested && *suggested != *own)) return std::nullopt;
        suggested = own;
    }
    return suggested;
}

bool needsEmulator(const std::string& path, const SourceChoice& choice) {
    Result<ReadOnlyFile> file = ReadOnlyFile::open(path);
    if (!file) return false;  // the book tells why
    // Enough to tell a rows file by its first line, as the book tells it, and a signature.
    std::array<std::uint8_t, std::max(season::longestRow + 2, formats::signatureLength)> head{};
    const Result<std::size_t> got = file->readAt(0, head);
    if (!got) return false;
    const std::span<const std::uint8_t> first = std::span(head).first(*got);
    const std::string_view text(reinterpret_cast<const char*>(first.data()), first.size());
    if (season::firstRowKind(text) != season::RowKind::None) return false;
    if (formats::hasKnownSignature(first)) return false;
    const Result<SaveState> state = openSaveState(path, choice);
    return !state && state.failure().kind == Failure::Kind::NoSignature;
}

BookRun runSeasonBook(BookChooser& chooser, WindowHandle owner) {
    BookRun run;
    run.cancelled = true;
    std::optional<std::vector<std::string>> chosen = chooser.chooseInputs(owner);
    if (!chosen || chosen->empty()) return run;
    run.inputs = std::move(*chosen);

    // Read before the other questions: a league file refused makes no book.
    season::BookOptions options;
    std::vector<season::SiteLogo> logos;
    if (!readLeagueBeside(run, options, logos)) return run;

    const std::optional<BookDetails> details = chooser.chooseDetails(owner);
    if (!details) return run;
    if (!details->title.empty()) options.title = details->title;
    if (!readChosenLabels(run, *details, options)) return run;

    const std::optional<std::vector<season::SeasonInput>> inputs =
        chooseInputEmulators(chooser, owner, run.inputs, options.choice);
    if (!inputs) return run;
    // The count kept past the book, for the website made of it.
    options.keepGames = true;
    season::SeasonCount count(options);
    season::SeasonBook book = season::countBook(count, *inputs, options);
    run.cancelled = false;
    run.messages = std::move(book.messages);
    run.choice = options.choice;
    run.games = book.games;
    run.madeFiles = !book.files.empty();
    if (!run.madeFiles) return run;

    const season::SeasonSite site(count, options, logos);
    const std::optional<BookPaths> paths = chooseBookPaths(chooser, owner, book, site, run);
    if (!paths) {
        run.cancelled = true;
        return run;
    }
    writeBookFiles(book, paths->book, run);
    writeSiteFiles(site, *paths, run);
    return run;
}

}  // namespace quillorn
