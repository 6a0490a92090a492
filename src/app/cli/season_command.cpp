#include "app/cli/season_command.h"

#include <filesystem>
#include <ostream>

#include "app/cli/call_outputs.h"
#include "app/cli/cli_messages.h"
#include "app/cli/cli_paths.h"
#include "extract/extraction.h"
#include "input/read_only_file.h"
#include "season/season_core.h"
#include "season/season_page.h"
#include "season/season_site.h"
#include "season/site_logos.h"

namespace quillorn::cli {
namespace {

namespace fs = std::filesystem;
using season::BookMessage;
using season::Problem;

void tell(const BookMessage& m, const SeasonOptions& options, std::ostream& err) {
    err << messagePrefix << bookMessageLine(m, options.choice, options.inputs) << std::endl;
}

// The bytes of a file of at most largest bytes, read whole (readSmallText);
// nothing after saying why.
std::optional<std::string> readSmallFile(const std::string& path, std::int64_t largest,
                                         std::string_view what, std::ostream& err) {
    Result<std::string> text = readSmallText(path, largest, what);
    if (!text) {
        err << messagePrefix << shownName(path) << ": " << text.failure().reason << std::endl;
        return std::nullopt;
    }
    return std::move(*text);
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

// A file of the --templates folder, if it is there: its bytes; none when it
// is not (the built-in's to give), or after saying why it cannot be read.
std::optional<std::string> readTemplate(const std::string& dir, std::string_view name, bool& failed,
                                        std::ostream& err) {
    std::error_code ec;
    const std::string path = (fs::path(dir) / name).string();
    if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
    std::optional<std::string> bytes =
        readSmallFile(path, std::int64_t{1} << 20, "a template is at most 1 MiB", err);
    failed = !bytes;
    return bytes;
}

// Whether the --templates folder is one; false after saying why not.
bool isTemplatesFolder(const std::string& dir, std::ostream& err) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    err << messagePrefix << shownName(dir) << ": is not a folder" << std::endl;
    return false;
}

// The league's own site files of --templates, by name: each that is there
// (a missing one is the built-in's to give); nothing after saying why one
// cannot be read.
std::optional<std::vector<season::BookFile>> readTemplates(const std::string& dir,
                                                           std::ostream& err) {
    std::vector<season::BookFile> own;
    if (dir.empty()) return own;
    for (const std::string_view name : season::siteTemplateNames()) {
        bool failed = false;
        std::optional<std::string> bytes = readTemplate(dir, name, failed, err);
        if (failed) return std::nullopt;
        if (bytes) own.push_back({std::string(name), std::move(*bytes)});
    }
    return own;
}

// The league's own season.mustache of --templates, parsed into book (none
// there: the built-in one); false after saying why it cannot be read or is
// no template.
bool readPageTemplate(const std::string& dir, season::BookOptions& book, std::ostream& err) {
    bool failed = false;
    const std::optional<std::string> bytes =
        readTemplate(dir, season::seasonTemplateName, failed, err);
    if (failed) return false;
    if (!bytes) return true;
    Result<season::PageTemplate> parsed =
        season::PageTemplate::parse(season::seasonTemplateName, *bytes);
    if (!parsed) {
        err << messagePrefix << (fs::path(dir) / parsed.failure().path).string() << ": "
            << parsed.failure().reason << std::endl;
        return false;
    }
    book.pageTemplate = std::move(*parsed);
    return true;
}

// The league file of --league; nothing after saying why.
std::optional<season::League> readLeague(const std::string& path, std::ostream& err) {
    Result<season::League> league = season::readLeagueFile(path);
    if (!league) {
        err << messagePrefix << shownName(path) << ": " << league.failure().reason << std::endl;
        return std::nullopt;
    }
    return std::move(*league);
}

// The teams' logos the league file of --league names, each read from its
// path relative to the league file's folder and checked; nothing after
// saying why one cannot be read or is refused.
std::optional<std::vector<season::SiteLogo>> readLogos(const std::string& leaguePath,
                                                       const season::League& league,
                                                       std::ostream& err) {
    Result<std::vector<season::SiteLogo>> logos = season::readSiteLogos(leaguePath, league);
    if (!logos) {
        err << messagePrefix << shownName(logos.failure().path) << ": " << logos.failure().reason
            << std::endl;
        return std::nullopt;
    }
    return std::move(*logos);
}

// The files the call names besides its inputs (--labels, --league, the
// page's template of --templates, and with --site the site's templates of
// --templates and the logos of the league file) read into book, own and
// logos; false after saying why one cannot be.
bool readCallFiles(const SeasonOptions& options, season::BookOptions& book,
                   std::optional<std::vector<season::BookFile>>& own,
                   std::vector<season::SiteLogo>& logos, std::ostream& err) {
    if (!options.labelsPath.empty()) {
        std::optional<std::vector<season::ColumnLabel>> labels =
            readLabels(options.labelsPath, err);
        if (!labels) return false;
        book.labels = std::move(*labels);
    }
    if (!options.leaguePath.empty()) {
        book.league = readLeague(options.leaguePath, err);
        if (!book.league) return false;
    }
    if (!options.templatesDir.empty() && (!isTemplatesFolder(options.templatesDir, err) ||
                                          !readPageTemplate(options.templatesDir, book, err)))
        return false;
    if (!options.siteDir.empty()) {
        own = readTemplates(options.templatesDir, err);
        if (!own) return false;
        book.keepGames = true;
        if (book.league) {
            std::optional<std::vector<season::SiteLogo>> read =
                readLogos(options.leaguePath, *book.league, err);
            if (!read) return false;
            logos = std::move(*read);
        }
    }
    return true;
}

// The site's templates parsed from the league's own files into templates;
// false after saying why one is none.
bool parseTemplates(const std::vector<season::BookFile>& own, const SeasonOptions& options,
                    std::optional<season::SiteTemplates>& templates, std::ostream& err) {
    Result<season::SiteTemplates> parsed = season::SiteTemplates::parse(own);
    if (!parsed) {
        err << messagePrefix << (fs::path(options.templatesDir) / parsed.failure().path).string()
            << ": " << parsed.failure().reason << std::endl;
        return false;
    }
    templates = std::move(*parsed);
    return true;
}

// Writes the site's pages of the counted season, each as soon as it is made;
// whether all were written.
bool writeSite(const season::SeasonCount& count, season::SiteTemplates& templates,
               const SeasonOptions& options, const season::BookOptions& book,
               std::span<const season::SiteLogo> logos, CallOutputs& outputs) {
    bool ok = true;
    const season::SeasonSite site(count, book, logos);
    NewTree tree(options.siteDir, site.fileNames());
    std::size_t next = 0;
    site.render(
        templates,
        [&](const season::BookFile& file) { ok = tree.write(next++, file.bytes, outputs) && ok; },
        [&](std::size_t i, const season::BookFile& file) {
            return tree.makeAhead(i, file.bytes, outputs);
        });
    return ok;
}

}  // namespace

int runSeason(const SeasonOptions& options, StandardOutput& out, std::ostream& err) {
    season::BookOptions book{options.choice, workingFolderPrefix(), options.title, {}, {}};
    std::optional<std::vector<season::BookFile>> own;
    std::vector<season::SiteLogo> logos;
    if (!readCallFiles(options, book, own, logos, err)) return 2;
    CallOutputs outputs(options.inputs, out, err, true, options.nullSeparated ? '\0' : '\n');
    if (options.listed.file && *options.listed.file != "-") outputs.keepList(*options.listed.file);
    if (!makeOutputFolder(options.outputDir, err)) return 1;
    std::vector<season::SeasonInput> inputs;
    inputs.reserve(options.inputs.size());
    for (const std::string_view input : options.inputs) inputs.push_back({input, std::nullopt});
    book.stop = [&outputs] { return outputs.mustStop(); };

    // The book's count kept past its files, for the site made of it.
    bool warned = false;
    season::SeasonCount count(book, [&](const BookMessage& m) {
        warned = warned || season::isWarning(m.problem());
        tell(m, options, err);
    });
    const season::SeasonBook made = season::countBook(count, inputs, book);
    if (made.stopped || made.files.empty()) return outputs.finish(false);
    // The site's templates parsed before anything is written: one that is
    // none refuses the call.
    std::optional<season::SiteTemplates> templates;
    if (own && !parseTemplates(*own, options, templates, err)) {
        (void)outputs.finish(false);
        return 2;
    }

    const fs::path dir = options.outputDir.empty() ? fs::path() : fs::path(options.outputDir);
    if (const std::string problem = listProblem(made, options, dir); !problem.empty()) {
        err << usageMessage(problem) << std::flush;
        return 2;
    }
    bool ok = made.ok && !(options.strict && warned);
    for (const season::BookFile& file : made.files)
        ok = outputs.write((dir / file.name).string(), file.bytes, {}, true) && ok;
    if (templates) ok = writeSite(count, *templates, options, book, logos, outputs) && ok;
    return outputs.finish(ok);
}

}  // namespace quillorn::cli
