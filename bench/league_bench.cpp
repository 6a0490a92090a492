// The playoff marks of a 12-team league (two conferences of two divisions of
// three) with 68 games counted and 16 still to play: every one of the 65,536
// win/loss outcomes tried, each a standings computation.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "season/playoffs.h"

namespace {

using namespace quillorn::season;

// The three arguments of playoffMarks, kept together; shape and toPlay name a team by its index in
// the names given to makeTable.
struct League {
    StandingsTable table;
    PlayoffShape shape;
    std::vector<GameToPlay> toPlay;
};

// Draws all games from one generator seeded here, so within one build a seed gives the same league
// each time.
League twelveTeams(unsigned seed) {
    std::vector<std::string> names;
    std::vector<TeamPlace> places;
    League league;
    for (int t = 0; t < 12; ++t) {
        names.push_back(std::string(1, 'T').append(std::to_string(t)));
        // Team 7 gets {1, 2}, which must agree with the lists below: conference 1 holds teams 6 to
        // 11 and division 2 holds 6 to 8.
        places.push_back({t / 6, t / 3});
    }
    league.table = makeTable(names, places);
    league.shape.divisions = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}};
    league.shape.conferenceDivisions = {{0, 1}, {2, 3}};
    league.shape.conferences = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}};
    league.shape.playoffTeams = 4;
    // 14 weeks of 6 games; the last 16 are still to play.
    std::mt19937 rng(seed);
    std::vector<int> order(12);
    for (int i = 0; i < 12; ++i) order[static_cast<std::size_t>(i)] = i;
    int game = 0;
    for (int week = 0; week < 14; ++week) {
        // Pairing neighbours of a shuffled order gives each team exactly one game a week.
        std::shuffle(order.begin(), order.end(), rng);
        for (std::size_t i = 0; i < 12; i += 2, ++game) {
            const int a = order[i], b = order[i + 1];
            // Games 0 to 67 are counted. Week 11 holds games 66 to 71, so its last four and the
            // twelve of weeks 12 and 13 make the 16.
            if (game >= 84 - 16) {
                league.toPlay.push_back({a, b});
                continue;
            }
            // Scores are multiples of 7 from 0 to 28, so ties occur too.
            const int pa = static_cast<int>(rng() % 5) * 7, pb = static_cast<int>(rng() % 5) * 7;
            countGame(league.table, {a, b, pa, pb,
                                     pa > pb   ? GameOutcome::Won
                                     : pa < pb ? GameOutcome::Lost
                                               : GameOutcome::Tied});
        }
    }
    return league;
}

void MarksOf16GamesToPlay(benchmark::State& state) {
    // Built before the loop, so only playoffMarks is timed.
    const League league = twelveTeams(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        PlayoffMarks marks = playoffMarks(league.table, league.shape, league.toPlay);
        benchmark::DoNotOptimize(marks);
    }
}
BENCHMARK(MarksOf16GamesToPlay)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
