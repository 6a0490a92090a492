#include "season/season_report.h"

#include <algorithm>
#include <array>

#include "output/utf8.h"

namespace quillorn::season {
namespace {

constexpr std::string_view crlf = "\r\n";

void appendNumber(std::string& out, std::int64_t value) {
    out += ',';
    out += std::to_string(value);
}

// The invisible and bidirectional format characters, which a page must not
// hold raw: they hide or reverse the text around them.
bool isFormatCharacter(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool isNumber(std::string_view text) {
    std::size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

void appendField(std::string& out, std::string_view text) {
    out += ',';
    out += csvField(text);
}

// An element with text that is already HTML.
void element(std::string& out, std::string_view name, std::string_view html,
             std::string_view attributes = {}) {
    out.append("<").append(name);
    if (!attributes.empty()) out.append(" ").append(attributes);
    out.append(">").append(html).append("</").append(name).append(">");
}

void numberCell(std::string& out, std::int64_t value) {
    out += "<td>";
    out += std::to_string(value);
    out += "</td>";
}

// A name from the files, isolated so that its direction cannot run into the
// text around it.
std::string isolated(std::string_view name) {
    return "<bdi>" + htmlText(name) + "</bdi>";
}

std::string signedText(std::int64_t value) {
    std::string text = std::to_string(value);
    if (value > 0) text.insert(text.begin(), '+');
    return text;
}

// The win percentage as standings show it (".667", "1.000"), a tie half a win.
std::string percentText(const TeamSeason& team) {
    if (team.games == 0) return "&#8211;";
    const std::int64_t rounded =
        ((std::int64_t{2} * team.wins + team.ties) * 2000 / (std::int64_t{2} * team.games) + 1) / 2;
    if (rounded >= 1000) return "1.000";
    std::string digits = std::to_string(rounded);
    std::string text(1, '.');
    text.append(3 - digits.size(), '0');
    text += digits;
    return text;
}

// The kinds of roster slot in the slot table's order, each with its slots and
// the columns its rows fill.
struct KindRows {
    std::string_view name;
    int firstSlot;
    int lastSlot;
    bool carriesStatus;  // a column of the games injured
};
constexpr std::array<KindRows, quillorn::slotKinds.size()> slotKinds = [] {
    std::array<KindRows, quillorn::slotKinds.size()> kinds{};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const KindInfo& info = quillorn::slotKinds[k];
        kinds[k] = {info.name, firstSlotOf(info.kind), lastSlotOf(info.kind), info.carriesStatus};
    }
    return kinds;
}();

std::string_view labelOf(std::span<const ColumnLabel> labels, int column) {
    for (const ColumnLabel& label : labels) {
        if (label.column == column) return label.label;
    }
    return {};
}

// The page's style: light, or dark where the screen asks for it (never on
// paper); on a phone the totals scroll sideways with the slot column kept and
// a hint where a table is wider than the screen; printed, the standings and
// the results (in columns) fill the first page and the totals begin a page
// of their own, two or three teams to a page.
constexpr std::string_view style = R"(
:root { color-scheme: light; --text: #1d2126; --page: #fff; --muted: #555; --head: #eef1f4;
        --stripe: #f7f8fa; --for: #1f6fb2; --against: #d9822b; --rule: #c8ccd2; }
@media screen and (prefers-color-scheme: dark) {
  :root { color-scheme: dark; --text: #e3e6ea; --page: #15181c; --muted: #a4acb6; --head: #252a31;
          --stripe: #1c2025; --for: #5ea4e2; --against: #e69a52; --rule: #3a414a; }
}
* { box-sizing: border-box; }
body { font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; margin: 0 auto;
       max-width: 75rem; padding: 1rem; color: var(--text); background: var(--page); }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.25rem; margin: 1.75rem 0 .5rem; border-bottom: 2px solid var(--rule); }
h3 { font-size: 1.05rem; margin: 1.25rem 0 .35rem; }
h1, h2, h3, caption, figcaption { break-after: avoid; page-break-after: avoid; }
.scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; margin-bottom: .75rem; }
caption { text-align: left; font-weight: 600; padding: .2rem 0; }
th, td { padding: .25rem .5rem; text-align: right; border-bottom: 1px solid var(--rule);
         white-space: nowrap; }
th[scope=row], thead th:first-child { text-align: left; }
thead th { background: var(--head); vertical-align: bottom; }
thead th.label { white-space: normal; max-width: 6.5rem; overflow-wrap: anywhere; }
tbody tr:nth-child(even) { background: var(--stripe); }
table.totals { font-size: .85rem; }
table.totals tr > :first-child { position: sticky; left: 0; z-index: 1; background: var(--page);
                                 box-shadow: inset -1px 0 var(--rule); }
table.totals tbody tr:nth-child(even) > :first-child { background: var(--stripe); }
table.totals thead th:first-child { background: var(--head); }
.hint { display: none; font-weight: 400; color: var(--muted); }
#results .won { font-weight: 700; }
#results td:nth-child(2), #results td:nth-child(4) { text-align: left; }
#results td.won:nth-child(2)::after, #results td.won:nth-child(4)::after { content: " \2713"; }
.overview { display: flex; flex-wrap: wrap; column-gap: 2.5rem; align-items: flex-start; }
.overview > section { min-width: 0; max-width: 100%; }
.charts { display: flex; flex-wrap: wrap; gap: 1rem; }
.team { display: flex; flex-wrap: wrap; column-gap: 1.5rem; align-items: flex-start; }
.team > h3 { flex: 0 0 100%; }
.team > .scroll { min-width: 0; max-width: 100%; }
figure { margin: 0; break-inside: avoid; max-width: 100%; }
figcaption { font-weight: 600; }
svg { display: block; }
svg text { font-size: 9px; fill: var(--muted); }
svg .for { fill: var(--for); }
svg .against { fill: var(--against); }
svg .axis { stroke: var(--rule); stroke-width: 1; }
.key { display: inline-block; width: .8em; height: .8em; vertical-align: baseline; }
.key.for { background: var(--for); }
.key.against { background: var(--against); }
details ul { columns: 16rem; font-size: .85rem; }
@media (max-width: 40rem) {
  body { padding: .5rem; font-size: 13px; } th, td { padding: .2rem .25rem; }
  .hint { display: inline; }
}
@supports (container-type: scroll-state) {
  .team > .scroll { container-type: scroll-state; }
  @media (max-width: 40rem) { .hint { display: none; } }
  @container scroll-state(scrollable: inline) { .hint { display: inline; } }
}
@media print {
  body { max-width: none; padding: 0; font-size: 9pt; line-height: 1.25; }
  h2 { margin: .9rem 0 .35rem; }
  h3 { margin: .6rem 0 .2rem; }
  th, td { padding: .1rem .3rem; }
  table.totals { margin-bottom: .4rem; }
  .team { column-gap: 1rem; }
  thead th.label { max-width: 5rem; }
  table.totals thead th.label { writing-mode: vertical-rl; transform: rotate(180deg);
                                max-width: none; max-height: 4.2rem; font-size: 6pt;
                                line-height: 1.05; text-align: left; vertical-align: bottom; }
  .scroll { overflow: visible; }
  .hint { display: none !important; }
  .overview { display: block; }
  #results .scroll { columns: 3; column-gap: 1.25rem; }
  #results table, table.totals { font-size: 7.5pt; line-height: 1.15; }
  #totals > p { margin: 0 0 .5rem; }
  #results th, #results td, table.totals th, table.totals td { padding: .1rem .22rem; }
  #totals { break-before: page; page-break-before: always; }
  .team > h3 { margin-top: 0; }
  .team { margin-bottom: .6rem; }
  #standings table, .team, figure, table.totals { break-inside: avoid; page-break-inside: avoid; }
  .key, svg .for, svg .against, thead th { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
)";

// The chart's measures: the same in every chart, so that a bar is as wide
// and a point as tall in each.
constexpr int chartLeft = 26, chartTop = 6, chartPlot = 100, chartBottom = 16, gameStep = 16,
              barWidth = 6;
// Game numbers under the bars, where a chart has no more games than this.
constexpr std::size_t numberedGames = 60;

// One team's chart: two bars for each game (points for, points against), in
// game-number order, on the scale shared by every chart.
void appendChart(std::string& out, const std::vector<ChartGame>& games, int scaleTop,
                 std::string_view team) {
    const int width = chartLeft + std::max<int>(1, static_cast<int>(games.size())) * gameStep + 6;
    const int height = chartTop + chartPlot + chartBottom;
    const int base = chartTop + chartPlot;
    const auto tall = [&](int points) { return points * chartPlot / scaleTop; };
    const std::string w = std::to_string(width), h = std::to_string(height);
    out += "<svg width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
           "\" role=\"img\" aria-label=\"Points for and against in each game of " + htmlText(team) +
           "\">";
    for (const int mark : {0, scaleTop / 2, scaleTop}) {
        const std::string at = std::to_string(base - tall(mark));
        out += "<line class=\"axis\" x1=\"" + std::to_string(chartLeft) + "\" x2=\"" + w +
               "\" y1=\"" + at + "\" y2=\"" + at + "\"/><text x=\"" +
               std::to_string(chartLeft - 3) + "\" y=\"" + std::to_string(base - tall(mark) + 3) +
               "\" text-anchor=\"end\">" + std::to_string(mark) + "</text>";
    }
    // Each kind's bars as one path, bar after bar along the base line.
    for (const std::string_view kind : {"for", "against"}) {
        out += "<path class=\"";
        out += kind;
        out += "\" d=\"M";
        out += std::to_string(chartLeft + 2 + (kind == "for" ? 0 : barWidth));
        out += ' ';
        out += std::to_string(base);
        std::string across(1, 'h');
        across.append(std::to_string(barWidth)).append(1, 'v');
        std::string next(1, 'm');
        next.append(std::to_string(gameStep - barWidth)).append(" 0");
        for (const ChartGame& game : games) {
            const std::string height =
                std::to_string(tall(kind == "for" ? game.pointsFor : game.pointsAgainst));
            out += "v-";
            out += height;
            out += across;
            out += height;
            out += next;
        }
        out += "\"/>";
    }
    if (games.size() <= numberedGames) {
        int x = chartLeft + 2 + barWidth;
        for (const ChartGame& game : games) {
            out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(base + 11) +
                   "\" text-anchor=\"middle\">" + std::to_string(game.game) + "</text>";
            x += gameStep;
        }
    }
    out += "</svg>";
}

void appendStandings(std::string& out, const Season& season, std::span<const std::size_t> order) {
    out +=
        "<section id=\"standings\">\n<h2>Standings</h2>\n<div class=\"scroll\"><table "
        "class=\"standings\"><thead><tr><th scope=\"col\">Team</th>"
        "<th scope=\"col\"><abbr title=\"Games played\">GP</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Won\">W</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Lost\">L</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Tied\">T</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Win percentage, a tie half a win\">Pct</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Points for\">PF</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Points against\">PA</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Point difference\">Diff</abbr></th></tr></thead><tbody>\n";
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        out += "<tr data-team=\"" + htmlText(team.name) + "\">";
        element(out, "th", isolated(team.name), "scope=\"row\"");
        for (const std::int64_t v : {std::int64_t{team.games}, std::int64_t{team.wins},
                                     std::int64_t{team.losses}, std::int64_t{team.ties}})
            numberCell(out, v);
        element(out, "td", percentText(team));
        numberCell(out, team.pointsFor);
        numberCell(out, team.pointsAgainst);
        element(out, "td", signedText(team.pointsFor - team.pointsAgainst));
        out += "</tr>\n";
    }
    out += "</tbody></table></div>\n</section>\n";
}

// A result's two teams and their points, each a name cell and a points
// cell, the winner's marked.
void appendSides(std::string& out, const GameId& id, const GameRecord& record) {
    const int won = record.result1 == 0 ? 1 : record.result1 == 1 ? 2 : 0;
    const auto side = [&](const std::string& name, int points, bool winner) {
        const std::string_view open = winner ? "<td class=\"won\">" : "<td>";
        out += open;
        out += isolated(name);
        out += "</td>";
        out += open;
        out += std::to_string(points);
        out += "</td>";
    };
    side(id.team1, record.score1, won == 1);
    side(id.team2, record.score2, won == 2);
}

void appendResults(std::string& out, const Season& season) {
    out +=
        "<section id=\"results\">\n<h2>Results</h2>\n<div class=\"scroll\"><table "
        "class=\"results\"><thead><tr><th scope=\"col\">Game</th><th scope=\"col\">Team 1</th>"
        "<th scope=\"col\">Points</th><th scope=\"col\">Team 2</th><th scope=\"col\">Points</th>"
        "</tr></thead><tbody>\n";
    for (const std::uint64_t key : resultKeys(season)) {
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        out += record.result1 == 2 ? "<tr class=\"tie\">" : "<tr>";
        numberCell(out, id.game);
        appendSides(out, id, record);
        out += "</tr>\n";
    }
    out += "</tbody></table></div>\n</section>\n";
}

void appendCharts(std::string& out, const Season& season, std::span<const std::size_t> order) {
    const std::vector<std::vector<ChartGame>> charts = chartGames(season);
    int scaleTop = 10;
    for (const auto& chart : charts) {
        for (const ChartGame& g : chart)
            scaleTop = std::max({scaleTop, int{g.pointsFor}, int{g.pointsAgainst}});
    }
    scaleTop = (scaleTop + 9) / 10 * 10;  // a round number, halved for the middle line
    out +=
        "<section id=\"charts\">\n<h2>Points per game</h2>\n<p class=\"legend\"><span "
        "class=\"key for\"></span> points for &nbsp; <span class=\"key against\"></span> points "
        "against, game by game in game-number order, every chart on one scale (0 to " +
        std::to_string(scaleTop) + " points)</p>\n<div class=\"charts\">\n";
    for (const std::size_t i : order) {
        const std::string& name = season.teams[i].name;
        out += "<figure class=\"chart\" data-team=\"" + htmlText(name) + "\" data-scale=\"" +
               std::to_string(scaleTop) + "\" data-games=\"";
        for (std::size_t g = 0; g < charts[i].size(); ++g) {
            if (g > 0) out += ' ';
            out += std::to_string(charts[i][g].game);
        }
        out += "\">";
        element(out, "figcaption", isolated(name));
        out += "<div class=\"scroll\">";
        appendChart(out, charts[i], scaleTop, name);
        out += "</div></figure>\n";
    }
    out += "</div>\n</section>\n";
}

void appendTotals(std::string& out, const Season& season, std::span<const std::size_t> order,
                  std::span<const ColumnLabel> labels) {
    out +=
        "<section id=\"totals\">\n<h2>Season totals</h2>\n<p>Each slot's games, the sum of each "
        "statistics column its rows fill (by the player file's column number, or its label) and "
        "the games it was injured.</p>\n";
    // Each kind's table head, the same for every team.
    std::vector<std::string> heads;
    for (const KindRows& kind : slotKinds) {
        std::string head = "<thead><tr><th scope=\"col\">Slot</th><th scope=\"col\">GP</th>";
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            if (!isFilledColumn(kind.firstSlot, column)) continue;
            const std::string_view label = labelOf(labels, column);
            if (label.empty())
                head += "<th scope=\"col\">" + std::to_string(column) + "</th>";
            else
                head += "<th scope=\"col\" class=\"label\" title=\"column " +
                        std::to_string(column) + "\">" + htmlText(label) + "</th>";
        }
        if (kind.carriesStatus) head += "<th scope=\"col\">Injured</th>";
        heads.push_back(head + "</tr></thead>");
    }
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        if (!hasPlayerRows(team)) continue;  // no tables of zeros
        out += "<section class=\"team\" data-team=\"" + htmlText(team.name) + "\">";
        element(out, "h3", isolated(team.name));
        out += "\n";
        for (std::size_t k = 0; k < std::size(slotKinds); ++k) {
            const KindRows& kind = slotKinds[k];
            out += "<div class=\"scroll\"><table class=\"totals\" data-kind=\"" +
                   std::to_string(k) + "\"><caption>" + std::string(kind.name) +
                   "<span class=\"hint\" aria-hidden=\"true\"> &#8212; scroll sideways for every "
                   "column &#8594;</span></caption>" +
                   heads[k] + "<tbody>\n";
            for (int slot = kind.firstSlot; slot <= kind.lastSlot; ++slot) {
                const SlotTotals& totals = team.slots[static_cast<std::size_t>(slot)];
                out += "<tr>";
                element(out, "th", slotLabels[static_cast<std::size_t>(slot)], "scope=\"row\"");
                numberCell(out, totals.games);
                for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
                    if (isFilledColumn(kind.firstSlot, column))
                        numberCell(out,
                                   totals.sums[static_cast<std::size_t>(column - firstStatColumn)]);
                }
                if (kind.carriesStatus) numberCell(out, totals.gamesInjured);
                out += "</tr>\n";
            }
            out += "</tbody></table></div>\n";
        }
        out += "</section>\n";
    }
    out += "</section>\n";
}

