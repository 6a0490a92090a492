// The league's website rendered: the site model (site_model.h) as mustache
// trees, one for each page, over the built-in templates (resources/site/) or
// the league's own files of the same names.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"
#include "season/season_core.h"
#include "season/site_model.h"

namespace quillorn::season {

// The site's templates and style sheet, by file name: index.mustache,
// weeks.mustache, team.mustache, game.mustache, leaders.mustache, style.css.
std::span<const std::string_view> siteTemplateNames();
// The built-in file of a name (one of siteTemplateNames).
std::string_view builtinSiteFile(std::string_view name);

// The site's templates parsed: own's file of each name where own has one,
// else the built-in. parse fails (Kind::Damaged, path the template's name)
// for a template that is no mustache template.
class SiteTemplates {
  public:
    static Result<SiteTemplates> parse(std::span<const BookFile> own = {});
    SiteTemplates(SiteTemplates&&) noexcept;
    SiteTemplates& operator=(SiteTemplates&&) noexcept;
    ~SiteTemplates();

  private:
    SiteTemplates();
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
    friend void renderSite(const SiteModel&, SiteTemplates&,
                           const std::function<void(const BookFile&)>&, std::size_t);
};

// How many threads renderSite uses unless told: a few where the build has
// threads (the calling thread writes, the others make pages), else 1.
std::size_t siteThreads();

// Each file of the site in turn, handed to write as soon as it is made (a
// season of 10,000 games never holds its pages at once): the pages, then
// style.css, then the teams' logos (logos/NYG.png), always in that order and always the same bytes,
// on however many threads. write is called on the calling thread alone, and the file it is handed
// is the renderer's, its buffer made again for a later page once write returns (write copies what
// it keeps); with more than one thread, the others make the pages ahead of the writes, a few each
// at most.
void renderSite(const SiteModel& model, SiteTemplates& templates,
                const std::function<void(const BookFile&)>& write,
                std::size_t threads = siteThreads());

// The name of every file renderSite hands over, in its order, relative to
// the site's folder.
std::vector<std::string> siteFileNames(const SiteModel& model);

// Every file of the site, its name relative to the site's folder ("index.html",
// "teams/NYG.html", "games/07_NYG-DAL.html", "style.css", "logos/NYG.png"): each page from
// own's file of its template's name where own has one, else the built-in.
// Fails (Kind::Damaged, path the template's name) for a template that is no
// mustache template.
Result<std::vector<BookFile>> renderSite(const SiteModel& model,
                                         std::span<const BookFile> own = {});

}  // namespace quillorn::season
