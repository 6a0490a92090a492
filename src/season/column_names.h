// The usual names of the player file's statistics columns, which the book
// shows wherever a column is shown unless a league renames it.
#pragma once

#include <array>
#include <string_view>

#include "season/season_rows.h"

namespace quillorn::season {

// Column 3 onwards; empty: the column keeps its number (22).
inline constexpr std::array<std::string_view, statCount> defaultColumnNames = {
    "Pass attempts",              // 3
    "Completions",                // 4
    "Passing TDs",                // 5
    "Interceptions thrown",       // 6
    "Passing yards",              // 7
    "Receptions",                 // 8
    "Receiving yards",            // 9
    "Receiving TDs",              // 10
    "Kick returns",               // 11
    "Kick return yards",          // 12
    "Kick return TDs",            // 13
    "Punt returns",               // 14
    "Punt return yards",          // 15
    "Punt return TDs",            // 16
    "Rushing attempts",           // 17
    "Rushing yards",              // 18
    "Rushing TDs",                // 19
    "Sacks",                      // 20
    "Interceptions",              // 21
    "",                           // 22
    "Interception return yards",  // 23
    "Interception return TDs",    // 24
    "Extra points tried",         // 25
    "Extra points made",          // 26
    "Field goals tried",          // 27
    "Field goals made",           // 28
    "Punts",                      // 29
    "Punt yards",                 // 30
};

constexpr std::string_view defaultColumnName(int column) {
    return column < firstStatColumn || column > lastStatColumn
               ? std::string_view{}
               : defaultColumnNames[static_cast<std::size_t>(column - firstStatColumn)];
}

}  // namespace quillorn::season
