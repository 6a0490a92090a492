// The league's website as one plain record made from the season as counted:
// every name a page's template can use (docs/site.md lists them), and the
// mustache tree the templates are rendered over. The league's own parts
// (conferences and divisions, playoff marks, the picture, the schedule's
// games to play) are sections that stay empty without a league file; the
// index then shows one table.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "season/game_sheets.h"
#include "season/league_file.h"
#include "season/season_book.h"
#include "season/season_labels.h"
#include "season/site_logos.h"
#include "stats/slot_table.h"

namespace quillorn::season {

// A link: the page's file name within the site (safeFileName of the game
// number and abbreviations) and its href, relative, percent-encoded.
struct SiteLink {
    std::string file;  // "teams/NYG.html"
    std::string href;  // from the site's top folder
};

struct SiteColumn {
    int column = 0;    // 3 to 30
    std::string name;  // the league's label, or the column's default name
};

// One row of a table of statistics: a slot's line (a game's or a season's).
struct SiteLine {
    std::string team;                 // abbreviation
    std::string slot;                 // "QB1"
    std::string player;               // the roster's name, or the team and slot ("NYG QB1")
    int games = 0;                    // season lines: games played
    std::vector<std::string> values;  // one per column of the table
    bool injured = false;
};

// The lines of one kind of slot, with the columns it fills.
struct SiteTable {
    std::string kind;          // "Quarterbacks"
    bool seasonLines = false;  // a team's season (its lines count games), not one game
    std::vector<SiteColumn> columns;
    std::vector<SiteLine> lines;
};

struct SiteTeam {
    std::string abbreviation;
    std::string name;  // the league's name, or the abbreviation
    SiteLink page;
    int rank = 0;  // in the standings, from 1
    int games = 0, wins = 0, losses = 0, ties = 0;
    std::string percentage;  // ".750"
    long long pointsFor = 0, pointsAgainst = 0;
    std::string difference;  // "+12", "0", "-3"
    std::string record;      // "9-5", or "9-4-1" with a tie
    // The league's: empty without a league file.
    std::string conference, division, mark, streak, lastFive;
    std::string color;  // its CSS hex colour ("#003594"), checked; empty: none
    std::string logo;   // the href of its logo's copy in the site ("logos/NYG.png"); empty: none
};

// A team as a game to play or the playoff picture names it: one of the
// league's, which has a page once it has a counted game.
struct SiteTeamRef {
    std::string abbreviation;
    std::string name;
    std::optional<std::size_t> team;  // into SiteModel::teams; none: no game counted, no page
};

// A game of the league's schedule not counted yet.
struct SiteToPlay {
    int week = 0;
    std::array<SiteTeamRef, 2> teams;
};

// The playoff picture of a conference (of the league, when it has none):
// its seeds, the division winners first.
struct SiteSeed {
    int seed = 0;  // from 1
    SiteTeamRef team;
    bool divisionWinner = false;  // else a wild card
    std::string mark;             // "y", "x", "e" or empty
};
struct SitePicture {
    std::string name;  // the conference's, or "Seeds"
    std::vector<SiteSeed> seeds;
};

// A logo the site copies: its file in the site and its bytes (the
// SiteLogo's, valid while it is).
struct SiteLogoFile {
    std::string file;  // "logos/NYG.png"
    std::string_view bytes;
};

struct SiteGame {
    int number = 0;  // the game number: its week
    std::string team1, team2;
    std::string name1, name2;  // the teams' names
    SiteLink team1Page, team2Page;
    std::array<std::size_t, 2> places{};  // the teams, into SiteModel::teams
    std::optional<int> points1, points2;  // none: no team rows counted
    std::optional<SiteLink> page;         // its box score: player or team rows counted
    bool entered = false;                 // its result entered by the league
    std::string note;                     // the league's note of an entered result
};

// A week: the games counted, the schedule's games still to play (a week of
// the schedule with none counted yet has only these).
struct SiteWeek {
    int number = 0;
    std::vector<std::size_t> games;   // into SiteModel::games
    std::vector<std::size_t> toPlay;  // into SiteModel::toPlay
};

// One team's game in its schedule, in week order: a game counted, or one of
// the schedule's still to play.
struct SiteScheduleGame {
    std::size_t game = 0;  // into SiteModel::games, or SiteModel::toPlay when toPlay
    bool home = false;     // team 2 of the game
    std::string result;    // "W", "L", "T", or empty: no score
    bool toPlay = false;
};

// The box score of one game.
struct SiteBox {
    std::size_t game = 0;  // into SiteModel::games
    // Each team's periods 1 to 4 and total as the game shows them ("" when missing).
    std::array<std::array<std::string, 5>, 2> periods{};
    bool hasPlayers = false;
    std::array<std::vector<SiteTable>, 2> tables{};  // team 1's, team 2's
    std::array<std::vector<std::string>, 2>
        totals{};  // team totals, one per column of SiteModel::columns
    std::array<std::vector<std::string>, 2> injured{};  // slots
};

// Where a game's box score is made from: its rows kept (valid while the
// GameSheets the model was made of are).
struct SiteBoxSource {
    std::size_t game = 0;  // into SiteModel::games
    const GameSheet* sheet = nullptr;
    bool hasTeam = false;     // its team rows counted: the periods
    bool hasPlayers = false;  // its player rows counted: the lines
};

struct SiteLeader {
    int rank = 0;  // ties share a rank
    std::string team, slot, player;
    SiteLink teamPage;
    int games = 0;
    long long total = 0;
};

struct SiteBoard {
    SiteColumn column;
    std::vector<SiteLeader> leaders;  // ten best (more where a tie at the tenth)
};

// A conference of the league and its divisions, each its teams in rank order.
struct SiteDivision {
    std::string name;
    std::vector<std::size_t> teams;  // into SiteModel::teams
};
struct SiteConference {
    std::string name;
    std::vector<SiteDivision> divisions;
};

struct SiteModel {
    std::string title;               // the league's name, or the book's title
    std::string season;              // the league's season, empty without a league file
    std::optional<int> throughWeek;  // the highest game number counted
    std::size_t gamesCounted = 0;
    std::vector<SiteColumn> columns;  // every statistics column, named
    // The columns each kind of slot fills (quillorn::slotKinds' order), named:
    // those of its every table, worked out once.
    std::array<std::vector<SiteColumn>, quillorn::slotKinds.size()> kindColumns;
    std::vector<SiteTeam> teams;  // standings order
    // The league's conferences and divisions; empty without a league file
    // (or one without divisions), when the index shows one table.
    std::vector<SiteConference> conferences;
    // The league's file it was made with (streaks and last fives shown, its
    // roster names in the box scores); null: none. Valid while it is.
    const League* league = nullptr;
    std::vector<SiteGame> games;     // game-number order
    std::vector<SiteToPlay> toPlay;  // the schedule's, in week order
    std::vector<SiteWeek> weeks;     // game-number order
    // The playoff picture, when the league file gives playoff_teams.
    std::vector<SitePicture> playoffs;
    bool hasMarks = false;            // the league file gives a schedule: the teams are marked
    bool marksExact = true;           // found from every outcome (false: from the wins alone)
    std::vector<SiteLogoFile> logos;  // the teams' logos, copied into logos/
    std::vector<std::vector<SiteScheduleGame>> schedules;  // by SiteModel::teams
    std::vector<std::vector<SiteTable>> teamTables;        // by SiteModel::teams
    // The games with a box score, each made when its page is (siteBox): the
    // boxes of 10,000 games are never held at once.
    std::vector<SiteBoxSource> boxes;
    std::vector<SiteBoard> boards;  // every named column
    std::vector<SiteBoard>
        headline;  // passing, rushing, receiving yards, sacks, interceptions: top five
};

struct SiteOptions {
    std::string title = "Season book";
    std::span<const ColumnLabel> labels;
    // The league's file: its names of teams and players, its divisions,
    // marks, streaks and last fives; null: none.
    const League* league = nullptr;
    // The league's logos (siteLogos), copied into the site for the teams
    // that have a page.
    std::span<const SiteLogo> logos = {};
};

// The model of a season as counted, its box scores from sheets (which it
// points into, and is valid as long as).
SiteModel makeSiteModel(const Season& season, const GameSheets& sheets, const SiteOptions& options);

// The box score of model.boxes[index].
SiteBox siteBox(const SiteModel& model, std::size_t index);

}  // namespace quillorn::season
