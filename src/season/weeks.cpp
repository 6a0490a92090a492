/*
 * Turns a season's games into each team's results, and those into short texts. teamOutcomes lays
 * the results out oldest first, and streakOf and lastFiveOf read such a list from its end, so they
 * depend on that order. The other functions work on the games directly and accept them in any
 * order.
 */
#include "season/weeks.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace quillorn::season {
namespace {

GameOutcome opposite(GameOutcome o) {
    return o == GameOutcome::Won    ? GameOutcome::Lost
           : o == GameOutcome::Lost ? GameOutcome::Won
                                    : GameOutcome::Tied;
}

}  // namespace

std::vector<std::vector<GameOutcome>> teamOutcomes(int teams, std::span<const WeekGame> games) {
    std::vector<std::size_t> order(games.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indexes are sorted, as the games are read-only here; the sort must be stable to keep games
    // of one week in the given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return games[a].week < games[b].week; });
    std::vector<std::vector<GameOutcome>> outcomes(static_cast<std::size_t>(teams));
    for (const std::size_t i : order) {
        const PlayedGame& g = games[i].game;
        // Both team indexes must lie in 0 to teams - 1, as nothing checks them. The stored outcome
        // is team 1's, so team 2 gets its opposite.
        outcomes[static_cast<std::size_t>(g.team1)].push_back(g.outcome);
        outcomes[static_cast<std::size_t>(g.team2)].push_back(opposite(g.outcome));
    }
    return outcomes;
}

std::string streakOf(std::span<const GameOutcome> outcomes) {
    if (outcomes.empty()) return {};
    const GameOutcome last = outcomes.back();
    // Counts back from the newest result: Won, Lost, Won, Won stops at the loss with run 2, giving
    // "W2".
    std::size_t run = 0;
    while (run < outcomes.size() && outcomes[outcomes.size() - 1 - run] == last) ++run;
    const char letter = last == GameOutcome::Won ? 'W' : last == GameOutcome::Lost ? 'L' : 'T';
    std::string text(1, letter);
    text += std::to_string(run);
    return text;
}

std::string lastFiveOf(std::span<const GameOutcome> outcomes) {
    if (outcomes.empty()) return {};
    // With seven results from is 2, so indexes 2 to 6 are counted.
    const std::size_t from = outcomes.size() > 5 ? outcomes.size() - 5 : 0;
    int count[3] = {};
    // The enum's value is the index: Won 0, Lost 1, Tied 2. Reordering GameOutcome would swap the
    // numbers in the text.
    for (std::size_t i = from; i < outcomes.size(); ++i) ++count[static_cast<int>(outcomes[i])];
    std::string text = std::to_string(count[0]);
    text += '-';
    text += std::to_string(count[1]);
    if (count[2] > 0) {
        text += '-';
        text += std::to_string(count[2]);
    }
    return text;
}

int throughWeek(std::span<const WeekGame> games) {
    int week = 0;
    for (const WeekGame& g : games) week = std::max(week, g.week);
    return week;
}

std::vector<WeekOfGames> gamesByWeek(std::span<const WeekGame> games) {
    // The map keeps its keys sorted, which puts the weeks in order; weeks without games get no
    // entry.
    std::map<int, std::vector<std::size_t>> byWeek;
    for (std::size_t i = 0; i < games.size(); ++i) byWeek[games[i].week].push_back(i);
    std::vector<WeekOfGames> weeks;
    weeks.reserve(byWeek.size());
    for (auto& [week, indexes] : byWeek) weeks.push_back({week, std::move(indexes)});
    return weeks;
}

}  // namespace quillorn::season