constexpr std::string_view standingsHeader =
    "team,games,wins,losses,ties,points_for,points_against,point_difference";

std::string leagueStandingsCsv(const League& league, const LeagueBook& book) {
    std::string out(standingsHeader);
    out += ",conference,division,division_rank,seed,mark,streak,last_5\r\n";
    for (const LeagueStanding& s : book.standings) {
        const TeamRecord& r = book.table.records[s.team];
        out += csvField(book.table.names[s.team]);
        for (const std::int64_t v :
             {std::int64_t{r.games}, std::int64_t{r.wins}, std::int64_t{r.losses},
              std::int64_t{r.ties}, r.pointsFor, r.pointsAgainst, r.pointsFor - r.pointsAgainst})
            appendNumber(out, v);
        const TeamPlaceNames names = placeNames(league, book.table.places[s.team]);
        appendField(out, names.conference);
        appendField(out, names.division);
        out += ',';
        if (s.divisionRank > 0) out += std::to_string(s.divisionRank);
        out += ',';
        if (s.seed > 0) out += std::to_string(s.seed);
        out += ',';
        if (const char letter = markLetter(s.mark)) out += letter;
        appendField(out, s.streak);
        appendField(out, s.lastFive);
        out += crlf;
    }
    return out;
}

constexpr std::string_view leagueStyle = R"(
.division caption .conference { font-weight: 400; color: #555; }
td.mark { font-weight: 700; text-align: center; }
.seeds li { margin: .1rem 0; }
.note { font-size: .85rem; color: #555; }
#weeks td:nth-child(1), #weeks td:nth-child(3) { text-align: left; }
#weeks .won { font-weight: 700; }
#weeks tr.entered td:last-child { font-style: italic; }
.boards, .weeks { display: flex; flex-wrap: wrap; column-gap: 1.5rem; align-items: flex-start; }
table.division { width: 100%; max-width: 44rem; }
table.leaders td:nth-child(2) { text-align: left; }
table.division th[scope=row] { width: 10rem; }
@media print { .weeks .scroll, table.leaders, table.division { break-inside: avoid; } }
)";

// A team as the league's tables show it: its abbreviation, and its name
// where the league gives one.
std::string teamCell(const League& league, std::string_view team) {
    std::string html = isolated(team);
    if (const LeagueTeam* entry = leagueTeam(league, team); entry && !entry->name.empty())
        html += " <span class=\"note\">" + isolated(entry->name) + "</span>";
    return html;
}

std::string percentText(const TeamRecord& r) {
    TeamSeason team;
    team.games = r.games;
    team.wins = r.wins;
    team.ties = r.ties;
    return percentText(team);
}

std::string recordText(int games, int halfPoints) {
    // wins-losses-ties are not kept apart by division; the percentage is.
    TeamRecord r;
    r.games = games;
    r.wins = halfPoints / 2;
    r.ties = halfPoints % 2;
    return percentText(r);
}

void appendDivisionTable(std::string& out, const League& league, const LeagueBook& book,
                         std::span<const LeagueStanding> rows, std::string_view caption) {
    out += "<div class=\"scroll\"><table class=\"division\"><caption>";
    out += caption;
    out +=
        "</caption><thead><tr><th scope=\"col\">Team</th>"
        "<th scope=\"col\"><abbr title=\"Games played\">GP</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Won\">W</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Lost\">L</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Tied\">T</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Win percentage, a tie half a win\">Pct</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Division win percentage\">Div</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Conference win percentage\">Conf</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Points for\">PF</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Points against\">PA</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Point difference\">Diff</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Streak\">Strk</abbr></th>"
        "<th scope=\"col\"><abbr title=\"Last five games\">L5</abbr></th>"
        "<th scope=\"col\"><abbr title=\"y clinched the division, x a playoff spot, e "
        "eliminated\">Clinch</abbr></th></tr></thead><tbody>\n";
    for (const LeagueStanding& s : rows) {
        const TeamRecord& r = book.table.records[s.team];
        const std::string& name = book.table.names[s.team];
        out += "<tr data-team=\"" + htmlText(name) + "\">";
        element(out, "th", teamCell(league, name), "scope=\"row\"");
        for (const std::int64_t v : {std::int64_t{r.games}, std::int64_t{r.wins},
                                     std::int64_t{r.losses}, std::int64_t{r.ties}})
            numberCell(out, v);
        element(out, "td", percentText(r));
        element(out, "td", recordText(r.divisionGames, r.divisionHalfPoints));
        element(out, "td", recordText(r.conferenceGames, r.conferenceHalfPoints));
        numberCell(out, r.pointsFor);
        numberCell(out, r.pointsAgainst);
        element(out, "td", signedText(r.pointsFor - r.pointsAgainst));
        element(out, "td", s.streak);
        element(out, "td", s.lastFive);
        const char letter = markLetter(s.mark);
        element(out, "td", letter ? std::string(1, letter) : std::string(), "class=\"mark\"");
        out += "</tr>\n";
    }
    out += "</tbody></table></div>\n";
}

// The standings by conference and division (or one table), the teams apart
// after them.
void appendDivisions(std::string& out, const League& league, const LeagueBook& book) {
    out += "<section id=\"standings\">\n<h2>Standings</h2>\n";
    std::span<const LeagueStanding> rows = book.standings;
    std::size_t at = 0;
    int division = 0;
    for (std::size_t c = 0; c < league.conferences.size(); ++c) {
        const LeagueConference& conference = league.conferences[c];
        for (const LeagueDivision& d : conference.divisions) {
            std::string caption =
                htmlText(d.name.empty() ? "Division " + std::to_string(division + 1) : d.name);
            if (!conference.name.empty())
                caption += " <span class=\"conference\">" + htmlText(conference.name) + "</span>";
            appendDivisionTable(out, league, book, rows.subspan(at, d.teams.size()), caption);
            at += d.teams.size();
            ++division;
        }
    }
    if (at < rows.size())
        appendDivisionTable(out, league, book, rows.subspan(at),
                            league.conferences.empty() ? "League" : "In no division");
    out +=
        "<p class=\"note\">Ties broken by the games among the tied teams, then division and "
        "conference win percentage, point difference, points for and abbreviation.</p>\n";
    out += "</section>\n";
}

void appendPlayoffs(std::string& out, const League& league, const LeagueBook& book) {
    if (book.shape.playoffTeams <= 0 && !book.hasSchedule) return;
    out += "<section id=\"playoffs\">\n<h2>Playoff picture</h2>\n";
    std::vector<Mark> marks(book.table.names.size(), Mark::None);
    for (const LeagueStanding& s : book.standings) marks[s.team] = s.mark;
    for (std::size_t c = 0; c < book.picture.size(); ++c) {
        const ConferencePicture& picture = book.picture[c];
        if (picture.seeds.empty()) continue;
        const std::string name =
            c < league.conferences.size() && !league.conferences[c].name.empty()
                ? league.conferences[c].name
                : std::string("Seeds");
        out += "<h3>" + htmlText(name) + "</h3>\n<ol class=\"seeds\">";
        for (std::size_t i = 0; i < picture.seeds.size(); ++i) {
            const auto team = static_cast<std::size_t>(picture.seeds[i]);
            out += "<li data-team=\"" + htmlText(book.table.names[team]) + "\">" +
                   teamCell(league, book.table.names[team]);
            out += static_cast<int>(i) < picture.winners ? " <span class=\"note\">division "
                                                           "winner</span>"
                                                         : " <span class=\"note\">wild card</span>";
            if (const char letter = markLetter(marks[team]))
                out += " <b class=\"mark\">" + std::string(1, letter) + "</b>";
            out += "</li>";
        }
        out += "</ol>\n";
    }
    if (book.hasSchedule) {
        out +=
            "<p class=\"note\" id=\"marks\">y: clinched the division; x: clinched a playoff "
            "spot; e: eliminated. ";
        out += book.exactMarks
                   ? "Found from every way the games still to play can end (ties left out)."
                   : "With more than " + std::to_string(exactMarksUpTo) +
                         " games to play, found from the wins alone.";
        out += "</p>\n";
        if (book.toPlay.empty()) {
            out += "<p>Every game of the schedule is counted.</p>\n";
        } else {
            out += "<h3>Games to play</h3>\n<ul class=\"to-play\">";
            for (const ScheduledGame& g : book.toPlay)
                out += "<li>Week " + std::to_string(g.week) + ": " +
                       isolated(book.table.names[g.team1]) + " &#8211; " +
                       isolated(book.table.names[g.team2]) + "</li>";
            out += "</ul>\n";
        }
    }
    out += "</section>\n";
}

// Every game counted, week by week; a result the league entered with its note.
void appendWeeks(std::string& out, const Season& season, const League& league) {
    out += "<section id=\"weeks\">\n<h2>Results by week</h2>\n<div class=\"weeks\">\n";
    int week = -1;
    for (const std::uint64_t key : resultKeys(season)) {
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        if (id.game != week) {
            if (week >= 0) out += "</tbody></table></div>\n";
            week = id.game;
            out += "<div class=\"scroll\"><table class=\"week\" data-week=\"" +
                   std::to_string(week) + "\"><caption>Week " + std::to_string(week) +
                   "</caption><tbody>\n";
        }
        out += record.entered ? "<tr class=\"entered\">" : "<tr>";
        appendSides(out, id, record);
        std::string note;
        if (record.entered) {
            note = "entered by the league";
            const std::string_view text = enteredNote(league, id);
            if (!text.empty()) note += ": " + htmlText(text);
        }
        element(out, "td", note);
        out += "</tr>\n";
    }
    if (week >= 0) out += "</tbody></table></div>\n";
    out += "</div>\n</section>\n";
}

void appendLeaders(std::string& out, const Season& season, const Report& report,
                   const LeaguePart& league) {
    const LeagueBook& book = *league.book;
    out += "<section id=\"leaders\">\n<h2>Leaders</h2>\n<div class=\"boards\">\n";
    for (const ColumnLeaders& column : book.leaders) {
        if (column.entries.empty()) continue;
        out += "<div class=\"scroll\"><table class=\"leaders\" data-column=\"" +
               std::to_string(column.column) + "\"><caption>" +
               htmlText(labelOf(report.labels, column.column)) +
               "</caption><thead><tr><th scope=\"col\">#</th><th scope=\"col\">Player</th>"
               "<th scope=\"col\">GP</th><th scope=\"col\">Total</th></tr></thead><tbody>\n";
        for (const LeaderEntry& e : column.entries) {
            const LeaderSlot& at = book.leaderSlots[e.candidate];
            const std::string& team = book.table.names[at.team];
            const std::string_view slot = slotLabels[static_cast<std::size_t>(at.slot)];
            const std::string_view player = playerName(*league.league, team, at.slot);
            out += "<tr>";
            numberCell(out, e.rank);
            std::string who = isolated(team) + " " + std::string(slot);
            if (!player.empty())
                who = isolated(player) + " <span class=\"note\">" + who + "</span>";
            element(out, "td", who);
            numberCell(out, season.teams[book.seasonTeam[at.team]]
                                .slots[static_cast<std::size_t>(at.slot)]
                                .games);
            numberCell(out, e.total);
            out += "</tr>\n";
        }
        out += "</tbody></table></div>\n";
    }
    out += "</div>\n</section>\n";
}

}  // namespace

