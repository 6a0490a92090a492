// quillorn-cli season: a season book from save states and the files Quillorn
// writes (player, team and combined files).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/path_list.h"
#include "app/cli/standard_output.h"
#include "input/save_state.h"

namespace quillorn::cli {

struct SeasonOptions {
    // How the inputs that are not rows are read as save states, as extract reads them.
    SourceChoice choice = formatChoice(std::nullopt);
    std::string outputDir;              // empty: the current folder
    std::string title = "Season book";  // --title
    std::string labelsPath;             // --labels; empty: none
    std::string siteDir;                // --site; empty: no site
    std::string templatesDir;           // --templates; empty: the built-in ones
    std::string leaguePath;             // --league; empty: none
    bool nullSeparated = false;         // --null
    bool strict = false;                // --strict: a warning makes the status 1
    // Views of the command line's own arguments and of listed (see ExtractOptions).
    std::vector<std::string_view> inputs;
    PathList listed;
};

// Makes the season book of the inputs and writes standings.csv, players.csv,
// games.csv and season.html into the output folder, listing each path written
// on out. Returns 0 when every input and game was counted, 1 when any was
// refused (each told on err, the rest counted and written) or, with
// --strict, anything warned of, 2 for a labels or league file that cannot be
// read or is not one, or an output that is the --files-from list. With a
// site folder, the league's website too (its pages listed as the book's
// files are), from the built-in templates or those of the templates folder
// (2 for one that cannot be read or is no template, nothing written), with
// the teams' logos the league file names, read beside it (2 for one that
// cannot be read or is refused, nothing written).
int runSeason(const SeasonOptions& options, StandardOutput& out, std::ostream& err);

}  // namespace quillorn::cli
