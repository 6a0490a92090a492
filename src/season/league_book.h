// The league's part of a season book: the season's teams placed in the
// league's divisions, ranked by its tie-breakers, its playoff picture and
// marks, each team's streak and last five, and the leaders of each named
// column, made from the season as counted and the league file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "season/leaders.h"
#include "season/league_file.h"
#include "season/playoffs.h"
#include "season/season_book.h"
#include "season/standings.h"

namespace quillorn::season {

struct LeagueStanding {
    std::size_t team = 0;  // index into LeagueBook::table
    int divisionRank = 0;  // from 1; 0: in no division
    int seed = 0;          // from 1; 0: outside the picture
    Mark mark = Mark::None;
    std::string streak;    // "W3"
    std::string lastFive;  // "3-2", "3-1-1"
};

struct ScheduledGame {
    int week = 0;
    std::size_t team1 = 0;  // indexes into LeagueBook::table
    std::size_t team2 = 0;
};

struct LeaderSlot {
    std::size_t team = 0;  // index into LeagueBook::table
    int slot = 0;
};

struct LeagueBook {
    // Every team: the season's (at the same index as in season.teams), then
    // the league's teams that have no counted game.
    StandingsTable table;
    std::vector<std::size_t> seasonTeam;  // index into season.teams, or npos
    PlayoffShape shape;                   // over the table's indexes
    // Conference by conference, division by division in rank order, then
    // the teams apart; without divisions, all in one ranked table.
    std::vector<LeagueStanding> standings;
    // Teams that play but are in no division, when divisions are given.
    std::vector<std::size_t> apart;
    std::vector<ConferencePicture> picture;
    bool hasSchedule = false;
    std::vector<ScheduledGame> toPlay;    // the schedule's games not counted, in week order
    bool exactMarks = true;               // false: more games to play than exactMarksUpTo
    int throughWeek = 0;                  // the highest week (game number) counted
    std::vector<LeaderSlot> leaderSlots;  // the candidates of leaders, in standings order
    std::vector<ColumnLeaders> leaders;   // each named column's
};

// The names of columns 3 to 30 as shown (empty: none), and so the columns
// that have leaders.
using ColumnNames = std::array<std::string, statCount>;

LeagueBook makeLeagueBook(const Season& season, const League& league, const ColumnNames& names);

// The season's teams (indexes into season.teams) in the league's standings
// order: the order of the book's players, charts and totals.
std::vector<std::size_t> leagueTeamOrder(const LeagueBook& book);

// The note of the result the league entered for a game (in either order of
// its teams), or empty.
std::string_view enteredNote(const League& league, const GameId& id);

// The league's name of a team's slot (its roster), or empty.
std::string_view playerName(const League& league, std::string_view team, int slot);

// The names of the league's conference and division of a team (empty: none).
struct TeamPlaceNames {
    std::string_view conference;
    std::string_view division;
};
TeamPlaceNames placeNames(const League& league, const TeamPlace& place);

}  // namespace quillorn::season