std::string csvField(std::string_view text) {
    const bool formula =
        !text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
        !isNumber(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string standingsCsv(const Season& season, std::span<const std::size_t> order,
                         const LeaguePart& league) {
    if (league.book) return leagueStandingsCsv(*league.league, *league.book);
    std::string out(standingsHeader);
    out += crlf;
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        out += csvField(team.name);
        for (const std::int64_t v :
             {std::int64_t{team.games}, std::int64_t{team.wins}, std::int64_t{team.losses},
              std::int64_t{team.ties}, team.pointsFor, team.pointsAgainst,
              team.pointsFor - team.pointsAgainst})
            appendNumber(out, v);
        out += crlf;
    }
    return out;
}

std::string playersCsv(const Season& season, std::span<const std::size_t> order,
                       const Report& report) {
    std::string out = "team,slot,games";
    for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
        const std::string_view label = labelOf(report.labels, column);
        if (label.empty())
            appendNumber(out, column);
        else
            appendField(out, label);
    }
    out += ",games_injured\r\n";
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        if (!hasPlayerRows(team)) continue;  // no rows of zeros
        const std::string name = csvField(team.name);
        for (int slot = 0; slot < slotCount; ++slot) {
            const SlotTotals& totals = team.slots[static_cast<std::size_t>(slot)];
            out += name;
            out += ',';
            out += slotLabels[static_cast<std::size_t>(slot)];
            appendNumber(out, totals.games);
            for (const std::int64_t sum : totals.sums) appendNumber(out, sum);
            appendNumber(out, totals.gamesInjured);
            out += crlf;
        }
    }
    return out;
}

