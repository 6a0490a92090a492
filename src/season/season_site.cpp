#include "season/season_site.h"

namespace quillorn::season {

SeasonSite::SeasonSite(const SeasonCount& count, const BookOptions& options)
    : model_(makeSiteModel(
          count.season(), count.sheets(),
          {options.title, options.labels, options.league ? &*options.league : nullptr})) {}

std::vector<std::string> SeasonSite::fileNames() const {
    return siteFileNames(model_);
}

void SeasonSite::render(SiteTemplates& templates,
                        const std::function<void(BookFile)>& write) const {
    renderSite(model_, templates, write);
}

}  // namespace quillorn::season
