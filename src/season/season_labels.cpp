/*
 * Parses labels files and settles which name each statistics column is shown by. readLabelsFile
 * reads the text under a size limit and hands it to parseLabels, which puts line after line
 * through labelLine; the first line that fails refuses the whole text, and no labels are returned.
 * shownLabels stands apart from the parsing: for each column it lays the labels given over the
 * league's names and the usual ones.
 */
#include "season/season_labels.h"

#include <charconv>

#include "input/read_only_file.h"
#include "season/rows_text.h"
#include "season/season_rows.h"
#include "stats/slot_table.h"

namespace quillorn::season {
namespace {

// Why a line is no label, or nothing; a label read is added to labels.
std::string labelLine(std::string_view line, std::vector<ColumnLabel>& labels) {
    if (line.empty() || line.front() == '#') return {};
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return "no \",\": a line is a column number, \",\" and its label";
    const std::string_view columnText = line.substr(0, comma);
    const std::string_view label = line.substr(comma + 1);
    int column = 0;
    const auto [end, error] =
        std::from_chars(columnText.data(), columnText.data() + columnText.size(), column);
    // from_chars skips no spaces and takes no plus sign, and the end check refuses anything left
    // over: "3x" stops at the x, " 3" does not parse, and 31 parses but is out of range.
    if (error != std::errc{} || end != columnText.data() + columnText.size() ||
        column < firstStatColumn || column > lastStatColumn)
        return std::string(1, '"').append(columnText) + "\" is no statistics column (3 to 30)";
    if (label.empty()) return "the label of column " + std::to_string(column) + " is empty";
    if (label.find_first_not_of(' ') == std::string_view::npos)
        return "the label of column " + std::to_string(column) + " is only spaces";
    for (const char c : label) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the label of column " + std::to_string(column) + " holds a control character";
    }
    for (const ColumnLabel& other : labels) {
        if (other.column == column)
            return "column " + std::to_string(column) + " is labelled twice";
    }
    labels.push_back({column, std::string(label)});
    return {};
}

}  // namespace

Result<std::vector<ColumnLabel>> parseLabels(std::string_view text) {
    std::vector<ColumnLabel> labels;
    std::int64_t number = 0;
    std::string why;  // of the first line that is no label, the last counted
    // Lines are taken whole: a labels file is small (largestLabelsFile).
    forEachLine(
        text,
        [&](std::string_view line) {
            // After a failure the remaining lines are passed over uncounted, so number still holds
            // the failing line's place when the message is built. Blank lines and "#" lines do
            // count.
            if (!why.empty()) return;
            ++number;
            why = labelLine(line, labels);
        },
        text.size());
    if (!why.empty())
        return Failure{Failure::Kind::Damaged,
                       {},
                       "line " + std::to_string(number) + ": " + why,
                       std::nullopt};
    return labels;
}

std::vector<ColumnLabel> shownLabels(std::span<const ColumnLabel> given,
                                     std::span<const std::string> leagueLabels) {
    std::vector<ColumnLabel> shown;
    for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
        const auto at = static_cast<std::size_t>(column - firstStatColumn);
        // The usual name; a column that has none keeps its number, and is named
        // only by a league or a labels file.
        std::string_view name = columnName(column);
        if (name == std::to_string(column)) name = {};
        // The later assignment wins: a league's name replaces the usual one, and a given label
        // replaces both. Should given hold a column twice, its last label is used. An empty league
        // name leaves the usual name standing.
        if (at < leagueLabels.size() && !leagueLabels[at].empty()) name = leagueLabels[at];
        for (const ColumnLabel& label : given)
            if (label.column == column) name = label.label;
        if (!name.empty()) shown.push_back({column, std::string(name)});
    }
    return shown;
}

Result<std::vector<ColumnLabel>> readLabelsFile(const std::string& path) {
    const Result<std::string> text = readSmallText(path, largestLabelsFile, labelsTooLarge);
    if (!text) return text.failure();
    return parseLabels(*text);
}

}  // namespace quillorn::season
