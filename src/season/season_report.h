// What the season book writes: four plain CSV files' worth of text and one
// page, each made from the season as counted.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "season/league_book.h"
#include "season/league_file.h"
#include "season/page_template.h"
#include "season/season_book.h"
#include "season/season_core.h"

namespace quillorn::season {

// What the files take besides the season: the page's title, the columns'
// labels, the inputs given (shown by their base names) and the page's
// template (none: the built-in season.mustache).
struct Report {
    std::string_view title = "Season book";
    std::span<const ColumnLabel> labels;
    std::span<const std::string_view> files;
    const PageTemplate* page = nullptr;
};

// With a league file: the league and its part of the book (both or neither).
struct LeaguePart {
    const League* league = nullptr;
    const LeagueBook* book = nullptr;
};

// One CSV field: as it is, or in double quotes (doubled inside) when it holds
// a ",", a double quote, a CR or an LF. A text that a spreadsheet would take
// for a formula (it begins with "=", "+", "-", "@", a tab or a CR and is no
// number) is written quoted after a "'", as OWASP advises for CSV files.
std::string csvField(std::string_view text);

// standings.csv, players.csv and games.csv: a header and one record per line,
// every record (the last too) ended by CR LF. players.csv's header names a
// labelled column by its label; players.csv lists only teams with player
// rows counted (hasPlayerRows). order: the teams in standings order
// (standingsOrder, or with a league leagueTeamOrder), worked out once for the
// book's files. With a league, standings.csv is in the league's order and
// adds conference, division, division_rank, seed, mark, streak and last_5,
// and games.csv adds entered ("league" for a result the league entered) and
// its note.
std::string standingsCsv(const Season& season, std::span<const std::size_t> order,
                         const LeaguePart& league = {});
std::string playersCsv(const Season& season, std::span<const std::size_t> order,
                       const Report& report = {});
std::string gamesCsv(const Season& season, const LeaguePart& league = {});
// leaders.csv, with a league: column,label,rank,team,slot,player,games,total
// (player: the league's name of the slot, or empty).
std::string leadersCsv(const Season& season, const Report& report, const LeaguePart& league);

// The label of a column (3 to 30) among labels; empty: none.
std::string_view labelOf(std::span<const ColumnLabel> labels, int column);

// The base name of a path: what follows its last "/" (or "\").
std::string_view baseName(std::string_view path);

// season.html, self-contained and without script, from report's template
// over the page's record (season_page.h): the title, how many games
// it counts from how many files (listed by base name), the standings, the
// results of every game, a chart of each team's points per game (all on one
// scale), and each team's season totals in one table per kind of slot (of the
// teams with player rows counted). With a league, the standings by division
// with each team's streak, last five and mark, the playoff picture, the
// results by week and the leaders take the place of the one table and the
// list of results.
std::string seasonPage(const Season& season, std::span<const std::size_t> order,
                       const Report& report = {}, const LeaguePart& league = {});

}  // namespace quillorn::season
