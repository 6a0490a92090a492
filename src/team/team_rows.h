// The team file: one row of 23 columns for each team.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/game_bytes.h"
#include "stats/player_rows.h"

namespace quillorn {

struct ResultFlags {
    int teamWin = 0;
    int teamLoss = 0;
    int gameTie = 0;

    friend constexpr bool operator==(const ResultFlags&, const ResultFlags&) = default;
};

// Team 1's flags against team 2 from the two total-score bytes as read.
constexpr ResultFlags resultFlags(int ownTotal, int oppTotal) {
    if (ownTotal > oppTotal) return {1, 0, 0};
    if (ownTotal < oppTotal) return {0, 1, 0};
    return {0, 0, 1};
}

// What a team row needs of each team, team 1 first.
struct TeamRowInputs {
    std::array<std::string_view, 2> abbreviations;
    int gameNumber = 0;
    std::array<TeamTotals, 2> totals{};
    std::array<std::string_view, 2> injuryLists;
};

// Reads the ten score bytes and the two extra bytes and appends both rows to
// out; the second has no line end. The columns are listed in team_rows.cpp.
void writeTeamRows(std::span<const GameByte> scoreBytes, std::span<const GameByte> extraBytes,
                   std::string& out, const TeamRowInputs& in);

}  // namespace quillorn
