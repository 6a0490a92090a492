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
// read or is not one, or an output that is the --files-from list.
int runSeason(const SeasonOptions& options, StandardOutput& out, std::ostream& err);

}  // namespace quillorn::cli
