/*
 * Ranks the candidates anew for each column asked for: gathers those with a total above 0, sorts
 * them, gives out ranks and cuts the list where the ranks pass leadersShown.
 */
#include "season/leaders.h"

#include <algorithm>

namespace quillorn::season {

std::vector<ColumnLeaders> columnLeaders(std::span<const LeaderCandidate> candidates,
                                         std::span<const int> columns) {
    std::vector<ColumnLeaders> all;
    all.reserve(columns.size());
    for (const int column : columns) {
        ColumnLeaders leaders{column, {}};
        // The column is not checked here; outside 3 to 30 it would index past sums.
        const auto at = static_cast<std::size_t>(column - firstStatColumn);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const LeaderCandidate& c = candidates[i];
            if (c.games > 0 && isFilledColumn(c.slot, column) && c.sums[at] > 0)
                leaders.entries.push_back({i, c.sums[at], 1});
        }
        std::stable_sort(
            leaders.entries.begin(), leaders.entries.end(),
            [](const LeaderEntry& a, const LeaderEntry& b) { return a.total > b.total; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < leaders.entries.size(); ++i) {
            LeaderEntry& e = leaders.entries[i];
            // Totals 90, 80, 80, 70 get ranks 1, 2, 2, 4: a tie copies the rank before it, another
            // total goes by its place. A tie for tenth is so kept whole, and the first rank above
            // 10 ends the list.
            e.rank = i > 0 && e.total == leaders.entries[i - 1].total ? leaders.entries[i - 1].rank
                                                                      : static_cast<int>(i) + 1;
            if (e.rank > leadersShown) break;
            kept = i + 1;
        }
        leaders.entries.resize(kept);
        all.push_back(std::move(leaders));
    }
    return all;
}

}  // namespace quillorn::season
