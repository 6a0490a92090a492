/*
 * Builds the site model once, in the constructor; the list of file names and the rendered pages
 * are both drawn from that one model.
 */
#include "season/season_site.h"

namespace quillorn::season {

// The model keeps the pointer into options.league, so options must outlive this object.
SeasonSite::SeasonSite(const SeasonCount& count, const BookOptions& options,
                       std::span<const SiteLogo> logos)
    : model_(makeSiteModel(
          count.season(), count.sheets(),
          {options.title, options.labels, options.league ? &*options.league : nullptr, logos})) {}

std::vector<std::string> SeasonSite::fileNames() const {
    return siteFileNames(model_);
}

void SeasonSite::render(SiteTemplates& templates, const std::function<void(const BookFile&)>& write,
                        const SitePageMade& made) const {
    renderSite(model_, templates, write, siteThreads(), made);
}

}  // namespace quillorn::season
