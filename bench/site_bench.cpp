// The processor time of the league's website, page by page: a season of 33
// teams' games (every player row filled, as the book keeps it) made into its
// pages on one thread over the built-in templates, each page handed to a
// writer that keeps nothing. Reported per page: nearly every page is a box
// score.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "season/game_sheets.h"
#include "season/season_book.h"
#include "season/site_model.h"
#include "season/site_pages.h"

namespace {

using namespace quillorn;
using namespace quillorn::season;

// Filled side by side by seasonOf; makeSiteModel needs both.
struct Counted {
    Season season;
    GameSheets sheets;
};

// Games of 33 teams in turn, each with its team rows and its 50 player rows.
Counted seasonOf(int games) {
    // Everything is computed from the game's index g, with no random numbers, so each run renders
    // the same season.
    Counted counted;
    for (int g = 0; g < games; ++g) {
        const std::string team1 = std::string(1, 'T').append(std::to_string(g % 33));
        // The opponent moves one team further every 33 games: game 0 is T0 against T1, game 33 is
        // T0 against T2. From game 1056 the shift reaches 33 and a team would meet itself, which
        // the check below skips.
        const std::string team2 = std::string(1, 'T').append(std::to_string((g + 1 + g / 33) % 33));
        if (team1 == team2) continue;
        const int number = g / 16;
        const int points1 = g * 7 % 45, points2 = g * 3 % 38;
        TeamGame team;
        for (std::size_t t = 0; t < 2; ++t) {
            TeamRow& row = team.rows[t];
            row.team = t == 0 ? team1 : team2;
            row.opponent = t == 0 ? team2 : team1;
            row.game = number;
            const int own = t == 0 ? points1 : points2, other = t == 0 ? points2 : points1;
            // Packs two decimal digits into one byte, so 27 becomes 2 * 16 + 7 = 39, or 0x27. It
            // holds for 0 to 99, and the scores here stay below 45.
            auto bcd = [](int p) { return (p / 10) * 16 + p % 10; };
            row.scoreBytes = {bcd(own), bcd(other)};
            row.pointsFor = own;
            row.pointsAgainst = other;
            row.win = own > other;
            row.loss = own < other;
            row.tie = own == other;
            for (std::size_t p = 0; p < 8; ++p) row.periodBytes[p] = bcd(static_cast<int>(p) * 3);
        }
        // Team games get odd hashes and player games even ones: game 0 has 1 and 2, game 1 has 3
        // and 4. No two are equal and none is zero.
        team.hash = 2 * static_cast<std::uint64_t>(g) + 1;
        PlayerGame player;
        for (int r = 0; r < playerRowsPerGame; ++r) {
            PlayerRow& row = player.rows[static_cast<std::size_t>(r)];
            // The first slotCount rows belong to team1 and the rest to team2, each team's slots
            // counting from 0.
            row.own = r < slotCount ? team1 : team2;
            row.opp = r < slotCount ? team2 : team1;
            row.slot = r % slotCount;
            row.game = number;
            for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
                if (isFilledColumn(row.slot, c))
                    row.stats[static_cast<std::size_t>(c - firstStatColumn)] =
                        (r * 37 + c * g) % 300;
            }
            // Rows 0, 23 and 46 in game 0; the pattern moves up one row with each game.
            row.injured = (r + g) % 23 == 0;
        }
        player.hash = 2 * static_cast<std::uint64_t>(g) + 2;
        // A sheet is kept only for a game the season counted, so the two never disagree about
        // which games exist.
        if (addTeamGame(counted.season, team, 0).outcome == Outcome::Counted)
            keepTeamSheet(counted.sheets, team);
        if (addPlayerGame(counted.season, player, 0).outcome == Outcome::Counted)
            keepPlayerSheet(counted.sheets, player);
    }
    return counted;
}

void SitePages(benchmark::State& state) {
    const Counted counted = seasonOf(static_cast<int>(state.range(0)));
    // The model and the templates are made once, outside the loop, so only rendering is timed.
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, {});
    Result<SiteTemplates> templates = SiteTemplates::parse({});
    if (!templates) {
        state.SkipWithError("the built-in templates do not parse");
        return;
    }
    std::size_t pages = 0, bytes = 0;
    for (auto _ : state) {
        // pages starts again on each pass while bytes runs on. That is why the item count below
        // multiplies by the iterations and the byte count does not.
        pages = 0;
        renderSite(
            model, *templates,
            [&](const BookFile& file) {
                // Rendering on one thread lets this writer change the captured counts without a
                // lock.
                ++pages;
                bytes += file.bytes.size();
                benchmark::DoNotOptimize(file.bytes.data());
            },
            1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pages));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(SitePages)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
