/*
 * Turns a counted season into a page's data and renders it through a template. seasonPageOf fills
 * either the plain parts (one standings table, one list of results) or a league's (divisions,
 * playoffs, weeks, leaders), then adds charts and slot totals in both cases. renderSeasonPage has
 * pageData give those values the names the template uses, and renders them. Results and charts are
 * made item by item when asked for, from references to the season and, for a league's results, the
 * league, so both must outlive the page's rendering unchanged.
 */
#include "season/season_page.h"

#include <algorithm>
#include <array>
#include <memory>

#include "season/book_files.h"
#include "season/template_data.h"

namespace quillorn::season {
namespace {

using templates::append;
using templates::Data;
using templates::MadeLists;
using templates::put;

// Only a value above zero needs the sign added: 12 gives "+12", -5 already has its minus from
// to_string, and 0 stays "0".
std::string signedText(std::int64_t value) {
    std::string text = std::to_string(value);
    if (value > 0) text.insert(text.begin(), '+');
    return text;
}

// The win percentage as standings show it (".667", "1.000"), a tie half a
// win; empty for no games.
std::string percentText(int games, int wins, int ties) {
    if (games == 0) return {};
    // Integer arithmetic that rounds to the nearest thousandth: the quotient is twice the
    // thousandths, so adding 1 before halving rounds a half up. For 2 wins in 3 games, 4 * 2000 /
    // 6 is 1333, and 1334 / 2 gives 667. The 64-bit factor keeps the product from overflowing an
    // int.
    const std::int64_t rounded =
        ((std::int64_t{2} * wins + ties) * 2000 / (std::int64_t{2} * games) + 1) / 2;
    if (rounded >= 1000) return "1.000";
    std::string digits = std::to_string(rounded);
    std::string text(1, '.');
    // The zeros keep three places: 1 win in 16 games rounds to 63 and is shown as ".063". The
    // return above for 1000 and more leaves at most three digits here, so the unsigned subtraction
    // cannot wrap.
    text.append(3 - digits.size(), '0');
    text += digits;
    return text;
}

// A percentage of games of a division or a conference, whose wins and
// losses are not kept apart: halfPoints counts a win 2, a tie 1.
std::string halfPointsText(int games, int halfPoints) {
    // The split need not match the real wins and ties, since percentText only uses twice the wins
    // plus the ties, which gives halfPoints back. With 5 half points in 4 games it passes 2 wins
    // and 1 tie, and the text is ".625".
    return percentText(games, halfPoints / 2, halfPoints % 2);
}

std::string markText(Mark mark) {
    const char letter = markLetter(mark);
    // A mark without a letter comes as a zero char and has to become an empty text; a string made
    // of that char would carry a NUL into the page.
    return letter ? std::string(1, letter) : std::string();
}

std::string leagueNameOf(const League& league, std::string_view team) {
    const LeagueTeam* entry = leagueTeam(league, team);
    // A team without an entry in the league gets an empty name, so its row can still be shown by
    // its abbreviation.
    return entry ? entry->name : std::string();
}

// result1 is 0 when the first team won, 1 when the second did and 2 for a tie, in which case
// neither side is marked as the winner.
PageResult resultOf(const GameId& id, const GameRecord& record) {
    PageResult r;
    r.game = id.game;
    r.team1 = {id.team1, record.score1, record.result1 == 0};
    r.team2 = {id.team2, record.score2, record.result1 == 1};
    r.tie = record.result1 == 2;
    return r;
}

// A row's record (a team's season, or a league's TeamRecord: the same names).
template <typename Record>
void putRecord(PageStanding& row, const Record& r) {
    row.games = r.games;
    row.wins = r.wins;
    row.losses = r.losses;
    row.ties = r.ties;
    row.pointsFor = r.pointsFor;
    row.pointsAgainst = r.pointsAgainst;
    // The percentage and the difference are worked out here from the same record as the counts, so
    // plain and league rows follow one rounding and one sign rule.
    row.percentage = percentText(r.games, r.wins, r.ties);
    row.difference = signedText(r.pointsFor - r.pointsAgainst);
}

// order holds indexes into season.teams and alone decides which teams get a row and in what
// sequence; each index must be within the teams.
std::vector<PageStanding> plainStandings(const Season& season, std::span<const std::size_t> order) {
    std::vector<PageStanding> rows;
    rows.reserve(order.size());
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        PageStanding row;
        row.abbreviation = team.name;
        putRecord(row, team);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The keys of the games with results, in game-number order: what the lists
// of results make each item from, shared by them.
using Keys = std::shared_ptr<const std::vector<std::uint64_t>>;

// The list keeps a size and a maker, not the results themselves. The maker shares ownership of the
// keys but only refers to the season, where each key must still be found when its item is asked
// for.
PageList<PageResult> plainResults(const Season& season, const Keys& keys) {
    return PageList<PageResult>(keys->size(), [&season, keys](std::size_t i) {
        const std::uint64_t key = (*keys)[i];
        return resultOf(gameIdOf(key), season.games.at(key));
    });
}

// s.team indexes the league book's own table, in which records and names run in parallel. It is
// not an index into season.teams; boardsOf shows the step from one to the other.
PageStanding leagueStanding(const League& league, const LeagueBook& book, const LeagueStanding& s) {
    const TeamRecord& r = book.table.records[s.team];
    PageStanding row;
    row.abbreviation = book.table.names[s.team];
    row.leagueName = leagueNameOf(league, row.abbreviation);
    putRecord(row, r);
    row.divisionPercentage = halfPointsText(r.divisionGames, r.divisionHalfPoints);
    row.conferencePercentage = halfPointsText(r.conferenceGames, r.conferenceHalfPoints);
    row.streak = s.streak;
    row.lastFive = s.lastFive;
    row.mark = markText(s.mark);
    return row;
}

// The standings by conference and division (or one table), the teams apart
// after them.
std::vector<PageDivision> divisionsOf(const League& league, const LeagueBook& book) {
    std::vector<PageDivision> tables;
    const auto table = [&](std::string name, std::string conference,
                           std::span<const LeagueStanding> rows) {
        PageDivision d{std::move(name), std::move(conference), {}};
        for (const LeagueStanding& s : rows) d.teams.push_back(leagueStanding(league, book, s));
        tables.push_back(std::move(d));
    };
    const std::span<const LeagueStanding> rows = book.standings;
    // at walks once through the standings, which must already lie division by division in the
    // league's order, since each division simply takes its next d.teams.size() rows. With two
    // divisions of 4 and 9 rows, the tables take rows 0 to 3 and 4 to 7, and row 8 is left for the
    // table after the loop.
    std::size_t at = 0;
    int division = 0;
    for (const LeagueConference& conference : league.conferences) {
        for (const LeagueDivision& d : conference.divisions) {
            // The number standing in for a missing name runs on across conferences: with two
            // divisions in the first conference, an unnamed first division of the second is
            // "Division 3".
            table(d.name.empty() ? "Division " + std::to_string(division + 1) : d.name,
                  conference.name, rows.subspan(at, d.teams.size()));
            at += d.teams.size();
            ++division;
        }
    }
    // Rows no division claimed are shown instead of dropped. In a league without conferences that
    // is the whole of the standings, as one table named "League".
    if (at < rows.size())
        table(league.conferences.empty() ? "League" : "In no division", {}, rows.subspan(at));
    return tables;
}

std::optional<PagePlayoffs> playoffsOf(const League& league, const LeagueBook& book) {
    // The section is left out only when there are neither playoff places nor a schedule; a
    // schedule alone still brings it in, for its games to play.
    if (book.shape.playoffTeams <= 0 && !book.hasSchedule) return std::nullopt;
    PagePlayoffs playoffs;
    // Marks are stored by standing but seeds name teams, so this turns them into a lookup by the
    // team's table index. A team without a standing keeps Mark::None.
    std::vector<Mark> marks(book.table.names.size(), Mark::None);
    for (const LeagueStanding& s : book.standings) marks[s.team] = s.mark;
    for (std::size_t c = 0; c < book.picture.size(); ++c) {
        const ConferencePicture& picture = book.picture[c];
        if (picture.seeds.empty()) continue;
        PagePicture shown;
        shown.name = c < league.conferences.size() && !league.conferences[c].name.empty()
                         ? league.conferences[c].name
                         : std::string("Seeds");
        for (std::size_t i = 0; i < picture.seeds.size(); ++i) {
            const auto team = static_cast<std::size_t>(picture.seeds[i]);
            const std::string& name = book.table.names[team];
            // A seed counts as a division winner by its place alone, so picture.seeds must list
            // the winners first: with winners at 4, places 0 to 3 are flagged.
            shown.seeds.push_back({name, leagueNameOf(league, name),
                                   static_cast<int>(i) < picture.winners, markText(marks[team])});
        }
        playoffs.pictures.push_back(std::move(shown));
    }
    playoffs.hasSchedule = book.hasSchedule;
    playoffs.exactMarks = book.exactMarks;
    for (const ScheduledGame& g : book.toPlay)
        playoffs.toPlay.push_back({g.week, book.table.names[g.team1], book.table.names[g.team2]});
    return playoffs;
}

// A result of a league's book: one the league entered with its note.
PageResult leagueResult(const Season& season, const League& league, std::uint64_t key) {
    const GameRecord& record = season.games.at(key);
    const GameId id = gameIdOf(key);
    PageResult r = resultOf(id, record);
    r.entered = record.entered;
    // The note is looked up only for a result the league entered; for a game counted from an input
    // it stays empty, and the page's data still carries the empty text.
    if (record.entered) r.note = enteredNote(league, id);
    return r;
}

// Every game counted, week by week (the keys are in week order).
std::vector<PageWeek> weeksOf(const Season& season, const League& league, const Keys& keys) {
    std::vector<PageWeek> weeks;
    // Each pass takes one run of equal weeks, and end carries over as the next first. Keys of
    // weeks 1, 1, 2 give the ranges 0 to 2 and 2 to 3. The key at first always matches its own
    // week, so every pass moves on by at least one. Keys out of week order would split a week into
    // several.
    for (std::size_t first = 0, end = 0; first < keys->size(); first = end) {
        const int week = gameIdOf((*keys)[first]).game;
        while (end < keys->size() && gameIdOf((*keys)[end]).game == week) ++end;
        // first is captured by value because the loop changes it long before the results are made;
        // each week's maker needs its own starting place, to which the index within the week is
        // added.
        const auto result = [&season, &league, keys, first](std::size_t i) {
            return leagueResult(season, league, (*keys)[first + i]);
        };
        weeks.push_back({week, PageList<PageResult>(end - first, result)});
    }
    return weeks;
}

std::vector<PageBoard> boardsOf(const Season& season, const Report& report,
                                const LeaguePart& league) {
    const LeagueBook& book = *league.book;
    std::vector<PageBoard> boards;
    for (const ColumnLeaders& column : book.leaders) {
        if (column.entries.empty()) continue;
        PageBoard board{column.column, std::string(labelOf(report.labels, column.column)), {}};
        for (const LeaderEntry& e : column.entries) {
            // A leader is reached in steps: the entry's candidate indexes leaderSlots, which gives
            // a team of the league's table and a slot. The team's name comes from that table, but
            // its games come from the season, whose teams are numbered differently, so seasonTeam
            // translates the index.
            const LeaderSlot& at = book.leaderSlots[e.candidate];
            const std::string& team = book.table.names[at.team];
            const auto slot = static_cast<std::size_t>(at.slot);
            board.leaders.push_back({e.rank, team, std::string(slotLabels[slot]),
                                     std::string(playerName(*league.league, team, at.slot)),
                                     season.teams[book.seasonTeam[at.team]].slots[slot].games,
                                     e.total});
        }
        boards.push_back(std::move(board));
    }
    return boards;
}

// The chart's measures: the same in every chart, so that a bar is as wide
// and a point as tall in each.
constexpr int chartLeft = 26, chartTop = 6, chartPlot = 100, chartBottom = 16, gameStep = 16,
              barWidth = 6;
// Game numbers under the bars, where a chart has no more games than this.
constexpr std::size_t numberedGames = 60;

// One kind's bars as one path, bar after bar along the base line.
std::string barsPath(const std::vector<ChartGame>& games, bool pointsFor, int scaleTop) {
    // Builds SVG path data with relative moves, so only the start is absolute. Bars for points
    // scored start at x 28 and those for points against at 34, both on the base line at y 106.
    // With scaleTop 50, a game of 21 points adds "v-42h6v42m10 0": up, across, down, and on to the
    // next game. Bar and gap, 6 and 10, make up one gameStep.
    const int base = chartTop + chartPlot;
    std::string d(1, 'M');
    d += std::to_string(chartLeft + 2 + (pointsFor ? 0 : barWidth));
    d += ' ';
    d += std::to_string(base);
    std::string across(1, 'h');
    across.append(std::to_string(barWidth)).append(1, 'v');
    std::string next(1, 'm');
    next.append(std::to_string(gameStep - barWidth)).append(" 0");
    for (const ChartGame& game : games) {
        // The height is cut to a whole unit by integer division. scaleTop must be above zero and
        // no less than the points drawn, or the bar would rise above the plot.
        const std::string height = std::to_string(
            (pointsFor ? game.pointsFor : game.pointsAgainst) * chartPlot / scaleTop);
        d += "v-";
        d += height;
        d += across;
        d += height;
        d += next;
    }
    return d;
}

// A team's chart: two bars for each game (points for, points against), in
// game-number order, on the scale shared by every chart.
PageChart chartOf(const std::string& team, const std::vector<ChartGame>& played, int scaleTop) {
    PageChart chart;
    chart.team = team;
    for (std::size_t g = 0; g < played.size(); ++g) {
        if (g > 0) chart.games += ' ';
        chart.games += std::to_string(played[g].game);
    }
    // Room for at least one game is kept, so a team without games still gets a chart of usable
    // width. Three games give 26 + 48 + 6, a width of 80.
    chart.width = chartLeft + std::max<int>(1, static_cast<int>(played.size())) * gameStep + 6;
    chart.height = chartTop + chartPlot + chartBottom;
    chart.forBars = barsPath(played, true, scaleTop);
    chart.againstBars = barsPath(played, false, scaleTop);
    if (played.size() <= numberedGames) {
        // The number's x is where a game's two bars meet: 34 for the first, between the bars from
        // 28 to 34 and from 34 to 40. It then moves by gameStep, in step with barsPath.
        int x = chartLeft + 2 + barWidth;
        for (const ChartGame& game : played) {
            chart.numbers.push_back({x, game.game});
            x += gameStep;
        }
    }
    return chart;
}

// Each team's chart in the page's order, on one scale: the most points of
// any result. The games of every chart (a few numbers a game) are gathered
// when the first chart is wanted, and kept for the others.
PageCharts chartsOf(const Season& season, const Keys& keys, std::span<const std::size_t> order) {
    PageCharts charts;
    for (const auto& [key, record] : season.games) {
        // Games whose team rows are not in the totals have no say in the scale. The value scaleTop
        // starts with takes part in the maximum, so it is also the least the scale can be.
        if (record.teamAdded)
            charts.scaleTop = std::max({charts.scaleTop, int{record.score1}, int{record.score2}});
    }
    // A round number, halved for the middle line.
    charts.scaleTop = (charts.scaleTop + 9) / 10 * 10;
    // A plain copy for the maker below, which outlives this function's charts object; capturing a
    // reference to the local would leave it dangling. The rounding above takes 37 to 40 and leaves
    // 40 as it is.
    const int scaleTop = charts.scaleTop;
    const int base = chartTop + chartPlot;
    charts.left = chartLeft;
    charts.labelX = chartLeft - 3;
    charts.numberY = base + 11;
    for (const int points : {0, scaleTop / 2, scaleTop}) {
        // SVG's y grows downwards, so more points mean a smaller y. On a scale of 40, the rules
        // for 0, 20 and 40 points lie at 106, 56 and 6.
        const int y = base - points * chartPlot / scaleTop;
        charts.rules.push_back({y, y + 3, points});
    }
    // The optional sits behind a shared pointer so that copies of the maker fill and use one set
    // of games instead of gathering it again for each chart.
    auto games = std::make_shared<std::optional<std::vector<std::vector<ChartGame>>>>();
    // The maker gets its own copy of order, because the span it came in as may refer to storage
    // that is gone when a chart is asked for. The season is only referred to.
    charts.charts = PageList<PageChart>(
        order.size(), [&season, keys, order = std::vector<std::size_t>(order.begin(), order.end()),
                       games, scaleTop](std::size_t k) {
            if (!*games) *games = chartGames(season, *keys);
            // k is the place on the page and i the team's index in the season; chartGames numbers
            // its lists by the latter.
            const std::size_t i = order[k];
            return chartOf(season.teams[i].name, (**games)[i], scaleTop);
        });
    return charts;
}

// Each kind of slot's columns: those its rows fill, named by their labels.
std::vector<PageKind> kindsOf(std::span<const ColumnLabel> labels) {
    std::vector<PageKind> kinds;
    for (const KindInfo& info : slotKinds) {
        PageKind kind{std::string(info.name), {}, info.carriesStatus};
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            // Only the kind's first slot is asked, so this holds as long as all slots of a kind
            // fill the same columns. The kinds come out in the order of slotKinds, which totalsOf
            // depends on.
            if (isFilledColumn(firstSlotOf(info.kind), column))
                kind.columns.push_back({column, std::string(labelOf(labels, column))});
        }
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

// Each team's season totals, of the teams with player rows (no tables of zeros).
std::vector<PageTeamTotals> totalsOf(const Season& season, std::span<const std::size_t> order,
                                     const std::vector<PageKind>& kinds) {
    std::vector<PageTeamTotals> totals;
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        if (!hasPlayerRows(team)) continue;
        PageTeamTotals shown{team.name, {}};
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            std::vector<PageSlotLine>& lines = shown.kinds.emplace_back();
            // kinds[k] and slotKinds[k] must be the same kind, so kinds has to come from kindsOf
            // with nothing removed or reordered.
            const KindInfo& info = slotKinds[k];
            for (int slot = firstSlotOf(info.kind); slot <= lastSlotOf(info.kind); ++slot) {
                const SlotTotals& slotTotals = team.slots[static_cast<std::size_t>(slot)];
                PageSlotLine line{std::string(slotLabels[static_cast<std::size_t>(slot)]),
                                  slotTotals.games,
                                  {},
                                  slotTotals.gamesInjured};
                // Values follow the kind's columns one for one, so each lands under its heading.
                // sums starts at the first statistics column: column 3 is at index 0.
                for (const PageColumn& c : kinds[k].columns)
                    line.values.push_back(
                        slotTotals.sums[static_cast<std::size_t>(c.column - firstStatColumn)]);
                lines.push_back(std::move(line));
            }
        }
        totals.push_back(std::move(shown));
    }
    return totals;
}

// The record as season.mustache's data; the names are those docs/site.md tells.
std::string str(std::int64_t n) {
    return std::to_string(n);
}

// A row's names, put into d (a new object or an earlier row's).
void putStanding(Data& d, const PageStanding& s, bool league) {
    // As d may still hold an earlier row's values, every name of the chosen form is put each time,
    // empty texts too; a name skipped for one row would show the value of the row before.
    put(d, "abbreviation", s.abbreviation);
    put(d, "games", str(s.games));
    put(d, "wins", str(s.wins));
    put(d, "losses", str(s.losses));
    put(d, "ties", str(s.ties));
    put(d, "pointsFor", str(s.pointsFor));
    put(d, "pointsAgainst", str(s.pointsAgainst));
    put(d, "percentage", s.percentage);
    put(d, "difference", s.difference);
    if (!league) return;  // the rest are a league's (and a page may show many teams)
    put(d, "leagueName", s.leagueName);
    put(d, "divisionPercentage", s.divisionPercentage);
    put(d, "conferencePercentage", s.conferencePercentage);
    put(d, "streak", s.streak);
    put(d, "lastFive", s.lastFive);
    put(d, "mark", s.mark);
}

// This form builds every row at once and suits the short tables of a division. The overload taking
// MadeLists leaves the rows to be made during rendering, and is the one for the plain standings.
Data standingsData(const std::vector<PageStanding>& rows, bool league) {
    Data list = templates::listWithRoom(rows.size());
    for (const PageStanding& s : rows) {
        Data d;
        putStanding(d, s, league);
        append(list, std::move(d));
    }
    return list;
}

// The lists that grow with the games (and the teams, and the files), their
// items' data made one at a time as the page is rendered.
Data standingsData(const std::vector<PageStanding>& rows, MadeLists& lists) {
    return lists.list(rows.size(),
                      [&rows](std::size_t i, Data& d) { putStanding(d, rows[i], false); });
}

Data resultsData(const PageList<PageResult>& results, bool league, MadeLists& lists) {
    // results is captured by reference and read only while the page is rendered, so it must be the
    // page's own list and not a temporary.
    return lists.list(results.size(), [&results, league](std::size_t i, Data& d) {
        // Asking the list for an item makes the result, so it is kept in a local instead of being
        // asked for again for each field.
        const PageResult r = results[i];
        put(d, "game", str(r.game));
        put(d, "team1", r.team1.team);
        put(d, "points1", str(r.team1.points));
        put(d, "won1", r.team1.won);
        put(d, "team2", r.team2.team);
        put(d, "points2", str(r.team2.points));
        put(d, "won2", r.team2.won);
        put(d, "tie", r.tie);
        if (league) {
            put(d, "entered", r.entered);
            put(d, "note", r.note);
        }
    });
}

Data divisionsData(const std::vector<PageDivision>& divisions) {
    Data list = templates::listWithRoom(divisions.size());
    for (const PageDivision& division : divisions) {
        Data d;
        put(d, "name", division.name);
        put(d, "conference", division.conference);
        put(d, "teams", standingsData(division.teams, true));
        append(list, std::move(d));
    }
    return list;
}

void putPlayoffs(Data& page, const std::optional<PagePlayoffs>& playoffs) {
    put(page, "hasPlayoffs", playoffs.has_value());
    const PagePlayoffs shown = playoffs.value_or(PagePlayoffs{});
    Data pictures = templates::listWithRoom(shown.pictures.size());
    for (const PagePicture& picture : shown.pictures) {
        Data p;
        put(p, "name", picture.name);
        Data seeds = templates::listWithRoom(picture.seeds.size());
        for (const PageSeed& seed : picture.seeds) {
            Data s;
            put(s, "abbreviation", seed.abbreviation);
            put(s, "leagueName", seed.leagueName);
            put(s, "divisionWinner", seed.divisionWinner);
            put(s, "mark", seed.mark);
            append(seeds, std::move(s));
        }
        put(p, "seeds", std::move(seeds));
        append(pictures, std::move(p));
    }
    put(page, "pictures", std::move(pictures));
    put(page, "hasSchedule", shown.hasSchedule);
    put(page, "exactMarks", shown.exactMarks);
    put(page, "exactMarksUpTo", str(static_cast<std::int64_t>(exactMarksUpTo)));
    Data toPlay = templates::listWithRoom(shown.toPlay.size());
    for (const PageToPlay& game : shown.toPlay) {
        Data g;
        put(g, "week", str(game.week));
        put(g, "team1", game.team1);
        put(g, "team2", game.team2);
        append(toPlay, std::move(g));
    }
    put(page, "hasToPlay", !shown.toPlay.empty());
    put(page, "toPlay", std::move(toPlay));
}

Data weeksData(const std::vector<PageWeek>& weeks, MadeLists& lists) {
    // A week's results become a list of their own only when that week is rendered, so lists is
    // used again during rendering and must still be alive then.
    return lists.list(weeks.size(), [&weeks, &lists](std::size_t i, Data& d) {
        put(d, "number", str(weeks[i].number));
        put(d, "results", resultsData(weeks[i].results, true, lists));
    });
}

Data boardsData(const std::vector<PageBoard>& boards) {
    Data list = templates::listWithRoom(boards.size());
    for (const PageBoard& board : boards) {
        Data b;
        put(b, "column", str(board.column));
        put(b, "label", board.label);
        Data leaders = templates::listWithRoom(board.leaders.size());
        for (const PageLeader& l : board.leaders) {
            Data d;
            put(d, "rank", str(l.rank));
            put(d, "team", l.team);
            put(d, "slot", l.slot);
            put(d, "player", l.player);
            put(d, "games", str(l.games));
            put(d, "total", str(l.total));
            append(leaders, std::move(d));
        }
        put(b, "leaders", std::move(leaders));
        append(list, std::move(b));
    }
    return list;
}

void putCharts(Data& page, const PageCharts& charts, MadeLists& lists) {
    put(page, "scaleTop", str(charts.scaleTop));
    put(page, "left", str(charts.left));
    put(page, "labelX", str(charts.labelX));
    put(page, "numberY", str(charts.numberY));
    Data rules = templates::listWithRoom(charts.rules.size());
    for (const ChartRule& rule : charts.rules) {
        Data r;
        put(r, "y", str(rule.y));
        put(r, "labelY", str(rule.labelY));
        put(r, "points", str(rule.points));
        append(rules, std::move(r));
    }
    put(page, "rules", std::move(rules));
    const auto chartData = [&charts](std::size_t i, Data& c) {
        // The chart is built here, with its bar paths, and dropped once its texts are in c, so the
        // charts need not all be held at once.
        const PageChart chart = charts.charts[i];
        put(c, "team", chart.team);
        put(c, "games", chart.games);
        put(c, "width", str(chart.width));
        put(c, "height", str(chart.height));
        put(c, "forBars", chart.forBars);
        put(c, "againstBars", chart.againstBars);
        Data numbers = templates::listWithRoom(chart.numbers.size());
        for (const ChartNumber& number : chart.numbers) {
            Data n;
            put(n, "x", str(number.x));
            put(n, "game", str(number.game));
            append(numbers, std::move(n));
        }
        put(c, "numbers", std::move(numbers));
    };
    Data list = lists.list(charts.charts.size(), chartData);
    put(page, "charts", std::move(list));
}

// A kind's head, the same for every team: its name, columns and whether it
// has the games injured.
Data kindHead(std::size_t index, const PageKind& kind) {
    // index is the kind's place in the page's kinds.
    Data d;
    put(d, "index", str(static_cast<std::int64_t>(index)));
    put(d, "name", kind.name);
    Data columns = templates::listWithRoom(kind.columns.size());
    for (const PageColumn& c : kind.columns) {
        Data column;
        put(column, "column", str(c.column));
        put(column, "label", c.label);
        append(columns, std::move(column));
    }
    put(d, "columns", std::move(columns));
    put(d, "hasInjured", kind.hasInjured);
    return d;
}

Data totalsData(const std::vector<PageKind>& kinds, const std::vector<PageTeamTotals>& totals) {
    std::vector<Data> heads;
    for (std::size_t k = 0; k < kinds.size(); ++k) heads.push_back(kindHead(k, kinds[k]));
    Data list = templates::listWithRoom(totals.size());
    for (const PageTeamTotals& team : totals) {
        Data t;
        put(t, "team", team.team);
        Data teamKinds = templates::listWithRoom(team.kinds.size());
        for (std::size_t k = 0; k < team.kinds.size(); ++k) {
            // Each team starts from a copy of the ready-made head and adds only its own lines, so
            // the names and columns are not built again for each team; the copy keeps one team's
            // lines out of the next one's.
            Data kind = heads[k];
            Data lines = templates::listWithRoom(team.kinds[k].size());
            for (const PageSlotLine& line : team.kinds[k]) {
                Data l;
                put(l, "slot", line.slot);
                put(l, "games", str(line.games));
                Data values = templates::listWithRoom(line.values.size());
                for (const std::int64_t v : line.values) append(values, Data(str(v)));
                put(l, "values", std::move(values));
                put(l, "injured", str(line.injured));
                append(lines, std::move(l));
            }
            put(kind, "lines", std::move(lines));
            append(teamKinds, std::move(kind));
        }
        put(t, "kinds", std::move(teamKinds));
        append(list, std::move(t));
    }
    return list;
}

Data pageData(const SeasonPage& page, MadeLists& lists) {
    Data d;
    put(d, "title", page.title);
    put(d, "gamesCounted", str(static_cast<std::int64_t>(page.games)));
    put(d, "oneGame", page.games == 1);
    put(d, "filesGiven", str(static_cast<std::int64_t>(page.files.size())));
    put(d, "oneFile", page.files.size() == 1);
    // A file's item is a bare text, not an object with names, so the whole item is replaced
    // instead of being put into.
    put(d, "files", lists.list(page.files.size(), [&page](std::size_t i, Data& file) {
        file = Data(std::string(page.files[i]));
    }));
    put(d, "hasLeague", page.league);
    put(d, "hasThroughWeek", page.throughWeek > 0);
    // A throughWeek of 0 or less means no such limit is shown: the flag is false and the text
    // empty, though the name is there either way.
    put(d, "throughWeek", page.throughWeek > 0 ? str(page.throughWeek) : std::string());
    // Plain and league names are all put whichever kind of page it is; the parts seasonPageOf did
    // not fill are empty lists.
    put(d, "standings", standingsData(page.standings, lists));
    put(d, "results", resultsData(page.results, false, lists));
    put(d, "divisions", divisionsData(page.divisions));
    putPlayoffs(d, page.playoffs);
    put(d, "weeks", weeksData(page.weeks, lists));
    put(d, "boards", boardsData(page.boards));
    putCharts(d, page.charts, lists);
    put(d, "totals", totalsData(page.kinds, page.totals));
    return d;
}

}  // namespace

std::string_view builtinSeasonTemplate() {
    return embedded::bookFiles[0].bytes;
}

// order lists the season's teams by index, and the charts and totals follow it in both kinds of
// page. league.book decides the kind; when it is set, league.league must be set as well, since
// both are dereferenced.
SeasonPage seasonPageOf(const Season& season, std::span<const std::size_t> order,
                        const Report& report, const LeaguePart& league) {
    SeasonPage page;
    page.title = report.title;
    page.games = countedGames(season);
    page.files = PageList<std::string_view>(
        report.files.size(), [files = report.files](std::size_t i) { return baseName(files[i]); });
    // One vector of keys serves the results, weeks and charts; each maker holds a share of it, so
    // it lives as long as the last of them.
    const auto keys = std::make_shared<const std::vector<std::uint64_t>>(resultKeys(season));
    if (league.book) {
        page.league = true;
        page.throughWeek = league.book->throughWeek;
        page.divisions = divisionsOf(*league.league, *league.book);
        page.playoffs = playoffsOf(*league.league, *league.book);
        page.weeks = weeksOf(season, *league.league, keys);
        page.boards = boardsOf(season, report, league);
    } else {
        page.standings = plainStandings(season, order);
        page.results = plainResults(season, keys);
    }
    page.charts = chartsOf(season, keys, order);
    page.kinds = kindsOf(report.labels);
    // Has to follow the line that fills page.kinds, whose columns decide which sums each slot line
    // gets.
    page.totals = totalsOf(season, order, page.kinds);
    return page;
}

std::string renderSeasonPage(const SeasonPage& page, const PageTemplate& view) {
    // Only one of the two sources holds anything: page.results on a plain page, the weeks on a
    // league's.
    std::size_t results = page.results.size();
    for (const PageWeek& week : page.weeks) results += week.results.size();
    std::string out;
    // Room for all of it at once: the results and the charts grow with the
    // games, the file list with the inputs.
    out.reserve(16384 + page.charts.charts.size() * 6000 + results * 180 + page.files.size() * 48);
    // lists is declared before data and handed to both steps: pageData registers the makers in it,
    // and render calls them. Both it and page have to last until render returns.
    MadeLists lists;
    const Data data = pageData(page, lists);
    templates::render(view, data, lists, out);
    return out;
}

}  // namespace quillorn::season
