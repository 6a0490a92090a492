// The names a league gives the player file's statistics columns, and the
// labels file they are read from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"

namespace quillorn::season {

// A name for a statistics column (3 to 30) of the player file, shown in the
// page and in players.csv's header instead of the number.
struct ColumnLabel {
    int column = 0;
    std::string label;
};

// The name each column is shown by: given (--labels), else the league's
// (leagueLabels, index column - 3; empty: none), else its usual name
// (columnName, stats/slot_table.h); a column with none of them (22) is left
// out.
std::vector<ColumnLabel> shownLabels(std::span<const ColumnLabel> given,
                                     std::span<const std::string> leagueLabels = {});

// The largest labels file taken: a larger one is refused unread.
inline constexpr std::int64_t largestLabelsFile = std::int64_t{1} << 20;

// A labels file's text: lines "column,label" (column 3 to 30), split as
// rows files are (LineSplitter: LF, CR LF or CR; a byte order mark skipped);
// blank lines and lines beginning with "#" skipped. Fails (Kind::Damaged,
// reason naming the line) on any other line, a column given twice, or a
// label that is empty, only spaces or holds a control character.
Result<std::vector<ColumnLabel>> parseLabels(std::string_view text);

// The labels of the file at path, read whole through the core's reader and
// parsed, as every front-end that takes a labels file reads it. Fails as the
// file cannot be opened or read, as TooLarge past largestLabelsFile (unread),
// or as parseLabels fails; the path is the caller's to tell.
Result<std::vector<ColumnLabel>> readLabelsFile(const std::string& path);

}  // namespace quillorn::season
