// The league file over any bytes: parsed, or refused with its line and
// column; a league parsed makes its part of a small season's book (its
// results entered, its schedule's marks tried) and the files of it, whatever
// it says. Never a crash, every CSV record ended by CR LF.
#include <cstdint>
#include <string_view>

#include "season/league_book.h"
#include "season/league_file.h"
#include "season/season_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillorn::season;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quillorn::Result<League> league = parseLeague(text, "league.toml");
    if (!league) {
        if (!league.failure().reason.starts_with("line ")) __builtin_trap();
        return 0;
    }
    Season season;
    enterResult(season, 1, "NYG", "DAL", 21, 14);
    enterResult(season, 2, "PHI", "NYG", 7, 7);
    for (const LeagueResult& r : league->results)
        enterResult(season, r.week, r.teams[0], r.teams[1], r.points[0], r.points[1]);
    ColumnNames names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = league->labels[i];
    const LeagueBook book = makeLeagueBook(season, *league, names);
    const LeaguePart part{&*league, &book};
    const std::vector<std::size_t> order = leagueTeamOrder(book);
    const Report report{league->name, {}, {}};
    for (const std::string& csv : {standingsCsv(season, order, part), gamesCsv(season, part),
                                   leadersCsv(season, report, part)})
        if (!csv.ends_with("\r\n")) __builtin_trap();
    (void)seasonPage(season, order, report, part);
    return 0;
}