std::string gamesCsv(const Season& season, const LeaguePart& league) {
    const std::vector<std::uint64_t> keys = resultKeys(season);
    std::string out;
    out.reserve(64 + keys.size() * 24);
    out += "game,team_1,points_1,team_2,points_2";
    out += league.league ? ",entered,note\r\n" : "\r\n";
    for (const std::uint64_t key : keys) {
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        out += std::to_string(id.game);
        appendField(out, id.team1);
        appendNumber(out, record.score1);
        appendField(out, id.team2);
        appendNumber(out, record.score2);
        if (league.league) {
            out += record.entered ? ",league" : ",";
            appendField(out, record.entered ? enteredNote(*league.league, id) : std::string_view{});
        }
        out += crlf;
    }
    return out;
}

namespace {

// Printable ASCII but the markup characters: shown as it is.
bool plainByte(char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

}  // namespace

std::string htmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bytes shown as they are, a run at a time (most values are all one run).
        std::size_t run = 0;
        while (i + run < text.size() && plainByte(text[i + run])) ++run;
        if (run > 0) {
            out.append(text.substr(i, run));
            i += run - 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "&#" + std::to_string(c == 0x7F ? 0x2421 : 0x2400 + c) + ";";
        } else if (const std::optional<Utf8Character> ch = decodeUtf8(text.substr(i)); ch) {
            const std::size_t n = ch->length;
            const char32_t point = ch->code;
            if (isFormatCharacter(point)) {
                static constexpr char hex[] = "0123456789ABCDEF";
                out += "&lt;U+";
                for (int shift = 12; shift >= 0; shift -= 4) out += hex[point >> shift & 0xF];
                out += "&gt;";
            } else {
                out.append(text.substr(i, n));
            }
            i += n - 1;
        } else {
            out += "&#" + std::to_string(c) + ";";
        }
    }
    return out;
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string seasonPage(const Season& season, std::span<const std::size_t> order,
                       const Report& report, const LeaguePart& league) {
    const std::size_t games = countedGames(season);
    std::string page;
    // Room for all of it at once: the results and the charts grow with the
    // games, the file list with the inputs.
    page.reserve(16384 + order.size() * 6000 + games * 180 + report.files.size() * 48);
    const std::string title = htmlText(report.title);
    page +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        title + "</title>\n<style>";
    page += style;
    if (league.book) page += leagueStyle;
    page += "</style>\n</head>\n<body>\n<header>\n<h1>" + title + "</h1>\n";
    page += "<p id=\"summary\">" + std::to_string(games) + (games == 1 ? " game" : " games") +
            " counted, from " + std::to_string(report.files.size()) +
            (report.files.size() == 1 ? " file" : " files") + ".";
    if (league.book && league.book->throughWeek > 0)
        page += " <span id=\"through\">Through week " + std::to_string(league.book->throughWeek) +
                ".</span>";
    page += "</p>\n";
    page += "<details id=\"files\"><summary>The files</summary><ul>";
    for (const std::string_view file : report.files) element(page, "li", isolated(baseName(file)));
    page += "</ul></details>\n</header>\n";
    page += "<div class=\"overview\">\n";
    if (league.book) {
        appendDivisions(page, *league.league, *league.book);
        appendPlayoffs(page, *league.league, *league.book);
        appendWeeks(page, season, *league.league);
    } else {
        appendStandings(page, season, order);
        appendResults(page, season);
    }
    page += "</div>\n";
    if (league.book) appendLeaders(page, season, report, league);
    appendCharts(page, season, order);
    appendTotals(page, season, order, report.labels);
    page += "</body>\n</html>\n";
    return page;
}

std::string leadersCsv(const Season& season, const Report& report, const LeaguePart& league) {
    std::string out = "column,label,rank,team,slot,player,games,total\r\n";
    if (!league.book) return out;
    const LeagueBook& book = *league.book;
    for (const ColumnLeaders& column : book.leaders) {
        for (const LeaderEntry& e : column.entries) {
            const LeaderSlot& at = book.leaderSlots[e.candidate];
            const std::string& team = book.table.names[at.team];
            out += std::to_string(column.column);
            appendField(out, labelOf(report.labels, column.column));
            appendNumber(out, e.rank);
            appendField(out, team);
            out += ',';
            out += slotLabels[static_cast<std::size_t>(at.slot)];
            appendField(out, playerName(*league.league, team, at.slot));
            appendNumber(out, season.teams[book.seasonTeam[at.team]]
                                  .slots[static_cast<std::size_t>(at.slot)]
                                  .games);
            appendNumber(out, e.total);
            out += crlf;
        }
    }
    return out;
}

}  // namespace quillorn::season
