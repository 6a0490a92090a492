// The league's website rendered: the site model (site_model.h) as mustache
// trees, one for each page, over the built-in templates (resources/site/) or
// the league's own files of the same names.
#pragma once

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

// Every file of the site, its name relative to the site's folder ("index.html",
// "teams/NYG.html", "games/07_NYG-DAL.html", "style.css"): each page from
// own's file of its template's name where own has one, else the built-in.
// Fails (Kind::Damaged, path the template's name) for a template that is no
// mustache template.
Result<std::vector<BookFile>> renderSite(const SiteModel& model,
                                         std::span<const BookFile> own = {});

}  // namespace quillorn::season
