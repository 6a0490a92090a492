// season.html, the book's page: the season (and a league's part of the book)
// as one plain record, every figure of the page worked out and no markup in
// it, then that record as the data of season.mustache (the built-in one of
// resources/site/, or a league's own), rendered through the one template
// engine (page_template.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "season/page_template.h"
#include "season/season_book.h"
#include "season/season_report.h"

namespace quillorn::season {

// The page's template's file name, for a league's own in its templates folder.
inline constexpr std::string_view seasonTemplateName = "season.mustache";
// The built-in season.mustache.
std::string_view builtinSeasonTemplate();

// A list of the page that grows with the games or the inputs, as a view of
// what the season book holds: its size, and each item made when it is wanted
// (list[i] makes the i-th), so that the record holds nothing more of each
// game than the book does.
template <typename Item>
class PageList {
  public:
    using Make = std::function<Item(std::size_t)>;
    PageList() = default;
    PageList(std::size_t size, Make make) : size_(size), make_(std::move(make)) {}
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Item operator[](std::size_t i) const { return make_(i); }

  private:
    std::size_t size_ = 0;
    Make make_;
};

// A row of the standings: a team's record, and with a league its division's
// figures.
struct PageStanding {
    std::string abbreviation;
    std::string leagueName;  // the league file's name of the team; empty: none
    int games = 0;
    int wins = 0;
    int losses = 0;
    int ties = 0;
    std::int64_t pointsFor = 0;
    std::int64_t pointsAgainst = 0;
    std::string percentage;  // ".667", "1.000", a tie half a win; empty: no games
    std::string difference;  // "+12", "0", "-3"
    // With a league: the win percentage of the division's and conference's
    // games (empty: none played), the streak, the last five, and the mark
    // ("y", "x", "e" or empty).
    std::string divisionPercentage;
    std::string conferencePercentage;
    std::string streak;
    std::string lastFive;
    std::string mark;
};

// One team's side of a result.
struct PageSide {
    std::string team;
    int points = 0;
    bool won = false;
};

struct PageResult {
    int game = 0;
    PageSide team1;
    PageSide team2;
    bool tie = false;
    bool entered = false;  // with a league: a result the league entered
    std::string note;      // the league's note of it
};

// With a league: a week's results, and a division's table.
struct PageWeek {
    int number = 0;
    PageList<PageResult> results;
};
struct PageDivision {
    std::string name;        // the league's, "Division 2", "League" or "In no division"
    std::string conference;  // its conference's name; empty: none
    std::vector<PageStanding> teams;
};

// With a league: the playoff picture, each conference's seeds, and what the
// schedule still holds.
struct PageSeed {
    std::string abbreviation;
    std::string leagueName;
    bool divisionWinner = false;  // false: a wild card
    std::string mark;
};
struct PagePicture {
    std::string name;  // the conference's, or "Seeds"
    std::vector<PageSeed> seeds;
};
struct PageToPlay {
    int week = 0;
    std::string team1;
    std::string team2;
};
struct PagePlayoffs {
    std::vector<PagePicture> pictures;  // the conferences with seeds
    bool hasSchedule = false;
    bool exactMarks = true;  // false: found from the wins alone
    std::vector<PageToPlay> toPlay;
};

// With a league: a named column's leaders.
struct PageLeader {
    int rank = 0;
    std::string team;
    std::string slot;    // "QB1"
    std::string player;  // the league's name of the slot; empty: none
    int games = 0;
    std::int64_t total = 0;
};
struct PageBoard {
    int column = 0;
    std::string label;
    std::vector<PageLeader> leaders;
};

// A team's chart of points for and against, game by game, on the scale that
// every chart shares: its measures in the SVG's pixels.
struct ChartRule {
    int y = 0;       // the rule's height in the chart
    int labelY = 0;  // its label's base line
    int points = 0;  // 0, half the scale's top, the top
};
struct ChartNumber {
    int x = 0;
    int game = 0;
};
struct PageChart {
    std::string team;
    std::string games;  // the game numbers, in order, separated by spaces
    int width = 0;
    int height = 0;
    std::string forBars;               // the bars of points for, as SVG path data
    std::string againstBars;           // of points against
    std::vector<ChartNumber> numbers;  // under the bars: none past numberedGames games
};
struct PageCharts {
    int scaleTop = 10;             // the points at the top of every chart (a multiple of 10)
    int left = 0;                  // where the rules begin
    int labelX = 0;                // where the rules' labels end
    int numberY = 0;               // the game numbers' base line
    std::vector<ChartRule> rules;  // of every chart: at 0, half the top and the top
    PageList<PageChart> charts;    // in the page's team order
};

// The season totals: each kind of slot's columns (the same for every team),
// and each team's lines of each kind.
struct PageColumn {
    int column = 0;
    std::string label;  // empty: shown by its number
};
struct PageKind {
    std::string name;  // "Quarterbacks"
    std::vector<PageColumn> columns;
    bool hasInjured = false;  // a column of the games injured
};
struct PageSlotLine {
    std::string slot;
    int games = 0;
    std::vector<std::int64_t> values;  // the kind's columns'
    int injured = 0;
};
struct PageTeamTotals {
    std::string team;
    std::vector<std::vector<PageSlotLine>> kinds;  // by kind, as PageKinds
};

// The page's record: a view of the season, the report's files and the
// league it was made from, which it is not to outlive (its lists that grow
// with the games and the inputs make their items from them).
struct SeasonPage {
    std::string title;
    std::size_t games = 0;                 // counted
    PageList<std::string_view> files;      // the inputs' base names
    bool league = false;                   // a league's book
    int throughWeek = 0;                   // with a league: the highest week counted
    std::vector<PageStanding> standings;   // without a league: one table
    PageList<PageResult> results;          // without a league: every result
    std::vector<PageDivision> divisions;   // with a league
    std::optional<PagePlayoffs> playoffs;  // with a league of seeds or a schedule
    std::vector<PageWeek> weeks;           // with a league
    std::vector<PageBoard> boards;         // with a league: each named column with leaders
    PageCharts charts;
    std::vector<PageKind> kinds;
    std::vector<PageTeamTotals> totals;  // the teams with player rows counted
};

// The record of the page that seasonPage (season_report.h) renders.
SeasonPage seasonPageOf(const Season& season, std::span<const std::size_t> order,
                        const Report& report = {}, const LeaguePart& league = {});

// season.html from the record through view (a parsed season.mustache).
std::string renderSeasonPage(const SeasonPage& page, const PageTemplate& view);

}  // namespace quillorn::season
