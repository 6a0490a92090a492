#include "season/season_report.h"

#include <algorithm>

namespace quillorn::season {
namespace {

constexpr std::string_view crlf = "\r\n";

void appendNumber(std::string& out, std::int64_t value) {
    out += ',';
    out += std::to_string(value);
}

// The length of the valid UTF-8 sequence of two or more bytes at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return n;
}

std::string tag(std::string_view name, std::string_view text, std::string_view attributes = {}) {
    std::string out;
    out.reserve(2 * name.size() + text.size() + attributes.size() + 6);
    out.append("<").append(name);
    if (!attributes.empty()) out.append(" ").append(attributes);
    out.append(">").append(text).append("</").append(name).append(">");
    return out;
}

std::string cell(std::int64_t value) {
    return tag("td", std::to_string(value));
}

std::string signedText(std::int64_t value) {
    std::string text = std::to_string(value);
    if (value > 0) text.insert(text.begin(), '+');
    return text;
}

constexpr std::string_view style = R"(
:root { color-scheme: light; --for: #1f6fb2; --against: #d9822b; --rule: #c8ccd2; }
* { box-sizing: border-box; }
body { font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; margin: 0 auto;
       max-width: 72rem; padding: 1rem; color: #1d2126; background: #fff; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.25rem; margin: 1.75rem 0 .5rem; border-bottom: 2px solid var(--rule); }
h3 { font-size: 1.05rem; margin: 1.25rem 0 .35rem; }
.scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: .25rem .5rem; text-align: right; border-bottom: 1px solid var(--rule);
         white-space: nowrap; }
th[scope=row], thead th:first-child { text-align: left; }
thead th { background: #eef1f4; position: sticky; top: 0; }
tbody tr:nth-child(even) { background: #f7f8fa; }
table.totals { font-size: .85rem; }
.charts { display: grid; gap: 1rem; grid-template-columns: repeat(auto-fill, minmax(17rem, 1fr)); }
figure { margin: 0; break-inside: avoid; }
figcaption { font-weight: 600; }
svg { width: 100%; height: auto; display: block; }
svg text { font-size: 9px; fill: #555; }
svg .for { fill: var(--for); }
svg .against { fill: var(--against); }
svg .axis { stroke: var(--rule); stroke-width: 1; }
.key { display: inline-block; width: .8em; height: .8em; vertical-align: baseline; }
.key.for { background: var(--for); }
.key.against { background: var(--against); }
details ul { columns: 16rem; font-size: .85rem; }
@media (max-width: 40rem) { body { padding: .5rem; font-size: 14px; } th, td { padding: .2rem .35rem; } }
@media print {
  body { max-width: none; padding: 0; font-size: 9pt; }
  .scroll { overflow: visible; }
  thead th { position: static; }
  section, figure, table { break-inside: avoid; }
  h2 { break-after: avoid; }
  .key, svg .for, svg .against, thead th { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
)";

// One team's bars, two for each game (points for, points against), on a
// scale shared by every team.
std::string chartSvg(const std::vector<ChartGame>& games, int scaleTop, std::string_view team) {
    constexpr int left = 26, top = 6, plot = 110, bottom = 16, step = 22, bar = 8;
    const int width = left + std::max<int>(1, static_cast<int>(games.size())) * step + 6;
    const int height = top + plot + bottom;
    const auto y = [&](int points) { return top + plot - points * plot / scaleTop; };
    std::string svg = "<svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                      "\" role=\"img\" aria-label=\"Points for and against each game of " +
                      std::string(team) + "\">";
    for (const int mark : {0, scaleTop / 2, scaleTop}) {
        const std::string at = std::to_string(y(mark));
        svg += "<line class=\"axis\" x1=\"" + std::to_string(left) + "\" x2=\"" +
               std::to_string(width) + "\" y1=\"" + at + "\" y2=\"" + at + "\"/>";
        svg += "<text x=\"" + std::to_string(left - 3) + "\" y=\"" + std::to_string(y(mark) + 3) +
               "\" text-anchor=\"end\">" + std::to_string(mark) + "</text>";
    }
    int x = left + 3;
    for (const ChartGame& game : games) {
        const std::string opponent = htmlText(game.opponent);
        svg += "<g class=\"game\" data-game=\"" + std::to_string(game.game) +
               "\" data-opponent=\"" + opponent + "\"><title>Game " + std::to_string(game.game) +
               " against " + opponent + ": " + std::to_string(game.pointsFor) + " to " +
               std::to_string(game.pointsAgainst) + "</title>";
        const auto rect = [&](std::string_view kind, int bx, int points) {
            svg += "<rect class=\"" + std::string(kind) + "\" x=\"" + std::to_string(bx) +
                   "\" y=\"" + std::to_string(y(points)) + "\" width=\"" + std::to_string(bar) +
                   "\" height=\"" + std::to_string(top + plot - y(points)) + "\"/>";
        };
        rect("for", x, game.pointsFor);
        rect("against", x + bar, game.pointsAgainst);
        svg += "<text x=\"" + std::to_string(x + bar) + "\" y=\"" +
               std::to_string(top + plot + 11) + "\" text-anchor=\"middle\">" +
               std::to_string(game.game) + "</text></g>";
        x += step;
    }
    return svg + "</svg>";
}

}  // namespace

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string standingsCsv(const Season& season) {
    std::string out = "team,games,wins,losses,ties,points_for,points_against,point_difference\r\n";
    for (const std::size_t i : standingsOrder(season)) {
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

std::string playersCsv(const Season& season) {
    std::string out = "team,slot,games";
    for (int column = firstStatColumn; column <= lastStatColumn; ++column)
        appendNumber(out, column);
    out += ",games_injured\r\n";
    for (const std::size_t i : standingsOrder(season)) {
        const TeamSeason& team = season.teams[i];
        const std::string name = csvField(team.name);
        for (int slot = 0; slot < slotCount; ++slot) {
            const SlotTotals& totals = team.slots[static_cast<std::size_t>(slot)];
            out += name + "," + std::string(slotLabels[static_cast<std::size_t>(slot)]);
            appendNumber(out, totals.games);
            for (const std::int64_t sum : totals.sums) appendNumber(out, sum);
            appendNumber(out, totals.gamesInjured);
            out += crlf;
        }
    }
    return out;
}

std::string htmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = utf8Length(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n - 1;
        } else {
            out += "&#" + std::to_string(c) + ";";
        }
    }
    return out;
}

std::string seasonPage(const Season& season, std::span<const std::string_view> files) {
    const std::vector<std::size_t> order = standingsOrder(season);
    const std::vector<std::vector<ChartGame>> charts = chartGames(season);
    const std::size_t games = countedGames(season);
    int scaleTop = 10;
    for (const auto& chart : charts) {
        for (const ChartGame& g : chart)
            scaleTop = std::max({scaleTop, g.pointsFor, g.pointsAgainst});
    }
    scaleTop = (scaleTop + 9) / 10 * 10;  // a round number, halved for the middle line

    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Season book</title>\n<style>" +
        std::string(style) + "</style>\n</head>\n<body>\n<header>\n<h1>Season book</h1>\n";
    page += "<p id=\"summary\">" + std::to_string(games) + (games == 1 ? " game" : " games") +
            " counted, from " + std::to_string(files.size()) +
            (files.size() == 1 ? " file" : " files") + ".</p>\n";
    page += "<details id=\"files\"><summary>The files</summary><ul>";
    for (const std::string_view file : files) page += tag("li", htmlText(file));
    page += "</ul></details>\n</header>\n";

    page +=
        "<section>\n<h2>Standings</h2>\n<div class=\"scroll\"><table id=\"standings\">"
        "<thead><tr><th scope=\"col\">Team</th><th scope=\"col\">Games</th>"
        "<th scope=\"col\">Won</th><th scope=\"col\">Lost</th><th scope=\"col\">Tied</th>"
        "<th scope=\"col\">Points for</th><th scope=\"col\">Points against</th>"
        "<th scope=\"col\">Difference</th></tr></thead><tbody>\n";
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        const std::string name = htmlText(team.name);
        page += "<tr data-team=\"" + name + "\">" + tag("th", name, "scope=\"row\"") +
                cell(team.games) + cell(team.wins) + cell(team.losses) + cell(team.ties) +
                cell(team.pointsFor) + cell(team.pointsAgainst) +
                tag("td", signedText(team.pointsFor - team.pointsAgainst)) + "</tr>\n";
    }
    page += "</tbody></table></div>\n</section>\n";

    page +=
        "<section>\n<h2>Points per game</h2>\n<p class=\"legend\"><span class=\"key for\">"
        "</span> points for &nbsp; <span class=\"key against\"></span> points against, "
        "game by game in game-number order</p>\n<div class=\"charts\">\n";
    for (const std::size_t i : order) {
        const std::string name = htmlText(season.teams[i].name);
        page += "<figure class=\"chart\" data-team=\"" + name + "\">" + tag("figcaption", name) +
                chartSvg(charts[i], scaleTop, name) + "</figure>\n";
    }
    page += "</div>\n</section>\n";

    page +=
        "<section>\n<h2>Season totals</h2>\n<p>Each slot's games, the sum of each "
        "statistics column of the player file (by its column number) and the games it was "
        "injured.</p>\n";
    std::string head = "<thead><tr><th scope=\"col\">Slot</th><th scope=\"col\">Games</th>";
    for (int column = firstStatColumn; column <= lastStatColumn; ++column)
        head += "<th scope=\"col\">" + std::to_string(column) + "</th>";
    head += "<th scope=\"col\">Injured</th></tr></thead>";
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        const std::string name = htmlText(team.name);
        page += tag("h3", name) + "\n<div class=\"scroll\"><table class=\"totals\" data-team=\"" +
                name + "\">" + head + "<tbody>\n";
        for (int slot = 0; slot < slotCount; ++slot) {
            const SlotTotals& totals = team.slots[static_cast<std::size_t>(slot)];
            page += "<tr>" +
                    tag("th", std::string(slotLabels[static_cast<std::size_t>(slot)]),
                        "scope=\"row\"") +
                    cell(totals.games);
            for (const std::int64_t sum : totals.sums) page += cell(sum);
            page += cell(totals.gamesInjured) + "</tr>\n";
        }
        page += "</tbody></table></div>\n";
    }
    page += "</section>\n</body>\n</html>\n";
    return page;
}

}  // namespace quillorn::season
