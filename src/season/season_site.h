// The league's website of a season book, the same for every front-end: the
// site model made of the count the book was made by, its file names known
// before any is written (a dialog asks before replacing them), and its files
// rendered one at a time for the front-end's own writer (the command line's
// and the dialog's, or the page's zip).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "season/season_core.h"
#include "season/site_logos.h"
#include "season/site_model.h"
#include "season/site_pages.h"

namespace quillorn::season {

// The name of the site's folder where a front-end chooses it itself: the
// dialog's beside the book's files, the page's zip's one folder.
inline constexpr std::string_view siteFolderName = "site";

// Files a league names for its site (its teams' logos) are the front-end's
// to read, as it reads the templates, and to hand over here beside them: the
// core never opens a file of its own.
class SeasonSite {
  public:
    // The site of count (made with options.keepGames, its book finished), by
    // options' title, labels and league, as the book was made: a view of
    // both, valid while they are; with the league's logos, checked by
    // siteLogos from the files the front-end read (valid while they are).
    SeasonSite(const SeasonCount& count, const BookOptions& options,
               std::span<const SiteLogo> logos = {});

    // Every file's name relative to the site's folder, in the order render
    // hands them over ("index.html", "weeks.html", "teams/NYG.html", ...,
    // "style.css", "logos/NYG.png").
    std::vector<std::string> fileNames() const;

    // Each file in turn from templates, handed to write as soon as it is
    // made (a season of 10,000 games never holds its pages at once).
    void render(SiteTemplates& templates, const std::function<void(const BookFile&)>& write) const;

  private:
    SiteModel model_;
};

}  // namespace quillorn::season
