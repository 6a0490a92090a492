// The league's leaders: for each named column, the best season totals of
// the roster slots that fill it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "season/season_rows.h"

namespace quillorn::season {

// One team's roster slot over the season.
struct LeaderCandidate {
    int slot = 0;                                // index into slotLabels
    int games = 0;                               // games with its rows
    std::array<std::int64_t, statCount> sums{};  // columns 3 to 30
};

inline constexpr int leadersShown = 10;  // the ten best totals (more on a tie at the tenth)

struct LeaderEntry {
    std::size_t candidate = 0;  // index into the candidates
    std::int64_t total = 0;
    int rank = 1;  // ties share a rank (1, 2, 2, 4)
};

struct ColumnLeaders {
    int column = 0;                    // 3 to 30
    std::vector<LeaderEntry> entries;  // best first; a tie in the candidates' order
};

// For each column (3 to 30, in the order given), the slots that fill it with
// a total above 0, best first, as far as rank leadersShown.
std::vector<ColumnLeaders> columnLeaders(std::span<const LeaderCandidate> candidates,
                                         std::span<const int> columns);

}  // namespace quillorn::season
